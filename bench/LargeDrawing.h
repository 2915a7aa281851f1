#pragma once

#include "model/GraphModel.h"

#include <cstdint>

// A drawing at the format's limits for the benchmarks: nodes on a jittered grid (no two closer
// than 12.5), every node labelled, lines between near neighbours with numeric length labels,
// every node touched by a line and no line repeated.
GraphModel MakeLargeDrawing(int nodes = kMaxEntries, int lines = kMaxEntries, uint32_t seed = 1);
// The nodes of the same grid on a ring of one-way lines (1 -> 2 -> ... -> nodes -> 1) with
// lengths of two decimals at most: every node reaches every other, so the distance matrix has
// no empty cell.
GraphModel MakeRingDrawing(int nodes = kMaxEntries);
