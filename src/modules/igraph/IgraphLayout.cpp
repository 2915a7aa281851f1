#include "IgraphLayout.h"

#include <igraph/igraph.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{

// Kamada-Kawai keeps the graph distance of every pair of nodes, 8 bytes each, and moves one
// node per step among them all: past this size a component takes gigabytes and minutes.
constexpr int kKamadaKawaiMostNodes = 5000;

enum class Method { FruchtermanReingold, KamadaKawai, Drl };

// The library is built without thread safety: its error handlers and its generator are one
// for the process.
std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

// Errors come back as codes rather than the library's default of aborting the process, and
// its warnings (a method's remarks on a graph) are not printed on our standard error. Called
// with the lock held.
void QuietHandlers()
{
    static const bool set = [] {
        igraph_set_error_handler(igraph_error_handler_ignore);
        igraph_set_warning_handler(igraph_warning_handler_ignore);
        return true;
    }();
    (void)set;
}

const char* MethodName(Method method)
{
    switch (method) {
    case Method::FruchtermanReingold:
        return "Fruchterman-Reingold";
    case Method::KamadaKawai:
        return "Kamada-Kawai";
    case Method::Drl:
        return "DrL";
    }
    return "";
}

// The library's own objects, freed on every path out.
struct Graph {
    igraph_t g{};
    bool made = false;
    ~Graph()
    {
        if (made)
            igraph_destroy(&g);
    }
};
struct Matrix {
    igraph_matrix_t m{};
    bool made = false;
    ~Matrix()
    {
        if (made)
            igraph_matrix_destroy(&m);
    }
};

igraph_error_t Run(Method method, const igraph_t* g, igraph_matrix_t* res, int n)
{
    // The same start for every component, whatever was laid out before it.
    igraph_rng_seed(igraph_rng_default(), 1);
    switch (method) {
    case Method::FruchtermanReingold:
        // The library's usual settings: exact forces up to 1000 nodes, a grid above.
        return igraph_layout_fruchterman_reingold(g, res, false, 500, std::sqrt(double(n)) / 10,
                                                  IGRAPH_LAYOUT_AUTOGRID, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr);
    case Method::KamadaKawai:
        // From the library's circle, so no random start; 50 moves per node and the spring
        // constant of the node count, as its interfaces default to.
        return igraph_layout_kamada_kawai(g, res, false, 50 * igraph_integer_t(n), 0, double(n),
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    case Method::Drl: {
        igraph_layout_drl_options_t options;
        if (const igraph_error_t e =
                igraph_layout_drl_options_init(&options, IGRAPH_LAYOUT_DRL_DEFAULT);
            e != IGRAPH_SUCCESS)
            return e;
        return igraph_layout_drl(g, res, false, &options, nullptr);
    }
    }
    return IGRAPH_EINVAL;
}

// Positions for one component straight from the library, in its own units.
Result Place(Method method, LayoutPart& part)
{
    const auto failed = [method](igraph_error_t e) {
        return Result::BadInput(
            QStringLiteral("The graph could not be laid out by igraph %1: %2.")
                .arg(QLatin1String(MethodName(method)), QString::fromUtf8(igraph_strerror(e))));
    };
    // Each pair once and no loops: the methods take the shape of the graph, and DrL's
    // neighbour tables take a loop for a neighbour.
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(part.edges.size());
    for (auto [a, b] : part.edges)
        if (a != b)
            pairs.emplace_back(std::min(a, b), std::max(a, b));
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    igraph_vector_int_t ends;
    if (const igraph_error_t e = igraph_vector_int_init(&ends, igraph_integer_t(2 * pairs.size()));
        e != IGRAPH_SUCCESS)
        return failed(e);
    for (size_t i = 0; i < pairs.size(); ++i) {
        VECTOR(ends)[2 * i] = pairs[i].first;
        VECTOR(ends)[2 * i + 1] = pairs[i].second;
    }
    Graph graph;
    const igraph_error_t created =
        igraph_create(&graph.g, &ends, igraph_integer_t(part.nodeCount), IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&ends);
    if (created != IGRAPH_SUCCESS)
        return failed(created);
    graph.made = true;
    Matrix res;
    if (const igraph_error_t e = igraph_matrix_init(&res.m, 0, 0); e != IGRAPH_SUCCESS)
        return failed(e);
    res.made = true;
    if (const igraph_error_t e = Run(method, &graph.g, &res.m, part.nodeCount); e != IGRAPH_SUCCESS)
        return failed(e);
    if (igraph_matrix_nrow(&res.m) != part.nodeCount || igraph_matrix_ncol(&res.m) < 2)
        return failed(IGRAPH_FAILURE);
    part.points.resize(size_t(part.nodeCount));
    for (int i = 0; i < part.nodeCount; ++i)
        part.points[size_t(i)] = {MATRIX(res.m, i, 0), MATRIX(res.m, i, 1)};
    return {};
}

} // namespace

Result PlaceByIgraph(const char* method, const std::vector<LayoutPart*>& parts)
{
    Method chosen = Method::FruchtermanReingold;
    if (std::strcmp(method, "kk") == 0)
        chosen = Method::KamadaKawai;
    else if (std::strcmp(method, "drl") == 0)
        chosen = Method::Drl;
    else if (std::strcmp(method, "fr") != 0)
        return Result::Usage(
            QStringLiteral("igraph has no layout named \"%1\".").arg(QString::fromUtf8(method)));
    if (chosen == Method::KamadaKawai)
        for (const LayoutPart* part : parts)
            if (part->nodeCount > kKamadaKawaiMostNodes)
                return Result::Refused(
                    QStringLiteral("igraph Kamada-Kawai lays out connected parts of at most %1 "
                                   "nodes (it keeps a distance for every pair of them), and this "
                                   "graph has one of %2: fr, drl and sfdp take any size.")
                        .arg(kKamadaKawaiMostNodes)
                        .arg(part->nodeCount));
    const std::lock_guard<std::mutex> guard(LibraryLock());
    QuietHandlers();
    if (chosen == Method::Drl && parts.size() > 1) {
        // Each DrL call sets up a density grid of a million cells (about 80 ms and 600 MB),
        // whatever the graph's size: thousands of small parts would take minutes one by one.
        // Laid out as one graph, each part keeps its own shape, and every part is moved onto
        // the lattice by itself afterwards as before.
        LayoutPart all;
        for (const LayoutPart* part : parts) {
            for (const auto& [a, b] : part->edges)
                all.edges.emplace_back(a + all.nodeCount, b + all.nodeCount);
            all.nodeCount += part->nodeCount;
        }
        if (Result placed = Place(chosen, all); !placed)
            return placed;
        size_t next = 0;
        for (LayoutPart* part : parts) {
            part->points.assign(all.points.begin() + std::ptrdiff_t(next),
                                all.points.begin() +
                                    std::ptrdiff_t(next + size_t(part->nodeCount)));
            next += size_t(part->nodeCount);
        }
        return {};
    }
    for (LayoutPart* part : parts)
        if (Result placed = Place(chosen, *part); !placed)
            return placed;
    return {};
}
