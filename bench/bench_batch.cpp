// The batch commands at scale, each beside its floors in the same run: the distance matrix of a
// road-like drawing on all cores against one search per source on one core (ours and Boost
// Graph Library's), its file against writing the same bytes, and the routes from one node of
// the largest drawing against one search plus writing the same rows.

#include "LargeDrawing.h"
#include "analysis/BatchDistances.h"
#include "analysis/BatchRoutes.h"
#include "analysis/GraphCheck.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/property_map.hpp>

#include <map>
#include <memory>

namespace {

constexpr int kMatrixNodes = 10000;

struct Prepared {
    GraphModel model;
    AnalysisState state;
};

Prepared& prepared(int nodes)
{
    static std::map<int, std::unique_ptr<Prepared>> cache;
    auto& slot = cache[nodes];
    if (!slot) {
        slot = std::make_unique<Prepared>();
        slot->model = MakeLargeDrawing(nodes, nodes);
        RunGraphCheck(slot->model, slot->state);
    }
    return *slot;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

BatchOptions allCores()
{
    BatchOptions options;
    options.threads = DefaultThreadCount();
    options.locale = QLocale::c();
    return options;
}

qint64 gDistanceBytes = 0;

// What the distances command does after the check: every row, into a file replaced atomically.
void BM_Distances_File_AllCores(benchmark::State& st)
{
    const Prepared& p = prepared(kMatrixNodes);
    const QString path = scratch().filePath(QStringLiteral("distances.mat"));
    for (auto _ : st) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        qint64 bytes = 0;
        WriteDistanceRows(p.state, DistanceFormat::Mat, allCores(), [&](const QByteArray& b, qint64) {
            bytes += b.size();
            return file.write(b) == b.size();
        });
        file.flush();
        file.commit();
        gDistanceBytes = bytes;
    }
    st.counters["threads"] = DefaultThreadCount();
    st.counters["MB"] = double(gDistanceBytes) / 1e6;
    st.SetBytesProcessed(st.iterations() * gDistanceBytes);
}

// Floor of the file: the same number of bytes, ready in memory, written the same atomic way.
void BM_Distances_Floor_WriteSameBytes(benchmark::State& st)
{
    const QString path = scratch().filePath(QStringLiteral("floor.bin"));
    static const QByteArray chunk(1 << 20, ' ');
    for (auto _ : st) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        for (qint64 left = gDistanceBytes; left > 0; left -= chunk.size())
            file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
        file.flush();
        file.commit();
    }
    st.SetBytesProcessed(st.iterations() * gDistanceBytes);
}

