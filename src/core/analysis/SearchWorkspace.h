#pragma once

#include "analysis/SearchHeap.h"

#include <cstdint>
#include <vector>

// What one search writes and works in, 1-based over the node indices: the distances, the
// predecessors and the settled marks (as gDisArray, gPreArray and gVisitArray describe them),
// and the heap. A thread that runs search after search keeps one, so none of them allocates.
struct SearchWorkspace {
    std::vector<double> dis;
    std::vector<int16_t> pre;
    std::vector<int16_t> visit;
    SearchHeap heap;
};
