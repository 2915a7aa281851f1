// The batch commands at scale, each figure beside its floor in the same run: the distance
// matrix of a road-like drawing on all cores against one search per source on one core (ours
// and Boost Graph Library's), its file against writing the same bytes, the CSV form of the
// matrix of a ring (a length in every cell) against writing its bytes, and the routes from one
// node of the largest drawing against one search plus writing the same number of bytes.
//
// The floors run first; each figure then prints floor_ms, its ratio to the floor and the
// target: "speedup" (floor / figure) for the searches, "slowdown" (figure / floor) for the
// writes. A floor writes to the same kind of file the command does, in the same folder: the
// matrix through the same atomic save, synced to disk, the routes to a plain file as to
// standard output. Its bytes come from one megabyte block, which the cache keeps at hand, so
// it is the lower bound of any writer that makes its bytes as it goes.

#include "BenchSupport.h"
#include "LargeDrawing.h"
#include "analysis/BatchDistances.h"
#include "analysis/BatchRoutes.h"
#include "analysis/GraphCheck.h"
#include "analysis/OrderedWork.h"
#include "analysis/ShortPath.h"
#include "model/AtomicSave.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/property_map.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr int kMatrixNodes = 10000;

BatchOptions allCores()
{
    BatchOptions options;
    options.threads = DefaultThreadCount();
    options.locale = QLocale::c();
    return options;
}

// The wall time of each iteration, kept by name for the figures measured after it.
std::map<std::string, double> gMilliseconds;

class Stopwatch
{
public:
    explicit Stopwatch(const char* name) : name_(name) {}
    ~Stopwatch() { gMilliseconds[name_] = iterations_ ? total_ / iterations_ : 0; }
    void start() { began_ = std::chrono::steady_clock::now(); }
    void stop()
    {
        total_ +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began_)
                .count();
        ++iterations_;
    }
    double ms() const { return iterations_ ? total_ / iterations_ : 0; }

private:
    std::string name_;
    std::chrono::steady_clock::time_point began_;
    double total_ = 0;
    int iterations_ = 0;
};

void besideFloor(benchmark::State& st, const Stopwatch& figure, const char* floor, bool speedup,
                 double target)
{
    const double floorMs = gMilliseconds[floor];
    st.counters["floor_ms"] = floorMs;
    st.counters[speedup ? "speedup" : "slowdown"] =
        speedup ? floorMs / figure.ms() : figure.ms() / floorMs;
    st.counters["target"] = target;
}

// Bytes from a block that stays in the cache, into sink in blocks of a megabyte.
template <typename Sink> void writeBlocks(qint64 bytes, const Sink& sink)
{
    static const QByteArray block(1 << 20, ' ');
    for (qint64 left = bytes; left > 0; left -= block.size())
        sink(QByteArrayView(block.constData(), std::min<qint64>(left, block.size())));
}

qint64 distanceBytes()
{
    static const qint64 bytes = DistanceRowsExactSize(CheckedLargeDrawing(kMatrixNodes).state,
                                                      DistanceFormat::Mat, allCores());
    return bytes;
}

// The same number of bytes written the same atomic way, timed under the name given.
void writeSameBytes(benchmark::State& st, const char* name, qint64 bytes)
{
    const QString path = BenchScratchFolder().filePath(QStringLiteral("floor"));
    Stopwatch watch(name);
    for (auto _ : st) {
        watch.start();
        AtomicSave save(path, QStringLiteral("Cannot write"));
        save.open();
        writeBlocks(bytes, [&](QByteArrayView b) { save.write(b); });
        if (!save.commit())
            st.SkipWithError("the floor's file was not written");
        watch.stop();
    }
    st.SetBytesProcessed(st.iterations() * bytes);
}