// The searches and the rows in memory, no file: what the cores share out, on 1, 4 and all.
void BM_Distances_Rows(benchmark::State& st)
{
    const Prepared& p = prepared(kMatrixNodes);
    BatchOptions options = allCores();
    options.threads = st.range(0) > 0 ? int(st.range(0)) : DefaultThreadCount();
    for (auto _ : st) {
        qint64 bytes = 0;
        WriteDistanceRows(p.state, DistanceFormat::Mat, options, [&](const QByteArray& b, qint64) {
            bytes += b.size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["threads"] = options.threads;
}

// The searches alone on all cores, each source's distances left for a row.
void BM_Distances_Searches_AllCores(benchmark::State& st)
{
    const Prepared& p = prepared(kMatrixNodes);
    const DisMatrix& m = p.state.gDisMatrix;
    const int threads = DefaultThreadCount();
    for (auto _ : st) {
        std::vector<SearchWorkspace> workspaces(static_cast<size_t>(threads));
        RunInOrder(
            m.n, threads,
            [&](int task, int worker, QByteArray& out) {
                SearchWorkspace& ws = workspaces[size_t(worker)];
                SearchFrom(m, task + 1, false, ws);
                out.setNum(ws.dis[size_t(m.n)]);
            },
            [](int, const QByteArray&) { return true; });
    }
    st.counters["threads"] = threads;
}

// Floor: one search per source on one core, as the shortest-path command runs it.
void BM_Distances_Floor_SearchPerSource_OneCore(benchmark::State& st)
{
    Prepared& p = prepared(kMatrixNodes);
    for (auto _ : st) {
        for (int s = 1; s <= p.state.gNLiveCount; ++s) {
            CalShortPath(p.state, int16_t(s));
            benchmark::DoNotOptimize(p.state.gDisArray.data());
        }
    }
}

// Floor: Boost Graph Library's Dijkstra once per source on one core, over its compressed
// sparse row graph, the faster of its two graphs in bench_analysis.
void BM_Distances_Floor_BoostPerSource_OneCore(benchmark::State& st)
{
    const Prepared& p = prepared(kMatrixNodes);
    const DisMatrix& m = p.state.gDisMatrix;
    struct Edge {
        double weight;
    };
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Edge>;
    std::vector<std::pair<int, int>> edges;
    std::vector<Edge> props;
    for (int i = 1; i <= m.n; ++i)
        for (int k = m.rowStart[i]; k < m.rowStart[i + 1]; ++k)
            if (m.weight[k] < kNoConnection) {
                edges.push_back({i, m.column[k]});
                props.push_back({m.weight[k]});
            }
    const Graph g(boost::edges_are_sorted, edges.begin(), edges.end(), props.begin(), size_t(m.n + 1));
    std::vector<double> dist(size_t(m.n) + 1);
    std::vector<size_t> pred(size_t(m.n) + 1);
    const auto index = boost::get(boost::vertex_index, g);
    for (auto _ : st) {
        for (int s = 1; s <= m.n; ++s) {
            boost::dijkstra_shortest_paths(g, size_t(s),
                                           boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                                               .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                                               .weight_map(boost::get(&Edge::weight, g)));
            benchmark::DoNotOptimize(dist.data());
        }
    }
}

// The routes from one node of the largest drawing to every node it reaches, into a file. Along
// its chain the routes are long: from 8000 nodes before its end they come to a few hundred MB.
qint64 gRouteBytes = 0;
constexpr int kRouteStart = kMaxEntries - 8000;

void BM_RoutesFrom_AllCores(benchmark::State& st)
{
    const Prepared& p = prepared(kMaxEntries);
    qint64 rows = 0;
    for (auto _ : st) {
        QFile sinkFile(scratch().filePath(QStringLiteral("routes.csv")));
        sinkFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const std::vector<RoutePair> pairs = PairsReachableFrom(p.state, kRouteStart);
        qint64 bytes = 0;
        WriteRouteRows(p.state, pairs, allCores(), [&](const QByteArray& b, qint64) {
            bytes += b.size();
            return sinkFile.write(b) == b.size();
        });
        gRouteBytes = bytes;
        rows = qint64(pairs.size());
    }
    st.counters["rows"] = double(rows);
    st.counters["MB"] = double(gRouteBytes) / 1e6;
}

// Floor: one search from the same node, then the same number of bytes written to a file.
void BM_RoutesFrom_Floor_OneSearchAndWrite(benchmark::State& st)
{
    Prepared& p = prepared(kMaxEntries);
    static const QByteArray chunk(1 << 20, ' ');
    for (auto _ : st) {
        QFile sinkFile(scratch().filePath(QStringLiteral("routes-floor.bin")));
        sinkFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        CalShortPath(p.state, kRouteStart);
        benchmark::DoNotOptimize(p.state.gDisArray.data());
        for (qint64 left = gRouteBytes; left > 0; left -= chunk.size())
            sinkFile.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    }
}

}  // namespace

BENCHMARK(BM_Distances_File_AllCores)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Floor_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Rows)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Searches_AllCores)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Distances_Floor_SearchPerSource_OneCore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Floor_BoostPerSource_OneCore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RoutesFrom_AllCores)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RoutesFrom_Floor_OneSearchAndWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
