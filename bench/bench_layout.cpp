// The layout libraries side by side on graphs of 100 to 32767 nodes: the time of the layout call
// (fastest iteration), the node pairs closer than 12.5 units (the overlap rule of the check) and
// the pairs of lines that cross, once the positions are fitted into a window
// and rounded to whole numbers as a drawing holds them. "program_M" is what the import runs with
// --layout M (each component laid out alone by the library, kept apart on a lattice, packed,
// in the blank template's window grown as it needs); the rest call the libraries directly with
// their usual settings on the whole graph and are fitted into the window of the default method.
// Methods that need an n x n matrix or run for minutes are measured up to 1000 nodes only, and
// Graphviz's default packing of components, whose time grows with the square of their number, only
// up to 1000 components.
#include "BenchSupport.h"
#include "LayoutGraphs.h"

#include <graphviz/gvc.h>
#include <igraph/igraph.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using Method = std::function<std::vector<LayoutPoint>(const GraphLayoutInput&)>;

std::vector<LayoutPoint> Graphviz(const GraphLayoutInput& in, const char* engine,
                                  bool arrayPacking = false)
{
    GVC_t* gvc = gvContext();
    std::string name = "g", key = "start", seed = "1", pack = "packmode", array = "array";
    Agraph_t* g = agopen(name.data(), Agundirected, nullptr);
    agattr(g, AGRAPH, key.data(), seed.data());
    if (arrayPacking)
        agattr(g, AGRAPH, pack.data(), array.data());
    std::vector<Agnode_t*> nodes;
    for (int i = 0; i < in.nodeCount; ++i) {
        std::string id = std::to_string(i);
        nodes.push_back(agnode(g, id.data(), 1));
    }
    for (const auto& [a, b] : in.edges)
        agedge(g, nodes[size_t(a)], nodes[size_t(b)], nullptr, 1);
    std::srand(1);
    srand48(1);
    std::vector<LayoutPoint> points;
    if (gvLayout(gvc, g, engine) == 0) {
        for (Agnode_t* n : nodes)
            points.push_back({ND_coord(n).x, ND_coord(n).y});
        gvFreeLayout(gvc, g);
    }
    agclose(g);
    gvFreeContext(gvc);
    return points;
}

enum class IgraphMethod { FruchtermanReingold, FruchtermanReingoldGrid, KamadaKawai, Drl };

