#pragma once

#include "exchange/GraphLayout.h"

#include <string>

// Graphs like the ones people import without positions, each with as many edges as nodes or a
// few more, made from a fixed seed: "tree" (a random tree plus n/20 edges that close cycles),
// "grid" (a near-square lattice) and "ring" (one cycle through every node).
GraphLayoutInput MakeLayoutGraph(const std::string& family, int nodes);

// The blank template's range, where import puts a graph that has no positions.
inline constexpr LayoutWindow kDefaultWindow{0, 0, 1000, 700};
