#pragma once

#include "exchange/LayoutParts.h"

#include <cstdint>
#include <utility>
#include <vector>

// The steps of a layout that follow the library's positions, the same for every library: each
// component's nodes moved onto a lattice, the components packed in rows, the window grown.

struct LatticePart {
    std::vector<int> nodes;                 // indices into the input, ascending
    LayoutPart graph;                       // nodes and lines by their index in nodes
    std::vector<std::pair<int, int>> cells; // lattice points, one per node
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;     // the box of cells
};

// Scales the part so that its median line spans stepsPerLine lattice steps and moves each node
// to the nearest lattice point that no node before it holds.
void SnapToLattice(LatticePart& part, double stepsPerLine);

// Places the parts' boxes in rows about as wide as aspect asks; returns every node's lattice
// point, in input order, and the extent in lattice steps.
std::vector<std::pair<int64_t, int64_t>> PackParts(const std::vector<LatticePart>& parts,
                                                   int nodeCount, double aspect, int64_t& width,
                                                   int64_t& height);

// Widens the window, keeping its lower corner and proportions, until it holds extent (w, h) at full
// size, within the drawing's range; false when even the whole range is too small.
bool GrowWindow(LayoutWindow& window, double w, double h);
