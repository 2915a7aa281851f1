// The layout libraries side by side on graphs of 100 to 32767 nodes: the time of the layout call
// (fastest iteration) and the node pairs closer than 12.5 units (the overlap rule of the check)
// once the positions are fitted into the window the program lays that graph out in (the blank
// template's, grown as the graph needs) and rounded to whole numbers as a drawing holds them.
// "program" is what the import runs (each component laid out alone by Graphviz sfdp with its
// chosen settings, kept apart on a lattice, packed); the rest call the libraries directly with
// their usual settings on the whole graph. Methods that need an n x n matrix or run for minutes
// are measured up to 1000 nodes only, and Graphviz's default packing of components, whose time
// grows with the square of their number, only up to 1000 components.
#include "BenchSupport.h"
#include "LayoutGraphs.h"

#include <graphviz/gvc.h>
#include <igraph/igraph.h>

#include <benchmark/benchmark.h>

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
    igraph_vector_int_init(&ends, igraph_integer_t(2 * in.edges.size()));
    for (size_t i = 0; i < in.edges.size(); ++i) {
        VECTOR(ends)[2 * i] = in.edges[i].first;
        VECTOR(ends)[2 * i + 1] = in.edges[i].second;
    }
    igraph_t g;
    igraph_create(&g, &ends, in.nodeCount, IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&ends);
    igraph_matrix_t m;
    igraph_matrix_init(&m, 0, 0);
    const double n = in.nodeCount;
    switch (method) {
    case IgraphMethod::FruchtermanReingold: // exact up to 1000 nodes, on a grid above
    case IgraphMethod::FruchtermanReingoldGrid:
        igraph_layout_fruchterman_reingold(&g, &m, false, 500, std::sqrt(n) / 10,
                                           method == IgraphMethod::FruchtermanReingold
                                               ? IGRAPH_LAYOUT_AUTOGRID
                                               : IGRAPH_LAYOUT_GRID,
                                           nullptr, nullptr, nullptr, nullptr, nullptr);
        break;
    case IgraphMethod::KamadaKawai:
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
};

const std::vector<Candidate>& Candidates()
{
    static const std::vector<Candidate> all{
        {"program", 32767,
         [](const GraphLayoutInput& in) { return LayOutGraph(in, kDefaultWindow).positions; }},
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

// The window the program lays a graph out in, found once per graph.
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
    const double seconds = FastestIteration(state, [&] { points = c.run(in); });
    if (points.size() != size_t(nodes)) {
        state.SkipWithError("the layout failed");
        return;
    }
    const LayoutWindow& window = ProgramWindow(family, nodes);
    FitIntoWindow(points, window);
    for (LayoutPoint& p : points)
        p = {std::nearbyint(p.x), std::nearbyint(p.y)};
    state.counters["layout_s"] = seconds;
    state.counters["close_pairs"] = double(CountClosePairs(points, 12.5));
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
