#pragma once

#include "exchange/GraphLayout.h"

#include <utility>
#include <vector>

// What a layout library is asked for: the positions of one connected component, in the
// library's own units. Everything around that (finding the components, the lattice, packing,
// the window) is the core's, the same for every library.
struct LayoutPart {
    int nodeCount = 0;
    // Pairs of indices 0 .. nodeCount - 1 joining every node; loops and repeats as the input
    // had them.
    std::vector<std::pair<int, int>> edges;
    // Filled by the library: one per node.
    std::vector<LayoutPoint> points;
};

// Lays out each part (every one of three nodes or more) by the named method, which the module
// serves. Not ok when the library failed or refused one; the parts' points are then unused.
using PlaceLayoutParts = Result (*)(const char* method, const std::vector<LayoutPart*>& parts);
