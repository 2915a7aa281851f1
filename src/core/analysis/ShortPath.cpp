#include "analysis/ShortPath.h"

#include "analysis/SearchWorkspace.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

int16_t FindNodeByLabel(const AnalysisState& state, const QString& text)
{
    const QStringView wanted = TrimmedSpaces(text);
    for (int i = 1; i <= state.gNLiveCount; ++i) {
        if (TrimmedSpaces(state.gNLiveArray[i].Label) == wanted)
            return int16_t(i);
    }
    return 0;
}

namespace
{

// A line of 1e9 or more means no connection, like a missing one.
inline bool usable(float w) { return w < kNoConnection; }

// Non-negative lengths: taking the heap's minimum settles the nodes in the same order as
// scanning every unsettled node for the smallest distance, lowest index first. The predecessors
// are written in their final form as the search goes (j for a node reached straight from the
// start); the nodes it never reaches keep the -j and 1e9 they start with.
void searchNonNegative(const DisMatrix& m, int s, SearchWorkspace& ws)
{
    // Plain pointers: the stores into the 16-bit arrays would otherwise make the compiler
    // reload the matrix's arrays on every step.
    const int32_t* __restrict rowStart = m.rowStart.data();
    const int16_t* __restrict column = m.column.data();
    const float* __restrict weight = m.weight.data();
    double* __restrict dist = ws.dis.data();
    int16_t* __restrict visit = ws.visit.data();
    int16_t* __restrict pre = ws.pre.data();
    SearchHeap& heap = ws.heap;
    heap.clear();
    heap.push(0.0, s);

    while (!heap.empty()) {
        double du;
        int32_t u;
        heap.pop(du, u);
        if (visit[u])
            continue;
        visit[u] = 1;
        const int16_t via = u == s ? int16_t(0) : int16_t(u);
        // A settled node j is never improved: dist[j] <= du and no length in reach is negative, so
        // no test of visit[j] is needed. Every improvement is below the 1e9 a node starts with.
        const int end = rowStart[u + 1];
        for (int k = rowStart[u]; k < end; ++k) {
            const int j = column[k];
            const float w = weight[k];
            const double t = du + double(w);
            if (!usable(w) || !(dist[j] > t))
                continue;
            dist[j] = t;
            pre[j] = via ? via : int16_t(j);
            heap.push(t, j);
        }
    }
}

// Negative lengths: rounds of relaxation over the nodes that changed, then every node that a
// cycle of negative length can reach is marked undefined (its parent set to 0).
void searchWithNegative(const DisMatrix& m, int s, std::vector<double>& dist,
                        std::vector<int16_t>& parent)
{
    const int n = m.n;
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

// out[j] = value(j) for j in [0, count), in blocks of a fixed length that the compiler turns
// into wide stores: these fills are a good part of a search over a large sparse drawing.
template <typename T, typename Value> void fillBlocks(T* __restrict out, int count, Value value)
{
    constexpr int kBlock = 32 / int(sizeof(T));
    int j = 0;
    for (; j + kBlock <= count; j += kBlock)
        for (int q = 0; q < kBlock; ++q)
            out[j + q] = value(j + q);
    for (; j < count; ++j)
        out[j] = value(j);
}

} // namespace

std::vector<char> NodesReachingNegativeLine(const DisMatrix& m)
{
    const int n = m.n;
    std::vector<char> reaches(size_t(n) + 1, 0);
    if (!m.hasNegative)
        return reaches;
    // Backwards over the usable lines from the tail of every negative one.
    std::vector<int32_t> inStart(size_t(n) + 2, 0);
    for (int u = 1; u <= n; ++u)
        for (int k = m.rowStart[u]; k < m.rowStart[u + 1]; ++k)
            if (usable(m.weight[k]))
                ++inStart[size_t(m.column[k]) + 1];
    for (int j = 1; j <= n + 1; ++j)
        inStart[j] += inStart[j - 1];
    std::vector<int16_t> from(static_cast<size_t>(inStart[n + 1]));
    std::vector<int32_t> fill(inStart.begin(), inStart.end() - 1);
    std::vector<int> stack;
    for (int u = 1; u <= n; ++u) {
        for (int k = m.rowStart[u]; k < m.rowStart[u + 1]; ++k) {
            if (!usable(m.weight[k]))
                continue;
            from[size_t(fill[m.column[k]]++)] = int16_t(u);
            if (m.weight[k] < 0 && !reaches[u]) {
                reaches[u] = 1;
                stack.push_back(u);
            }
        }
    }
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        for (int k = inStart[v]; k < inStart[v + 1]; ++k) {
            if (!reaches[from[k]]) {
                reaches[from[k]] = 1;
                stack.push_back(from[k]);
            }
        }
    }
    return reaches;
}

