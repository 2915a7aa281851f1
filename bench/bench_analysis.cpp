// The graph check's matrix file and the shortest-path search at the format's limits, each
// beside its floor: plain buffered writes of the same bytes, the same bytes through the atomic
// save the check writes with, the dense array method, and Boost Graph Library's Dijkstra on the
// same graph. The analysis' own memory is reported too.

#include "BenchSupport.h"
#include "LargeDrawing.h"
#include "analysis/GraphCheck.h"
#include "analysis/MatrixFile.h"
#include "analysis/ShortPath.h"
#include "model/AtomicSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/property_map.hpp>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>

// Every allocation of the standard containers is counted, so the analysis' peak is measured.
namespace
{
std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gPeakBytes{0};
void countAlloc(void* p)
{
    if (!p)
        return;
    const long long now = gLiveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeakBytes.load();
    while (now > peak && !gPeakBytes.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

void* operator new(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    countAlloc(p);
    return p;
}
void operator delete(void* p) noexcept
{
    if (p)
        gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace
{

constexpr int kMatrixNodes = 10000;

qint64 gMatrixBytes = 0;

void BM_MatrixFile(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMatrixNodes);
    const QString path = BenchScratchFolder().filePath(QStringLiteral("large.mat"));
    TimeFastest(st, "check matrix file", [&] {
        const Result r = WriteMatrixFile(path, p.state.gDisMatrix, QLocale::c());
        if (!r)
            st.SkipWithError(qPrintable(r.message));
    });
    gMatrixBytes = QFileInfo(path).size();
    st.counters["values"] = double(kMatrixNodes) * kMatrixNodes;
    st.counters["MB"] = double(gMatrixBytes) / 1e6;
    st.SetBytesProcessed(st.iterations() * gMatrixBytes);
}

// The floors write as many bytes as the matrix file holds, ready in memory, in 1 MB chunks.
qint64 FloorBytes() { return gMatrixBytes > 0 ? gMatrixBytes : 7LL * kMatrixNodes * kMatrixNodes; }

void WriteFloorBytes(QIODevice& device, qint64 total)
{
    static const QByteArray chunk(1 << 20, ' ');
    for (qint64 left = total; left > 0; left -= chunk.size())
        device.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
}

// The floor: plain buffered writes over the same file.
void BM_MatrixFileFloor_PlainWrite(benchmark::State& st)
{
    const QString path = BenchScratchFolder().filePath(QStringLiteral("plain.bin"));
    const qint64 total = FloorBytes();
    for (auto _ : st) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        WriteFloorBytes(f, total);
        f.close();
    }
    st.SetBytesProcessed(st.iterations() * total);
}

// The same bytes written the way the matrix file must be written: to a new file beside the old
// one, renamed over it at the end. On a disk file system this replacement is the larger cost.
void BM_MatrixFileFloor_AtomicPlainWrite(benchmark::State& st)
{
    const QString path = BenchScratchFolder().filePath(QStringLiteral("plain-atomic.bin"));
    const qint64 total = FloorBytes();
    for (auto _ : st) {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        WriteFloorBytes(f, total);
        f.commit();
    }
    st.SetBytesProcessed(st.iterations() * total);
}

// The floor the check is held to: the same bytes, ready in memory, through the atomic save the
// check writes with (a new file beside the old one, synced, renamed over it, the folder synced).
void BM_MatrixFileFloor_AtomicSave(benchmark::State& st)
{
    const QString path = BenchScratchFolder().filePath(QStringLiteral("floor-atomic.bin"));
    const qint64 total = FloorBytes();
    TimeFastest(st, "check write floor", [&] {
        AtomicSave save(path, QStringLiteral("Cannot write"));
        save.open();
        WriteFloorBytes(save.device(), total);
        if (!save.commit())
            st.SkipWithError("the floor's file was not written");
    });
    st.SetBytesProcessed(st.iterations() * total);
}

// Each search below works as the shortest-path command does: on the graph that the check built
// once, from node 1, all distances and predecessors, then the route to the last node, which
// lies at the far end of the drawing's chain. The Boost searches walk their predecessor map
// for the same route.
constexpr int kSearchStart = 1;

void BM_Search_Heap(benchmark::State& st)
{
    CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
    p.state.gStartIndex = kSearchStart;
    p.state.gEndIndex = p.state.gNLiveCount;
    size_t routeLength = 0;
    for (auto _ : st) {
        CalShortPath(p.state, p.state.gStartIndex);
        const std::vector<int16_t> route = ShortRoute(p.state);
        routeLength = route.size();
        benchmark::DoNotOptimize(p.state.gDisArray.data());
        benchmark::DoNotOptimize(route.data());
    }
    st.counters["nodes"] = p.state.gNLiveCount;
    st.counters["lines"] = p.state.gLLiveCount;
    st.counters["route"] = double(routeLength);
}

// The dense array method: n passes, each scanning every node to select and to relax.
void BM_Search_DenseArrayMethod(benchmark::State& st)
{
    const int n = int(st.range(0));
    const CheckedDrawing& p = CheckedLargeDrawing(n);
    const DisMatrix& m = p.state.gDisMatrix;
    std::vector<float> dense(size_t(n + 1) * (n + 1), kNoConnection);
    for (int i = 1; i <= n; ++i) {
        dense[size_t(i) * (n + 1) + i] = 0;
        for (int k = m.rowStart[i]; k < m.rowStart[i + 1]; ++k)
            dense[size_t(i) * (n + 1) + m.column[k]] = m.weight[k];
    }
    std::vector<double> dis(n + 1);
    std::vector<int16_t> pre(n + 1), visit(n + 1);
    for (auto _ : st) {
        const int s = 1;
        for (int i = 1; i <= n; ++i) {
            dis[i] = dense[size_t(s) * (n + 1) + i];
            visit[i] = 0;
            pre[i] = int16_t(i);
        }
        visit[s] = 1;
        for (int pass = 1; pass <= n; ++pass) {
            double bound = 1e9;
            int u = 0;
            for (int i = 1; i <= n; ++i)
                if (visit[i] == 0 && dis[i] < bound) {
                    u = i;
                    bound = dis[i];
                }
            if (u == 0)
                break;
            visit[u] = 1;
            const float* row = &dense[size_t(u) * (n + 1)];
            for (int j = 1; j <= n; ++j) {
                if (visit[j] == 1)
                    continue;
                const double t = dis[u] + double(row[j]);
                if (dis[j] > t) {
                    pre[j] = int16_t(u);
                    dis[j] = t;
                }
            }
        }
        benchmark::DoNotOptimize(dis.data());
    }
    st.counters["nodes"] = n;
}

// The route from the start to e read from a Boost predecessor map, start first, the way the
// program reads its own: written from the back of a buffer as the map is followed, then copied.
template <typename Vertex> std::vector<int16_t> boostRoute(const std::vector<Vertex>& pred, int e)
{
    const size_t room = pred.size() + 1;
    const std::unique_ptr<int16_t[]> buffer(new int16_t[room]);
    size_t k = room - 1;
    buffer[k] = int16_t(e);
    for (Vertex v = Vertex(e); pred[v] != v;) {
        v = pred[v];
        buffer[--k] = int16_t(v);
    }
    return {buffer.get() + k, buffer.get() + room};
}

template <typename Graph> void runBoost(benchmark::State& st, const Graph& g, int n)
{
    std::vector<double> dist(n + 1);
    std::vector<typename boost::graph_traits<Graph>::vertex_descriptor> pred(n + 1);
    size_t routeLength = 0;
    for (auto _ : st) {
        boost::dijkstra_shortest_paths(
            g, kSearchStart,
            boost::predecessor_map(
                boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, g)))
                .distance_map(boost::make_iterator_property_map(
                    dist.begin(), boost::get(boost::vertex_index, g))));
        const std::vector<int16_t> route = boostRoute(pred, n);
        routeLength = route.size();
        benchmark::DoNotOptimize(dist.data());
        benchmark::DoNotOptimize(route.data());
    }
    st.counters["nodes"] = n;
    st.counters["route"] = double(routeLength);
}

std::vector<std::pair<int, int>> usableEdges(const DisMatrix& m, std::vector<double>& weights)
{
    std::vector<std::pair<int, int>> edges;
    for (int i = 1; i <= m.n; ++i)
        for (int k = m.rowStart[i]; k < m.rowStart[i + 1]; ++k)
            if (m.weight[k] < kNoConnection) {
                edges.push_back({i, m.column[k]});
                weights.push_back(m.weight[k]);
            }
    return edges;
}

void BM_Search_BoostAdjacencyList(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
    using Graph =
        boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                              boost::property<boost::edge_weight_t, double>>;
    std::vector<double> weights;
    const auto edges = usableEdges(p.state.gDisMatrix, weights);
    const Graph g(edges.begin(), edges.end(), weights.begin(), p.state.gNLiveCount + 1);
    runBoost(st, g, p.state.gNLiveCount);
}

void BM_Search_BoostCompressedSparseRow(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
    struct Edge {
        double weight;
    };
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Edge>;
    std::vector<double> weights;
    const auto edges = usableEdges(p.state.gDisMatrix, weights);
    std::vector<Edge> props;
    for (double w : weights)
        props.push_back({w});
    const Graph g(boost::edges_are_sorted, edges.begin(), edges.end(), props.begin(),
                  size_t(p.state.gNLiveCount + 1));
    const int n = p.state.gNLiveCount;
    std::vector<double> dist(n + 1);
    std::vector<size_t> pred(n + 1);
    size_t routeLength = 0;
    for (auto _ : st) {
        const auto index = boost::get(boost::vertex_index, g);
        boost::dijkstra_shortest_paths(
            g, kSearchStart,
            boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                .weight_map(boost::get(&Edge::weight, g)));
        const std::vector<int16_t> route = boostRoute(pred, n);
        routeLength = route.size();
        benchmark::DoNotOptimize(dist.data());
        benchmark::DoNotOptimize(route.data());
    }
    st.counters["nodes"] = n;
    st.counters["route"] = double(routeLength);
}

// The analysis' own data at the limit: the snapshot, its matrix and one search.
void BM_AnalysisMemory(benchmark::State& st)
{
    CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
    long long retained = 0, peak = 0;
    for (auto _ : st) {
        const long long before = gLiveBytes.load();
        gPeakBytes = before;
        {
            AnalysisState state;
            RunGraphCheck(p.model, state);
            CalShortPath(state, 1);
            retained = gLiveBytes.load() - before;
        }
        peak = gPeakBytes.load() - before;
    }
    st.counters["retained_bytes"] = double(retained);
    st.counters["peak_bytes"] = double(peak);
}

} // namespace

BENCHMARK(BM_MatrixFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MatrixFileFloor_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MatrixFileFloor_AtomicPlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MatrixFileFloor_AtomicSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Search_Heap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_BoostAdjacencyList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_BoostCompressedSparseRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search_DenseArrayMethod)
    ->Arg(kMaxEntries)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_AnalysisMemory)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFastestRatio("check matrix file", "check write floor", 1.2);
    return 0;
}
