#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/BatchOptions.h"

#include <cstdint>
#include <vector>

// Many routes of one snapshot, each the route the shortest-path command finds for its pair.

struct RoutePair {
    int16_t start; // node indices
    int16_t end;
};

// The pairs from s to every other node that a route reaches, in node index order.
std::vector<RoutePair> PairsReachableFrom(const AnalysisState& state, int16_t s);

// One CSV row per pair, in the pairs' order: start label, end label, the length as LengthText
// writes it, the route's labels joined by " -> "; length and route empty when there is no
// route. Labels are written without their leading and trailing spaces. False when the sink
// stopped it.
bool WriteRouteRows(const AnalysisState& state, const std::vector<RoutePair>& pairs,
                    const BatchOptions& options, const RowSink& sink);

// A route as a map draws it: its ends, its length rounded as the rows write it, and its node
// indices from start to end; no nodes when the end is not reached.
struct PairRoute {
    RoutePair pair;
    double length = 0;
    std::vector<int16_t> nodes;
};

// The routes of the pairs in their order, each the one WriteRouteRows writes. One search per
// run of pairs from one start.
std::vector<PairRoute> FindRoutes(const AnalysisState& state, const std::vector<RoutePair>& pairs);
