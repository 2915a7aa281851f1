#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"

#include <QByteArray>
#include <QString>

// Reads a graph in node-link JSON (networkx's node_link_data, the form D3 draws): an object with
// "nodes", each with an id (else its index names it), x and y (or a pos of two numbers), a
// label and the other fields by their names; "links" (or "edges") with source and target (ids,
// or indices where the nodes have no ids), weight and label; "directed" for the graph, or for a
// link alone. Members that are no field, and values that are objects or arrays, are left out
// with a note. Qt's JSON reader parses it; a syntax error is refused with its line, a faulty
// entry with its place in the array.
Result ReadNodeLink(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                    ImportNotes& notes);
