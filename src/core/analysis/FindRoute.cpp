/*
 * Looks up a route's two ends by label and searches between them, passing the indices and the
 * search's arrays through state. FindRouteEnds has to return None before SearchRoute runs, which
 * uses both indices unchecked.
 */
#include "analysis/FindRoute.h"

#include "analysis/ShortPath.h"

RouteRefusal FindRouteEnds(AnalysisState& state, const QString& start, const QString& end)
{
    state.gStartIndex = FindNodeByLabel(state, start);
    state.gEndIndex = FindNodeByLabel(state, end);
    // Both indices are already stored here, so a refusal also replaces those of the previous
    // lookup; 0 stands for a label not found, as node indices start at 1.
    if (state.gStartIndex == 0)
        return RouteRefusal::NoStart;
    if (state.gEndIndex == 0)
        return RouteRefusal::NoEnd;
    return RouteRefusal::None;
}

FoundRoute SearchRoute(AnalysisState& state)
{
    CalShortPath(state, state.gStartIndex);
    const int16_t e = state.gEndIndex;
    if (state.gPreArray[size_t(e)] == -e)
        return {RouteRefusal::NoRoute, {}};
    return {RouteRefusal::None, ShortRoute(state)};
}

FoundRoute FindRoute(AnalysisState& state, const QString& start, const QString& end)
{
    if (const RouteRefusal refusal = FindRouteEnds(state, start, end);
        refusal != RouteRefusal::None)
        return {refusal, {}};
    return SearchRoute(state);
}

QString RouteRefusalMessage(RouteRefusal refusal)
{
    switch (refusal) {
    case RouteRefusal::NoStart:
        return kNoStartMessage;
    case RouteRefusal::NoEnd:
        return kNoEndMessage;
    case RouteRefusal::NoRoute:
        return kNoRouteMessage;
    case RouteRefusal::None:
        break;
    }
    return {};
}
