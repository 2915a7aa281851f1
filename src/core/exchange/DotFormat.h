#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/DrawingFile.h"
#include "model/GraphModel.h"

#include <QByteArray>
#include <QString>

// DOT, Graphviz's format, read and quoted by its cgraph library in the layout module (Graphviz's);
// these calls load it. Without it, reading is refused and writing fails, each with the sentence
// that names the module missing.

// Reads the first graph of a DOT document through Graphviz's cgraph: each node with its pos
// ("x,y" or "x,y!", in points, y upwards) as its position, else x and y as igraph writes them,
// else none (laid out); label ("\N": the node's name, the default), width and height (inches)
// for the radius, color for the outline and fillcolor for a solid fill, and the fields by their
// names. Their numbers follow the rule of every numeric field: a value that is not finite
// numbers, or a size below 0 or beyond the largest radius, is refused naming the node (cgraph
// gives no line); a pos of another count of numbers than two is left out with a note. Each
// edge with its label and weight (the weight rule of every import) and color; an undirected
// graph gives a line each way. Attributes a drawing has no field for are left out with a note;
// a syntax error is refused with its line (and, for a number that letters follow, as 1e308
// unquoted, which cgraph splits in two, with that said).
Result ReadDot(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
               ImportNotes& notes);

// The drawing as a DOT digraph that Graphviz draws where the drawing has its nodes
// (neato -n2): pos="x,y!" in points, a fixed-size circle as wide as the node, its colours, the
// labels and each line's weight; every field under its own name, so that it comes back whole.
// Statements are in the drawing's order, names and values quoted by cgraph. Without the layout
// module: the sentence that names it missing.
Result DotDocument(const GraphModel& model, QByteArray& document);