void SearchFrom(const DisMatrix& m, int s, bool negativeInReach, SearchWorkspace& ws)
{
    const int n = m.n;
    // assign() and resize() keep the buffers of an earlier search of the same size.
    ws.visit.assign(size_t(n) + 1, 0);
    ws.dis.resize(size_t(n) + 1);
    fillBlocks(ws.dis.data(), n + 1, [](int) { return double(kNoConnection); });
    if (s < 1 || s > n) {
        ws.pre.assign(size_t(n) + 1, 0);
        return;
    }
    ws.dis[s] = 0;
    if (!negativeInReach) {
        ws.pre.resize(size_t(n) + 1);
        int16_t* pre = ws.pre.data();
        fillBlocks(pre, n + 1, [](int j) { return int16_t(-j); });
        pre[s] = int16_t(s);
        searchNonNegative(m, s, ws);
        return;
    }

    // parent[j]: the node before j on its best route, -1 while j has none, 0 when undefined.
    ws.pre.assign(size_t(n) + 1, 0);
    std::vector<int16_t> parent(size_t(n) + 1, -1);
    parent[s] = int16_t(s);
    searchWithNegative(m, s, ws.dis, parent);
    for (int j = 1; j <= n; ++j) {
        const double d = ws.dis[j];
        const bool reachable = parent[j] > 0 && std::isfinite(d) && d < double(kNoConnection);
        if (!reachable) {
            ws.pre[j] = int16_t(-j);
            ws.dis[j] = double(kNoConnection);
        } else {
            ws.pre[j] = (j == s || parent[j] == s) ? int16_t(j) : parent[j];
        }
    }
    // The start itself, unless a negative cycle runs through it.
    if (parent[s] == s)
        ws.pre[s] = int16_t(s);
}

void CalShortPath(AnalysisState& state, int16_t s)
{
    const int n = state.gNLiveCount;
    const DisMatrix& m = state.gDisMatrix;
    // The search works in the state's own arrays, lent to a workspace for its duration.
    SearchWorkspace ws;
    ws.dis.swap(state.gDisArray);
    ws.pre.swap(state.gPreArray);
    ws.visit.swap(state.gVisitArray);
    if (m.n != n) {
        // A matrix of another snapshot reaches nothing: every node is out of reach, encoded as
        // such, so the one test for "no route" holds here too.
        ws.visit.assign(size_t(n) + 1, 0);
        ws.dis.assign(size_t(n) + 1, double(kNoConnection));
        ws.pre.resize(size_t(n) + 1);
        fillBlocks(ws.pre.data(), n + 1, [](int j) { return int16_t(-j); });
    } else {
        const bool negativeInReach =
            s >= 1 && s <= n && m.hasNegative && NodesReachingNegativeLine(m)[s];
        SearchFrom(m, s, negativeInReach, ws);
    }
    ws.dis.swap(state.gDisArray);
    ws.pre.swap(state.gPreArray);
    ws.visit.swap(state.gVisitArray);
}

std::vector<int16_t> ShortRoute(const AnalysisState& state)
{
    return RouteFromPredecessors(state.gPreArray, state.gNLiveCount, state.gStartIndex,
                                 state.gEndIndex);
}

std::vector<int16_t> RouteFromPredecessors(const std::vector<int16_t>& predecessors, int n, int s,
                                           int e)
{
    if (s < 1 || s > n || e < 1 || e > n || int(predecessors.size()) <= n || predecessors[e] == -e)
        return {};
    const int16_t* pre = predecessors.data();
    // The nodes are met from the end backwards, so they are written from the back of a buffer
    // with room for every node and the start, then copied out in one piece. A chain that
    // leaves the nodes or runs longer than there are nodes is no route.
    const int room = n + 2;
    const std::unique_ptr<int16_t[]> buffer(new int16_t[size_t(room)]);
    int k = room - 1;
    buffer[k] = int16_t(e);
    int b = e;
    while (pre[b] != b) {
        b = pre[b];
        if (b < 1 || b > n || room - k > n)
            return {};
        buffer[--k] = int16_t(b);
    }
    if (b != s)
        buffer[--k] = int16_t(s);
    return {buffer.get() + k, buffer.get() + room};
}

QString ShortPathStatusText(double length)
{
    return QStringLiteral("Short Path:") + FormatHashZeroDotHashHash(length);
}
