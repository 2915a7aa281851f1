/*
 * Labels become node indices in the shared state, and the search takes its ends from there.
 */
#include "analysis/FindRoute.h"

#include "analysis/ShortPath.h"

Result FindRouteEnds(AnalysisState& state, const QString& start, const QString& end)
{
    // Both indices are overwritten even when the lookup ends in a refusal.
    state.gStartIndex = FindNodeByLabel(state, start);
    state.gEndIndex = FindNodeByLabel(state, end);
    if (state.gStartIndex == 0)
        return Result::Refused(kNoStartMessage);
    if (state.gEndIndex == 0)
        return Result::Refused(kNoEndMessage);
    return {};
}

FoundRoute SearchRoute(AnalysisState& state)
{
    CalShortPath(state, state.gStartIndex);
    const int16_t e = state.gEndIndex;
    // For e = 3, -3 means unreached, while 3 means the start itself or a direct line.
    if (state.gPreArray[size_t(e)] == -e)
        return {Result::Refused(kNoRouteMessage), {}};
    return {{}, ShortRoute(state)};
}

FoundRoute FindRoute(AnalysisState& state, const QString& start, const QString& end)
{
    // Returning here keeps index 0, a missing label, out of the search.
    if (Result ends = FindRouteEnds(state, start, end); !ends)
        return {std::move(ends), {}};
    return SearchRoute(state);
}