// What the distances command does after the check: every row, into a file replaced atomically,
// beside the floor of the same bytes.
void writeDistanceFile(benchmark::State& st, const CheckedDrawing& p, DistanceFormat format,
                       qint64 floorBytes, const char* floor)
{
    const QString path = BenchScratchFolder().filePath(QStringLiteral("distances"));
    Stopwatch watch("distances file");
    qint64 bytes = 0;
    for (auto _ : st) {
        watch.start();
        AtomicSave save(path, QStringLiteral("Cannot write"));
        save.open();
        bytes = 0;
        WriteDistanceRows(p.state, format, allCores(), [&](const QByteArray& b, qint64) {
            bytes += b.size();
            return save.write(b);
        });
        if (!save.commit())
            st.SkipWithError("the file was not written");
        watch.stop();
    }
    if (bytes != floorBytes)
        st.SkipWithError("the floor wrote another number of bytes");
    st.counters["threads"] = DefaultThreadCount();
    st.counters["MB"] = double(bytes) / 1e6;
    st.SetBytesProcessed(st.iterations() * bytes);
    besideFloor(st, watch, floor, false, 1.5);
}

// Floor of the file: the same number of bytes written the same atomic way.
void BM_Distances_Floor_WriteSameBytes(benchmark::State& st)
{
    writeSameBytes(st, "distances write", distanceBytes());
}

void BM_Distances_File_AllCores(benchmark::State& st)
{
    writeDistanceFile(st, CheckedLargeDrawing(kMatrixNodes), DistanceFormat::Mat, distanceBytes(),
                      "distances write");
}

// The CSV form where it is largest: on a ring every node reaches every other, so every cell is
// a length, most of them with decimals.
constexpr int kRingNodes = 10000;

const CheckedDrawing& checkedRing()
{
    static const std::unique_ptr<CheckedDrawing> ring = [] {
        auto p = std::make_unique<CheckedDrawing>();
        p->model = MakeRingDrawing(kRingNodes);
        RunGraphCheck(p->model, p->state);
        return p;
    }();
    return *ring;
}

qint64 ringCsvBytes()
{
    static const qint64 bytes =
        DistanceRowsExactSize(checkedRing().state, DistanceFormat::Csv, allCores());
    return bytes;
}

void BM_DistancesCsv_Floor_WriteSameBytes(benchmark::State& st)
{
    writeSameBytes(st, "distances csv write", ringCsvBytes());
}

void BM_DistancesCsv_Ring_File_AllCores(benchmark::State& st)
{
    writeDistanceFile(st, checkedRing(), DistanceFormat::Csv, ringCsvBytes(),
                      "distances csv write");
}

// The searches and the rows in memory, no file: what the cores share out, on 1, 4 and all.
void BM_Distances_Rows(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMatrixNodes);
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

// Floor: one search per source on one core, as the shortest-path command runs it.
void BM_Distances_Floor_SearchPerSource_OneCore(benchmark::State& st)
{
    CheckedDrawing& p = CheckedLargeDrawing(kMatrixNodes);
    Stopwatch watch("one search per source");
    for (auto _ : st) {
        watch.start();
        for (int s = 1; s <= p.state.gNLiveCount; ++s) {
            CalShortPath(p.state, int16_t(s));
            benchmark::DoNotOptimize(p.state.gDisArray.data());
        }
        watch.stop();
    }
}

// Floor: Boost Graph Library's Dijkstra once per source on one core, over its compressed
// sparse row graph, the faster of its two graphs in bench_analysis.
void BM_Distances_Floor_BoostPerSource_OneCore(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMatrixNodes);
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
    const Graph g(boost::edges_are_sorted, edges.begin(), edges.end(), props.begin(),
                  size_t(m.n + 1));
    std::vector<double> dist(size_t(m.n) + 1);
    std::vector<size_t> pred(size_t(m.n) + 1);
    const auto index = boost::get(boost::vertex_index, g);
    Stopwatch watch("boost per source");
    for (auto _ : st) {
        watch.start();
        for (int s = 1; s <= m.n; ++s) {
            boost::dijkstra_shortest_paths(
                g, size_t(s),
                boost::predecessor_map(boost::make_iterator_property_map(pred.begin(), index))
                    .distance_map(boost::make_iterator_property_map(dist.begin(), index))
                    .weight_map(boost::get(&Edge::weight, g)));
            benchmark::DoNotOptimize(dist.data());
        }
        watch.stop();
    }
}

