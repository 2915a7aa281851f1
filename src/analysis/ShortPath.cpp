#include "analysis/ShortPath.h"

#include "model/NumberText.h"

#include <cmath>
#include <functional>
#include <queue>
#include <utility>

int16_t FindNodeByLabel(const AnalysisState& state, const QString& text)
{
    const QString wanted = TrimSpaces(text);
    for (int i = 1; i <= state.gNLiveCount; ++i) {
        if (TrimSpaces(state.gNLiveArray[i].Label) == wanted)
            return int16_t(i);
    }
    return 0;
}

namespace {

// A line of 1e9 or more means no connection, like a missing one.
inline bool usable(float w) { return w < kNoConnection; }

// Non-negative lengths: a binary heap keyed by (distance, index) settles the nodes in the same
// order as scanning every unsettled node for the smallest distance, lowest index first.
void searchNonNegative(AnalysisState& state, int s, std::vector<int16_t>& parent)
{
    const DisMatrix& m = state.gDisMatrix;
    std::vector<double>& dist = state.gDisArray;
    std::vector<int16_t>& visit = state.gVisitArray;
    using Key = std::pair<double, int>;
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> heap;

    const auto relax = [&](int u) {
        for (int k = m.rowStart[u]; k < m.rowStart[u + 1]; ++k) {
            const int j = m.column[k];
            const float w = m.weight[k];
            if (visit[j] || !usable(w))
                continue;
            const double t = dist[u] + double(w);
            if (dist[j] > t) {
                dist[j] = t;
                parent[j] = int16_t(u);
                if (t < kNoConnection)
                    heap.push({t, j});
            }
        }
    };
    visit[s] = 1;
    relax(s);
    while (!heap.empty()) {
        const auto [d, u] = heap.top();
        heap.pop();
        if (visit[u] || d != dist[u])
            continue;
        visit[u] = 1;
        relax(u);
    }
}

// Negative lengths: rounds of relaxation over the nodes that changed, then every node that a
// cycle of negative length can reach is marked undefined (its parent set to 0).
void searchWithNegative(AnalysisState& state, int s, std::vector<int16_t>& parent)
{
    const DisMatrix& m = state.gDisMatrix;
    const int n = m.n;
    std::vector<double>& dist = state.gDisArray;
    dist[s] = 0;
    std::vector<char> reached(n + 1, 0);
    reached[s] = 1;
    std::vector<int> active{s}, next;
    std::vector<char> queued(n + 1, 0);
    const auto relaxFrom = [&](int u, auto&& onChange) {
        for (int k = m.rowStart[u]; k < m.rowStart[u + 1]; ++k) {
            const int j = m.column[k];
            if (!usable(m.weight[k]))
                continue;
            const double t = dist[u] + double(m.weight[k]);
            if (!reached[j] || dist[j] > t) {
                reached[j] = 1;
                dist[j] = t;
                parent[j] = int16_t(u);
                onChange(j);
            }
        }
    };
    for (int round = 1; round < n && !active.empty(); ++round) {
        next.clear();
        for (int u : active)
            queued[u] = 0;
        for (int u : active) {
            relaxFrom(u, [&](int j) {
                if (!queued[j]) {
                    queued[j] = 1;
                    next.push_back(j);
                }
            });
        }
        active.swap(next);
    }
    if (active.empty())
        return;
    // Still improving after n - 1 rounds: a negative cycle. Every end of an edge that can still
    // be relaxed lies downstream of one, and so does everything reachable from there.
    std::vector<char> undefined(n + 1, 0);
    std::vector<int> stack;
    for (int u = 1; u <= n; ++u) {
        if (!reached[u])
            continue;
        for (int k = m.rowStart[u]; k < m.rowStart[u + 1]; ++k) {
            const int j = m.column[k];
            if (usable(m.weight[k]) && dist[j] > dist[u] + double(m.weight[k]) && !undefined[j]) {
                undefined[j] = 1;
                stack.push_back(j);
            }
        }
    }
    while (!stack.empty()) {
        const int u = stack.back();
        stack.pop_back();
        parent[u] = 0;
        for (int k = m.rowStart[u]; k < m.rowStart[u + 1]; ++k) {
            const int j = m.column[k];
            if (usable(m.weight[k]) && !undefined[j]) {
                undefined[j] = 1;
                stack.push_back(j);
            }
        }
    }
}

}  // namespace

void CalShortPath(AnalysisState& state, int16_t s)
{
    const int n = state.gNLiveCount;
    state.gVisitArray.assign(n + 1, 0);
    state.gDisArray.assign(n + 1, double(kNoConnection));
    state.gPreArray.assign(n + 1, 0);
    if (s < 1 || s > n || state.gDisMatrix.n != n)
        return;
    state.gDisArray[s] = 0;
    // parent[j]: the node before j on its best route, -1 while j has none, 0 when undefined.
    std::vector<int16_t> parent(n + 1, -1);
    parent[s] = int16_t(s);
    if (state.gDisMatrix.hasNegative)
        searchWithNegative(state, s, parent);
    else
        searchNonNegative(state, s, parent);

    for (int j = 1; j <= n; ++j) {
        const double d = state.gDisArray[j];
        const bool reachable = parent[j] > 0 && std::isfinite(d) && d < double(kNoConnection);
        if (!reachable) {
            state.gPreArray[j] = int16_t(-j);
            state.gDisArray[j] = double(kNoConnection);
        } else {
            state.gPreArray[j] = (j == s || parent[j] == s) ? int16_t(j) : parent[j];
        }
    }
    // The start itself, unless a negative cycle runs through it.
    if (parent[s] == s)
        state.gPreArray[s] = s;
}

std::vector<int16_t> ShortRoute(const AnalysisState& state)
{
    const int s = state.gStartIndex;
    const int e = state.gEndIndex;
    const int n = state.gNLiveCount;
    if (s < 1 || s > n || e < 1 || e > n || int(state.gPreArray.size()) <= n
        || state.gPreArray[e] == -e)
        return {};
    std::vector<int16_t> route{int16_t(e)};
    int b = e;
    while (state.gPreArray[b] != b) {
        b = state.gPreArray[b];
        if (b < 1 || b > n || int(route.size()) > n)
            return {};
        route.push_back(int16_t(b));
    }
    if (b != s)
        route.push_back(int16_t(s));
    return {route.rbegin(), route.rend()};
}

QString ShortPathStatusText(double length)
{
    return QStringLiteral("Short Path:") + FormatHashZeroDotHashHash(length);
}
