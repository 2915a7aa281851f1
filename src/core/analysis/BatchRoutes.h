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
