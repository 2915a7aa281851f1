#include "analysis/ShortPath.h"

#include "model/NumberText.h"

#include <cmath>
#include <algorithm>
#include <memory>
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

// The search's heap: the tentative distances below 1e9 of unsettled nodes, smallest
// (distance, index) first, with lazy deletion. An improvement adds a second, smaller entry for
// its node, so the node leaves the heap by that one and its older entries are skipped once it
// is settled; no position per node is kept, which spares each search a pass over all nodes.
//
// The smallest entry is held apart in locals and the rest form a binary heap in parallel
// arrays kept in AnalysisState. Where a settled node improves a single neighbour, as along the
// chains of a drawn network, that neighbour is settled next without touching memory; the
// arrays move one scalar at a time, so an entry read back right after it was written comes
// straight from the store, where a padded 16-byte struct would wait for the cache.
struct HeapArrays {
    double* dist;
    int32_t* node;
    size_t capacity;
};

HeapArrays heapArrays(AnalysisState& state, size_t atLeast)
{
    if (state.heapDistance.size() < atLeast) {
        state.heapDistance.resize(atLeast);
        state.heapNode.resize(atLeast);
    }
    return {state.heapDistance.data(), state.heapNode.data(), state.heapDistance.size()};
}

inline bool before(double da, int32_t a, double db, int32_t b)
{
    return da < db || (da == db && a < b);
}

inline void siftUp(double* __restrict dist, int32_t* __restrict node, size_t hole, double d, int32_t v)
{
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!before(d, v, dist[parent], node[parent]))
            break;
        dist[hole] = dist[parent];
        node[hole] = node[parent];
        hole = parent;
    }
    dist[hole] = d;
    node[hole] = v;
}

// Moves the smallest of the size entries to the caller and refills the root from the last.
inline void popRoot(double* __restrict dist, int32_t* __restrict node, size_t size, double& d0, int32_t& v0)
{
    d0 = dist[0];
    v0 = node[0];
    const size_t last = size - 1;
    const double d = dist[last];
    const int32_t v = node[last];
    size_t hole = 0;
    for (;;) {
        size_t child = 2 * hole + 1;
        if (child >= last)
            break;
        if (child + 1 < last && before(dist[child + 1], node[child + 1], dist[child], node[child]))
            ++child;
        if (!before(dist[child], node[child], d, v))
            break;
        dist[hole] = dist[child];
        node[hole] = node[child];
        hole = child;
    }
    dist[hole] = d;
    node[hole] = v;
}

// Non-negative lengths: taking the heap's minimum settles the nodes in the same order as
// scanning every unsettled node for the smallest distance, lowest index first. The predecessors
// are written in their final form as the search goes (j for a node reached straight from the
// start); the nodes it never reaches keep the -j and 1e9 they start with.
void searchNonNegative(AnalysisState& state, int s)
{
    const DisMatrix& m = state.gDisMatrix;
    // Plain pointers: the stores into the 16-bit arrays would otherwise make the compiler
    // reload the matrix's arrays on every step.
    const int32_t* __restrict rowStart = m.rowStart.data();
    const int16_t* __restrict column = m.column.data();
    const float* __restrict weight = m.weight.data();
    double* __restrict dist = state.gDisArray.data();
    int16_t* __restrict visit = state.gVisitArray.data();
    int16_t* __restrict pre = state.gPreArray.data();
    HeapArrays h = heapArrays(state, 64);
    size_t size = 0;  // entries in the arrays, all after the held one
    bool held = true;
    double heldDist = 0.0;
    int32_t heldNode = s;

    while (held) {
        const double du = heldDist;
        const int u = heldNode;
        held = size > 0;
        if (held)
            popRoot(h.dist, h.node, size--, heldDist, heldNode);
        if (visit[u])
            continue;
        visit[u] = 1;
        const int16_t via = u == s ? int16_t(0) : int16_t(u);
        // A settled node j is never improved: dist[j] <= du and no length is negative, so no
        // test of visit[j] is needed. Every improvement is below the 1e9 a node starts with.
        const int end = rowStart[u + 1];
        for (int k = rowStart[u]; k < end; ++k) {
            const int j = column[k];
            const float w = weight[k];
            double t = du + double(w);
            if (!usable(w) || !(dist[j] > t))
                continue;
            dist[j] = t;
            pre[j] = via ? via : int16_t(j);
            int32_t v = j;
            if (!held) {
                held = true;
                heldDist = t;
                heldNode = v;
                continue;
            }
            if (before(t, v, heldDist, heldNode)) {
                std::swap(t, heldDist);
                std::swap(v, heldNode);
            }
            if (size == h.capacity)
                h = heapArrays(state, 2 * h.capacity);
            siftUp(h.dist, h.node, size++, t, v);
        }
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

// out[j] = value(j) for j in [0, count), in blocks of a fixed length that the compiler turns
// into wide stores: these fills are a good part of a search over a large sparse drawing.
template <typename T, typename Value>
void fillBlocks(T* __restrict out, int count, Value value)
{
    constexpr int kBlock = 32 / int(sizeof(T));
    int j = 0;
    for (; j + kBlock <= count; j += kBlock)
        for (int q = 0; q < kBlock; ++q)
            out[j + q] = value(j + q);
    for (; j < count; ++j)
        out[j] = value(j);
}

}  // namespace

void CalShortPath(AnalysisState& state, int16_t s)
{
    const int n = state.gNLiveCount;
    // assign() keeps the buffers of an earlier search of the same size.
    state.gVisitArray.assign(n + 1, 0);
    state.gDisArray.resize(n + 1);
    fillBlocks(state.gDisArray.data(), n + 1, [](int) { return double(kNoConnection); });
    if (s < 1 || s > n || state.gDisMatrix.n != n) {
        state.gPreArray.assign(n + 1, 0);
        return;
    }
    state.gDisArray[s] = 0;
    if (!state.gDisMatrix.hasNegative) {
        state.gPreArray.resize(n + 1);
        int16_t* pre = state.gPreArray.data();
        fillBlocks(pre, n + 1, [](int j) { return int16_t(-j); });
        pre[s] = s;
        searchNonNegative(state, s);
        return;
    }

    // parent[j]: the node before j on its best route, -1 while j has none, 0 when undefined.
    state.gPreArray.assign(n + 1, 0);
    std::vector<int16_t> parent(n + 1, -1);
    parent[s] = int16_t(s);
    searchWithNegative(state, s, parent);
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
    const int16_t* pre = state.gPreArray.data();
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
