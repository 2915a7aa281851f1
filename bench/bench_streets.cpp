// A synthetic city of about a million segments (500 x 500 junctions, a bent vertex on every
// block side, every fifth row one way), built from its streets, snapped to, and searched:
// one route corner to corner with the early stop, and with the chord bounds measuring lengths
// on first use, beside the floor of the plain search run to the end of the heap (every
// junction settled).

#include "osm/OsmMath.h"
#include "streets/StreetIndex.h"
#include "streets/StreetSearch.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <queue>
#include <random>

namespace
{

constexpr int kSide = 500;

StreetBuilder CityStreets()
{
    StreetBuilder builder;
    std::mt19937 rng(kSide);
    std::uniform_real_distribution<double> bend(-0.1, 0.1);
    const double step = 0.0007;
    int64_t bendId = int64_t(kSide) * kSide + 1;
    std::vector<int64_t> ids;
    std::vector<StreetPoint> points;
    for (int dir = 0; dir < 2; ++dir)
        for (int a = 0; a < kSide; ++a) {
            ids.clear();
            points.clear();
            for (int b = 0; b < kSide; ++b) {
                const int r = dir == 0 ? a : b, c = dir == 0 ? b : a;
                if (b > 0) {
                    ids.push_back(bendId++);
                    points.push_back(dir == 0 ? StreetPoint{11 + (c - 0.5) * step * 1.5,
                                                            48 + (r + bend(rng)) * step}
                                              : StreetPoint{11 + (c + bend(rng)) * step * 1.5,
                                                            48 + (r - 0.5) * step});
                }
                ids.push_back(int64_t(r) * kSide + c + 1);
                points.push_back({11 + c * step * 1.5, 48 + r * step});
            }
            builder.addStreet(ids.data(), points.data(), ids.size(),
                              dir == 0 && a % 5 == 0 ? StreetDirection::Forward
                                                     : StreetDirection::Both,
                              QStringLiteral("Street %1").arg(a));
        }
    return builder;
}

const StreetNetwork& City()
{
    UseStreetMath(&OsmStreetMath());
    static const StreetNetwork net = CityStreets().build(4);
    return net;
}

const StreetPoint kFrom{11.0001, 48.0001};
const StreetPoint kTo{11 + (kSide - 1) * 0.00105 - 0.0001, 48 + (kSide - 1) * 0.0007 - 0.0001};

void BM_BuildCity(benchmark::State& state)
{
    UseStreetMath(&OsmStreetMath());
    for (auto _ : state) {
        state.PauseTiming();
        StreetBuilder builder = CityStreets();
        state.ResumeTiming();
        benchmark::DoNotOptimize(builder.build(int(state.range(0))));
    }
    state.counters["segments"] = double(City().segmentCount());
}
BENCHMARK(BM_BuildCity)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_IndexAndSnap(benchmark::State& state)
{
    for (auto _ : state) {
        const StreetIndex index(City());
        benchmark::DoNotOptimize(index.snap(kFrom, 500));
    }
}
BENCHMARK(BM_IndexAndSnap)->Unit(benchmark::kMillisecond);

void BM_RouteAcross(benchmark::State& state)
{
    const StreetIndex index(City());
    const StreetSnap a = *index.snap(kFrom, 500), b = *index.snap(kTo, 500);
    StreetSearch search(City());
    for (auto _ : state)
        benchmark::DoNotOptimize(search.route(a, b));
}
BENCHMARK(BM_RouteAcross)->Unit(benchmark::kMillisecond);

// What routes does over OpenStreetMap: the chord bounds of every piece and the arcs into each
// junction, a snap by a pass over the segments, and the search led by the bounds, measuring the
// pieces it reaches (every length forgotten before each run).
StreetNetwork BoundedCity()
{
    StreetNetwork net = CityStreets().build(4, false);
    BoundStreetPieces(net, 4);
    return net;
}

void BM_BoundPieces(benchmark::State& state)
{
    UseStreetMath(&OsmStreetMath());
    for (auto _ : state) {
        state.PauseTiming();
        StreetNetwork net = CityStreets().build(4, false);
        state.ResumeTiming();
        BoundStreetPieces(net, int(state.range(0)));
        benchmark::DoNotOptimize(net.inArcs.data());
    }
}
BENCHMARK(BM_BoundPieces)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_SnapByPass(benchmark::State& state)
{
    const StreetIndex index(City(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.snap(kFrom, 500));
}
BENCHMARK(BM_SnapByPass)->Unit(benchmark::kMillisecond);

void BM_RouteAcrossBounded(benchmark::State& state)
{
    UseStreetMath(&OsmStreetMath());
    StreetNetwork net = BoundedCity();
    const StreetIndex index(net, false);
    const StreetSnap a = *index.snap(kFrom, 500), b = *index.snap(kTo, 500);
    StreetSearch search(net);
    for (auto _ : state) {
        state.PauseTiming();
        for (const StreetPiece& piece : net.pieces)
            piece.length = -1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(search.route(a, b));
    }
}
BENCHMARK(BM_RouteAcrossBounded)->Unit(benchmark::kMillisecond);

// The floor: Dijkstra over the same arcs from one junction until the heap is empty.
void BM_FloorSearchToTheEnd(benchmark::State& state)
{
    const StreetNetwork& net = City();
    std::vector<double> dist(net.junctionCount);
    for (auto _ : state) {
        std::fill(dist.begin(), dist.end(), std::numeric_limits<double>::infinity());
        using Entry = std::pair<double, uint32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
        dist[0] = 0;
        heap.emplace(0, 0);
        while (!heap.empty()) {
            const auto [d, u] = heap.top();
            heap.pop();
            if (d > dist[u])
                continue;
            for (uint32_t k = net.arcStart[u]; k < net.arcStart[u + 1]; ++k) {
                const uint32_t arc = net.arcs[k];
                const StreetPiece& p = net.pieces[arc >> 1];
                const uint32_t v = (arc & 1) ? p.from : p.to;
                if (d + p.length < dist[v]) {
                    dist[v] = d + p.length;
                    heap.emplace(dist[v], v);
                }
            }
        }
        benchmark::DoNotOptimize(dist.data());
    }
}
BENCHMARK(BM_FloorSearchToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
