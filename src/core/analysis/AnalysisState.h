#pragma once

#include "model/Records.h"

#include <cstdint>
#include <vector>

// 1e9 means no connection, or not reachable, everywhere in the analysis.
constexpr float kNoConnection = 1e9f;

// The directed distance matrix over the node indices 1..n, held as its off-diagonal entries
// that are not kNoConnection: row i's entries are column[k], weight[k] for k in
// [rowStart[i], rowStart[i + 1]), columns ascending. The diagonal is 0 and every entry not
// listed is kNoConnection, so the dense n x n form is never allocated.
struct DisMatrix {
    int n = 0;
    std::vector<int32_t> rowStart; // n + 2 elements; element 0 unused
    std::vector<int16_t> column;
    std::vector<float> weight;
    bool hasNegative = false; // some listed weight is below 0

    float at(int i, int j) const;
    int entryCount() const { return int(column.size()); }
};

// The snapshot of the last graph check and what the shortest path works on. The node and line
// copies are 1-based like the model's tables; element 0 is never read.
struct AnalysisState {
    std::vector<LineRecord> gLLiveArray = std::vector<LineRecord>(1);
    int16_t gLLiveCount = 0;
    std::vector<NodeRecord> gNLiveArray = std::vector<NodeRecord>(1);
    int16_t gNLiveCount = 0;
    DisMatrix gDisMatrix;
    // True only while the copies and gDisMatrix come from one check that passed every test, so
    // the search never mixes the copies of one check with the matrix of another.
    bool snapshotComplete = false;

    int16_t gStartIndex = 0;
    int16_t gEndIndex = 0;
    bool gPathAccepted = false;
    std::vector<double> gDisArray;    // 1-based, tentative and then final distances
    std::vector<int16_t> gPreArray;   // 1-based predecessors: j (start or direct), u, or -j
    std::vector<int16_t> gVisitArray; // 1-based, 1 for a settled node
};
