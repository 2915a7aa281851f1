#pragma once

#include "analysis/AnalysisState.h"
#include "model/Result.h"

#include <QString>
#include <cstdint>
#include <vector>

// A route, or why two labels give none: a refusal whose message is the one the system shows
// (kNoStartMessage, kNoEndMessage, kNoRouteMessage).
struct FoundRoute {
    Result result;
    std::vector<int16_t> nodes; // node indices from the start to the end; empty on a refusal
    explicit operator bool() const { return result.ok(); }
};

// The two steps of a route's lookup, for a caller that asks for the labels and searches at
// different times (the desktop searches once its dialog has closed).
// Looks both labels up into gStartIndex and gEndIndex: ok, or refused for a missing start
// (told even when the end is missing too), then for a missing end.
Result FindRouteEnds(AnalysisState& state, const QString& start, const QString& end);
// Runs CalShortPath from gStartIndex and follows the predecessors back from gEndIndex. The end
// is out of reach exactly when its predecessor is minus itself; a route from a node to itself is
// that node alone, and a route of length 0 is a route. The search's arrays stay in state, so
// gDisArray[gEndIndex] is the route's length.
FoundRoute SearchRoute(AnalysisState& state);

// Both steps: the shortest route between the nodes labelled start and end in the snapshot of a
// passed check, or why there is none.
FoundRoute FindRoute(AnalysisState& state, const QString& start, const QString& end);
