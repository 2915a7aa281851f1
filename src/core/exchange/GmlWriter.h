#pragma once

#include "model/GraphModel.h"

#include <QByteArray>

// The drawing as a directed graph in Graph Modelling Language, as networkx (read_gml with
// label=None) and igraph read it: each live node with id its number, label, x and y, and every
// other field under its name; each line that joins two live nodes with source, target, num,
// label, weight (the number the graph check reads from the label) and its other fields. Texts are
// ASCII, every other character, the quote and the ampersand as &#N;, as the format has it and as
// networkx needs (it refuses any other byte; igraph 0.10 keeps such escapes as they are).
//
// Written here: igraph's writer would need the drawing copied into an igraph graph and its
// attribute tables first, for a text of a few lines per entry.
QByteArray GmlDocument(const GraphModel& model);