// The searches alone on all cores, handed out as the distances command hands them out, each
// source's distances left for a row.
void BM_Distances_Searches_AllCores(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMatrixNodes);
    const DisMatrix& m = p.state.gDisMatrix;
    const int threads = DefaultThreadCount();
    const int perTask = RowsPerTask(m.n, m.n, threads);
    Stopwatch watch("searches");
    for (auto _ : st) {
        watch.start();
        std::vector<SearchWorkspace> workspaces(static_cast<size_t>(threads));
        RunInOrder((m.n + perTask - 1) / perTask, threads,
                   [&](int task, int worker, QByteArray& out) {
                       SearchWorkspace& ws = workspaces[size_t(worker)];
                       for (int s = task * perTask + 1; s <= std::min(m.n, (task + 1) * perTask);
                            ++s) {
                           SearchFrom(m, s, false, ws);
                           out.setNum(ws.dis[size_t(m.n)]);
                       }
                   },
                   [](int, const QByteArray&) { return true; });
        watch.stop();
    }
    st.counters["threads"] = threads;
    st.counters["vs_boost"] = gMilliseconds["boost per source"] / watch.ms();
    st.counters["boost_target"] = 5;
    besideFloor(st, watch, "one search per source", true, 10);
}

// The routes from one node of the largest drawing to every node it reaches. Along its chain
// the routes are long: from 8000 nodes before its end they come to a few hundred MB.
constexpr int kRouteStart = kMaxEntries - 8000;

qint64 routeBytes()
{
    static const qint64 bytes = [] {
        const CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
        qint64 total = 0;
        WriteRouteRows(p.state, PairsReachableFrom(p.state, kRouteStart), allCores(),
                       [&](const QByteArray& b, qint64) {
                           total += b.size();
                           return true;
                       });
        return total;
    }();
    return bytes;
}

// Floor: one search from the same node, then the same number of bytes written to a file.
void BM_RoutesFrom_Floor_OneSearchAndWrite(benchmark::State& st)
{
    CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
    const qint64 bytes = routeBytes();
    Stopwatch watch("one search and write");
    for (auto _ : st) {
        watch.start();
        {
            QFile sinkFile(BenchScratchFolder().filePath(QStringLiteral("routes-floor.csv")));
            sinkFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
            CalShortPath(p.state, kRouteStart);
            benchmark::DoNotOptimize(p.state.gDisArray.data());
            writeBlocks(bytes, [&](QByteArrayView b) { sinkFile.write(b.data(), b.size()); });
        }
        watch.stop();
    }
}

void BM_RoutesFrom_AllCores(benchmark::State& st)
{
    const CheckedDrawing& p = CheckedLargeDrawing(kMaxEntries);
    qint64 rows = 0, bytes = 0;
    Stopwatch watch("routes from");
    for (auto _ : st) {
        watch.start();
        {
            QFile sinkFile(BenchScratchFolder().filePath(QStringLiteral("routes.csv")));
            sinkFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const std::vector<RoutePair> pairs = PairsReachableFrom(p.state, kRouteStart);
            bytes = 0;
            WriteRouteRows(p.state, pairs, allCores(), [&](const QByteArray& b, qint64) {
                bytes += b.size();
                return sinkFile.write(b) == b.size();
            });
            rows = qint64(pairs.size());
        }
        watch.stop();
    }
    if (bytes != routeBytes())
        st.SkipWithError("the floor wrote another number of bytes");
    st.counters["rows"] = double(rows);
    st.counters["MB"] = double(bytes) / 1e6;
    besideFloor(st, watch, "one search and write", false, 1.5);
}

} // namespace

BENCHMARK(BM_Distances_Floor_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_File_AllCores)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DistancesCsv_Floor_WriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DistancesCsv_Ring_File_AllCores)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Rows)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Floor_SearchPerSource_OneCore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Floor_BoostPerSource_OneCore)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Distances_Searches_AllCores)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RoutesFrom_Floor_OneSearchAndWrite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RoutesFrom_AllCores)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
