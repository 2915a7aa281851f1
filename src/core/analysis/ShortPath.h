#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/SearchWorkspace.h"

#include <QString>
#include <vector>

// The texts the shortest path shows.
inline const QString kNoStartMessage = QStringLiteral("起始结点不存在！");
inline const QString kNoEndMessage = QStringLiteral("终止结点不存在！");
inline const QString kNoRouteMessage = QStringLiteral("二结点之间没有最短路径！");
inline const QString kLabelMessageTitle = QStringLiteral("XXX");
inline const QString kNoRouteTitle = QStringLiteral("??");

// The node index whose copy carries text as its label, both without leading and trailing
// spaces, exact and case-sensitive; the first one, or 0 when none does.
int16_t FindNodeByLabel(const AnalysisState& state, const QString& text);

// Fills gDisArray, gPreArray and gVisitArray for the start index s over gDisMatrix. Nodes are
// settled by smallest distance, lowest index on ties, and a predecessor changes only on a
// strict improvement. gPreArray(j) is j for the start and for nodes reached by their direct
// line from it, the previous node otherwise, and -j for a node that cannot be reached: no
// route over existing lines, a length of 1e9 or more, or a minimum made undefined by a cycle
// of negative length. Only a start from which a line of negative length can be reached is
// searched by rounds of relaxation, which give the true minimum; every other start gets the
// settling order above, whatever lies in parts of the drawing it cannot reach.
void CalShortPath(AnalysisState& state, int16_t s);

// For each node index, 1 when a line of negative length can be reached from it over lines
// below 1e9 (its own negative line included); all 0 when the matrix has none.
std::vector<char> NodesReachingNegativeLine(const DisMatrix& matrix);

// The search of CalShortPath from s over matrix into ws.dis, ws.pre and ws.visit, sized
// matrix.n + 1. negativeInReach chooses the rounds of relaxation; CalShortPath passes
// NodesReachingNegativeLine(matrix)[s]. Reads nothing but matrix, so threads with a
// workspace each may search one matrix at once.
void SearchFrom(const DisMatrix& matrix, int s, bool negativeInReach, SearchWorkspace& ws);

// After CalShortPath from gStartIndex: the node indices from gStartIndex to gEndIndex, or an
// empty list when gEndIndex cannot be reached. A route from a node to itself is that node.
std::vector<int16_t> ShortRoute(const AnalysisState& state);
// The same from the predecessors of a search from s over n nodes, for the end e.
std::vector<int16_t> RouteFromPredecessors(const std::vector<int16_t>& predecessors, int n, int s,
                                           int e);

// "Short Path:12." in the user's locale.
QString ShortPathStatusText(double length);
