#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads the first graph of a Graph Modelling Language document (as networkx, igraph, Graphviz's
// gv2gml, yEd and Cytoscape write it) into nodes and lines: a node's id names it, its x and y
// (else the x and y of its graphics) place it, w and h of its graphics (the smaller, or the one
// given) are its diameter, fill and outline the colours; label, weight and the other fields by
// their names, in any case; directed says whether the edges are (undirected when it is absent,
// as the format has it, a line each way). Strings are read with their &-escapes. Other lists
// and attributes are left out with a note; a syntax error, a value of the wrong kind, a number
// that is not one finite number (or a size below 0 or beyond the largest radius) and the node
// or line past the 32767 a drawing holds are refused with the line.
//
// Written here rather than read through igraph: igraph's reader drops every list attribute, so
// the graphics that Graphviz, yEd and Cytoscape put the positions in would be lost.
Result ReadGml(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
               ImportNotes& notes);

// True for text whose first key, past comments and other keys, is a graph list ("graph [");
// not for XML, which a .gml of the geography kind is.
bool IsGraphModellingText(QByteArrayView head);
