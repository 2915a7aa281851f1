#pragma once

#include "exchange/GraphLayout.h"

#include <string>

// Graphs like the ones people import without positions, made from a fixed seed: "tree" (a
// random tree plus n/20 edges that close cycles), "grid" (a near-square lattice), "ring" (one
// cycle through every node), and the shapes with many components: "pairs" (separate edges, one
// per two nodes) and "isolated" (no edge at all).
GraphLayoutInput MakeLayoutGraph(const std::string& family, int nodes);

// The blank template's range, where import puts a graph that has no positions, growing as the
// graph needs.
inline constexpr LayoutWindow kDefaultWindow{0, 0, 1000, 700, true};
