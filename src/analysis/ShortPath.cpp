#include "analysis/ShortPath.h"

#include "model/NumberText.h"

#include <cmath>
#include <algorithm>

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

// The unsettled nodes with a tentative distance below 1e9, ordered by (distance, index): a
// 4-ary heap of node indices with their positions, so an improvement moves its node up
// instead of adding a second entry.
class NodeHeap {
public:
    NodeHeap(const double* dist, int n) : dist_(dist), pos_(n + 1, -1) { heap_.reserve(64); }
    bool empty() const { return heap_.empty(); }
    void pushOrImprove(int v)
    {
        if (pos_[v] < 0) {
            heap_.push_back(v);
            siftUp(heap_.size() - 1);
        } else {
            siftUp(size_t(pos_[v]));
        }
    }
    int popMin()
    {
        const int top = heap_[0];
        pos_[top] = -1;
        const int last = heap_.back();
        heap_.pop_back();
        if (!heap_.empty()) {
            heap_[0] = last;
            siftDown(0);
        }
        return top;
    }

private:
    bool before(int a, int b) const
    {
        const double da = dist_[a], db = dist_[b];
        return da < db || (da == db && a < b);
    }
    void place(size_t k, int v)
    {
        heap_[k] = v;
        pos_[v] = int32_t(k);
    }
    void siftUp(size_t k)
    {
        const int v = heap_[k];
        while (k > 0) {
            const size_t parent = (k - 1) / 4;
            if (!before(v, heap_[parent]))
                break;
            place(k, heap_[parent]);
            k = parent;
        }
        place(k, v);
    }
    void siftDown(size_t k)
    {
        const int v = heap_[k];
        const size_t size = heap_.size();
        for (;;) {
            const size_t first = 4 * k + 1;
            if (first >= size)
                break;
            size_t best = first;
            const size_t end = std::min(first + 4, size);
            for (size_t c = first + 1; c < end; ++c)
                if (before(heap_[c], heap_[best]))
                    best = c;
            if (!before(heap_[best], v))
                break;
            place(k, heap_[best]);
            k = best;
        }
        place(k, v);
    }

    const double* dist_;
    std::vector<int32_t> pos_;
    std::vector<int32_t> heap_;
};

// Non-negative lengths: taking the heap's minimum settles the nodes in the same order as
// scanning every unsettled node for the smallest distance, lowest index first.
void searchNonNegative(AnalysisState& state, int s, std::vector<int16_t>& parentArray)
{
    const DisMatrix& m = state.gDisMatrix;
    // Plain pointers: the stores into the 16-bit arrays would otherwise make the compiler
    // reload the matrix's arrays on every step.
    const int32_t* __restrict rowStart = m.rowStart.data();
    const int16_t* __restrict column = m.column.data();
    const float* __restrict weight = m.weight.data();
    double* __restrict dist = state.gDisArray.data();
    int16_t* __restrict visit = state.gVisitArray.data();
    int16_t* __restrict parent = parentArray.data();
    NodeHeap heap(dist, m.n);

    const auto relax = [&](int u) {
        const double du = dist[u];
        const int end = rowStart[u + 1];
        for (int k = rowStart[u]; k < end; ++k) {
            const int j = column[k];
            const float w = weight[k];
            if (visit[j] || !usable(w))
                continue;
            const double t = du + double(w);
            if (dist[j] > t) {
                dist[j] = t;
                parent[j] = int16_t(u);
                if (t < kNoConnection)
                    heap.pushOrImprove(j);
            }
        }
    };
    visit[s] = 1;
    relax(s);
    while (!heap.empty()) {
        const int u = heap.popMin();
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
