#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"

#include <QByteArray>
#include <QString>

// Reads a GraphML document into nodes and lines, mapping attributes by their declared names:
// the fields of ExchangeFields.h, which this program's export writes, and what graph libraries
// write from Python (x, y and label on nodes; label or weight on edges). An undirected graph,
// or an undirected edge, gives one line each way. What has no place in a drawing (other
// attributes, nested data, ports, hyperedges, nested or further graphs) is left out and
// described in notes. Refused with the line and the reason: a document that is not GraphML,
// not well-formed XML in UTF-8, or declares a document type; a node without an id or a
// position, an edge without both ends, a value that is not a number where the field holds one,
// or that does not fit it. The drawing's ids view the document, which it keeps.
ImportResult ReadGraphML(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                         ImportNotes& notes);
