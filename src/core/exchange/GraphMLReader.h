#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"

#include <QByteArray>
#include <QString>

// Reads a GraphML document into nodes and lines, mapping attributes by their declared names:
// the fields of ExchangeFields.h, which this program's export writes, and what graph libraries
// write from Python (x, y and label on nodes; label or weight on edges). A key that names no
// domain is for nodes and edges alike. An undirected graph (a graph that does not say is one, as
// graph libraries read it, with a note), or an undirected edge, gives one line each way. A graph
// nested in a node (a graph editor's group) is flattened: the node and the nodes in it are nodes,
// with a note. Every number field follows ReadFieldNumber: empty is absent. A colour that is
// none of ColourFieldValue's forms is left out with a note. What has no place in a drawing
// (other attributes, nested data, ports, hyperedges, further graphs) is left out and described
// in notes, and so are the edges that no number gives a length. The XML is expat's to parse: in
// UTF-8, UTF-16, ISO-8859-1 or US-ASCII, well-formed with its namespaces. Refused with the line
// and the reason: a document that is not GraphML or not well-formed, one that declares a
// document type (so no entity is ever expanded or fetched), UTF-16 with half of a surrogate pair
// alone, two keys of one id for one domain (unless they are one attribute of numeric types, read
// as the wider type with a note); a node without an id, an edge without both ends, a value that
// is not a number where the field holds one, or that does not fit it; the node or line past the
// 32767 a drawing holds, as soon as it comes. The drawing's ids are its own copies (resolvedIds).
Result ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                   ImportNotes& notes);