std::vector<LayoutPoint> Igraph(const GraphLayoutInput& in, IgraphMethod method)
{
    igraph_rng_seed(igraph_rng_default(), 1);
    igraph_vector_int_t ends;
    // igraph takes the edges as one flat list of end points: edge i fills slots 2i and 2i + 1, so
    // edge 3 lands in 6 and 7.
    igraph_vector_int_init(&ends, igraph_integer_t(2 * in.edges.size()));
    for (size_t i = 0; i < in.edges.size(); ++i) {
        VECTOR(ends)[2 * i] = in.edges[i].first;
        VECTOR(ends)[2 * i + 1] = in.edges[i].second;
    }
    igraph_t g;
    // The node count is passed explicitly so that nodes without an edge still exist. The graph
    // keeps its own copy of the edges, which lets the vector go straight afterwards.
    igraph_create(&g, &ends, in.nodeCount, IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&ends);
    igraph_matrix_t m;
    // An empty matrix is enough, as the layout call resizes it to one row per node.
    igraph_matrix_init(&m, 0, 0);
    const double n = in.nodeCount;
    switch (method) {
    case IgraphMethod::FruchtermanReingold: // exact up to 1000 nodes, on a grid above
    case IgraphMethod::FruchtermanReingoldGrid:
        // No seed positions, 500 iterations and a starting temperature that grows with the graph:
        // sqrt(n) / 10 is 1 for 100 nodes and 10 for 10000.
        igraph_layout_fruchterman_reingold(&g, &m, false, 500, std::sqrt(n) / 10,
                                           method == IgraphMethod::FruchtermanReingold
                                               ? IGRAPH_LAYOUT_AUTOGRID
                                               : IGRAPH_LAYOUT_GRID,
                                           nullptr, nullptr, nullptr, nullptr, nullptr);
        break;
    case IgraphMethod::KamadaKawai:
        // The iteration limit scales with the graph, 10000 for 1000 nodes. The zero is the
        // convergence threshold, which therefore doesn't end the run early.
        igraph_layout_kamada_kawai(&g, &m, false, 10 * in.nodeCount, 0, n, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
        break;
    case IgraphMethod::Drl: {
        igraph_layout_drl_options_t options;
        igraph_layout_drl_options_init(&options, IGRAPH_LAYOUT_DRL_DEFAULT);
        igraph_layout_drl(&g, &m, false, &options, nullptr);
        break;
    }
    }
    std::vector<LayoutPoint> points;
    for (igraph_integer_t i = 0; i < in.nodeCount; ++i)
        points.push_back({MATRIX(m, i, 0), MATRIX(m, i, 1)});
    igraph_matrix_destroy(&m);
    igraph_destroy(&g);
    return points;
}

struct Candidate {
    std::string name;
    int maxNodes;
    Method run;
    bool packsQuadratically = false; // the components' packing costs the square of their count
    // The program's own method, measured in the window it grows to; empty: a library's call.
    QString programMethod = {};
};

const std::vector<Candidate>& Candidates()
{
    const auto program = [](const char* method) { return QString::fromLatin1(method); };
    static const std::vector<Candidate> all{
        {"program_sfdp", 32767, {}, false, program("sfdp")},
        {"program_fr", 32767, {}, false, program("fr")},
        {"program_kk", 1000, {}, false, program("kk")},
        {"program_drl", 32767, {}, false, program("drl")},
        {"graphviz_sfdp_default", 32767,
         [](const GraphLayoutInput& in) { return Graphviz(in, "sfdp"); }, true},
        {"graphviz_sfdp_array", 32767,
         [](const GraphLayoutInput& in) { return Graphviz(in, "sfdp", true); }},
        {"graphviz_neato", 1000, [](const GraphLayoutInput& in) { return Graphviz(in, "neato"); },
         true},
        {"igraph_fr", 32767,
         [](const GraphLayoutInput& in) { return Igraph(in, IgraphMethod::FruchtermanReingold); }},
        {"igraph_fr_grid", 32767,
         [](const GraphLayoutInput& in) {
             return Igraph(in, IgraphMethod::FruchtermanReingoldGrid);
         }},
        {"igraph_kk", 1000,
         [](const GraphLayoutInput& in) { return Igraph(in, IgraphMethod::KamadaKawai); }},
        {"igraph_drl", 32767,
         [](const GraphLayoutInput& in) { return Igraph(in, IgraphMethod::Drl); }},
    };
    return all;
}

// The pairs of lines that cross: each pair without a common end whose segments meet at a point
// inside both. Lines are sorted into square cells by their boxes, and a pair counts in the cell
// that holds its crossing, so the cost follows the lines that lie near each other.
int64_t CountCrossings(const std::vector<LayoutPoint>& p,
                       const std::vector<std::pair<int, int>>& edges)
{
    if (p.empty() || edges.empty())
        return 0;
    double x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
    for (const LayoutPoint& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    const double side =
        std::max({x1 - x0, y1 - y0, 1.0}) / std::ceil(std::sqrt(double(edges.size())));
    const auto cell = [&](double v, double origin) {
        return int64_t(std::floor((v - origin) / side));
    };
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> cells;
    for (size_t i = 0; i < edges.size(); ++i) {
        const LayoutPoint &a = p[size_t(edges[i].first)], &b = p[size_t(edges[i].second)];
        for (int64_t cx = cell(std::min(a.x, b.x), x0); cx <= cell(std::max(a.x, b.x), x0); ++cx)
            for (int64_t cy = cell(std::min(a.y, b.y), y0); cy <= cell(std::max(a.y, b.y), y0);
                 ++cy)
                cells[{cx, cy}].push_back(i);
    }
    const auto turn = [](const LayoutPoint& a, const LayoutPoint& b, const LayoutPoint& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    int64_t crossings = 0;
    for (const auto& [at, lines] : cells) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto [a, b] = edges[lines[i]];
            for (size_t j = i + 1; j < lines.size(); ++j) {
                const auto [c, d] = edges[lines[j]];
                if (a == b || c == d || a == c || a == d || b == c || b == d)
                    continue;
                const LayoutPoint &pa = p[size_t(a)], &pb = p[size_t(b)];
                const LayoutPoint &pc = p[size_t(c)], &pd = p[size_t(d)];
                const double t1 = turn(pa, pb, pc), t2 = turn(pa, pb, pd);
                const double t3 = turn(pc, pd, pa), t4 = turn(pc, pd, pb);
                if (!((t1 > 0 && t2 < 0) || (t1 < 0 && t2 > 0)) ||
                    !((t3 > 0 && t4 < 0) || (t3 < 0 && t4 > 0)))
                    continue;
                const double t = t3 / (t3 - t4); // along a to b
                const LayoutPoint meet{pa.x + t * (pb.x - pa.x), pa.y + t * (pb.y - pa.y)};
                const std::pair<int64_t, int64_t> home{
                    std::clamp(cell(meet.x, x0),
                               cell(std::max(std::min(pa.x, pb.x), std::min(pc.x, pd.x)), x0),
                               cell(std::min(std::max(pa.x, pb.x), std::max(pc.x, pd.x)), x0)),
                    std::clamp(cell(meet.y, y0),
                               cell(std::max(std::min(pa.y, pb.y), std::min(pc.y, pd.y)), y0),
                               cell(std::min(std::max(pa.y, pb.y), std::max(pc.y, pd.y)), y0))};
                if (home == at)
                    ++crossings;
            }
        }
    }
    return crossings;
}

// The window the program lays a graph out in by default, found once per graph.
const LayoutWindow& ProgramWindow(const std::string& family, int nodes)
{
    static std::map<std::pair<std::string, int>, LayoutWindow> windows;
    const auto key = std::pair(family, nodes);
    if (const auto it = windows.find(key); it != windows.end())
        return it->second;
    return windows[key] = LayOutGraph(MakeLayoutGraph(family, nodes), kDefaultWindow).window;
}

void Layout(benchmark::State& state, const Candidate& c, const std::string& family, int nodes)
{
    const int components = family == "isolated" ? nodes : family == "pairs" ? (nodes + 1) / 2 : 1;
    if (nodes > c.maxNodes || (c.packsQuadratically && components > 1000)) {
        state.SkipWithError("not measured at this size: an n x n matrix or minutes of work");
        for (auto _ : state) {
        }
        return;
    }
    const GraphLayoutInput in = MakeLayoutGraph(family, nodes);
    std::vector<LayoutPoint> points;
    LayoutWindow window = ProgramWindow(family, nodes);
    const double seconds = FastestIteration(state, [&] {
        if (c.programMethod.isEmpty()) {
            points = c.run(in);
        } else {
            GraphLayoutResult r = LayOutGraph(in, kDefaultWindow, c.programMethod);
            points = std::move(r.positions);
            window = r.window;
        }
    });
    if (points.size() != size_t(nodes)) {
        state.SkipWithError("the layout failed");
        return;
    }
    FitIntoWindow(points, window);
    for (LayoutPoint& p : points)
        p = {std::nearbyint(p.x), std::nearbyint(p.y)};
    state.counters["layout_s"] = seconds;
    state.counters["close_pairs"] = double(CountClosePairs(points, 12.5));
    state.counters["crossings"] = double(CountCrossings(points, in.edges));
    state.counters["edges"] = double(in.edges.size());
    state.counters["window_w"] = window.xmax - window.xmin;
}

const bool registered = [] {
    for (const Candidate& c : Candidates()) {
        for (const char* family : {"tree", "grid", "ring", "pairs", "isolated"}) {
            for (const int nodes : {100, 1000, 10000, 32767}) {
                const std::string name =
                    "layout/" + c.name + "/" + family + "/" + std::to_string(nodes);
                benchmark::RegisterBenchmark(name.c_str(), Layout, c, std::string(family), nodes)
                    ->Iterations(nodes <= 1000 ? 3 : 1)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
