#include "exchange/GraphLayout.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{

// The settings measured against the other candidates (bench/bench_layout.cpp): the fast
// quadtree keeps 32767 nodes within the time a user waits for an import, and the stronger
// short-range repulsion spreads leaves and rings more evenly, which leaves fewer nodes on top
// of each other once the layout is scaled into the window. Nodes are points without labels, so
// the library measures no text and routes no edges.
constexpr const char* kSeed = "1";
const char* const kAlgorithm = "Graphviz sfdp (multilevel force-directed layout, seed 1)";

struct ContextFree {
    void operator()(GVC_t* gvc) const { gvFreeContext(gvc); }
};
struct GraphClose {
    void operator()(Agraph_t* g) const { agclose(g); }
};

// Graphviz takes names and values as char* without writing them.
void SetDefault(Agraph_t* g, int kind, const char* name, const char* value)
{
    std::string n(name), v(value);
    agattr(g, kind, n.data(), v.data());
}

// The library prints warnings to stderr and keeps one error state for the whole process.
std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

// Positions straight from the library, in its own units; error set on failure.
std::vector<LayoutPoint> RunSfdp(const GraphLayoutInput& input, QString& error)
{
    const int n = input.nodeCount;
    std::lock_guard<std::mutex> guard(LibraryLock());
    const agerrlevel_t oldLevel = agseterr(AGMAX);
    std::unique_ptr<GVC_t, ContextFree> gvc(gvContext());
    std::string graphName = "layout";
    std::unique_ptr<Agraph_t, GraphClose> g(agopen(graphName.data(), Agundirected, nullptr));
    SetDefault(g.get(), AGRAPH, "start", kSeed);
    SetDefault(g.get(), AGRAPH, "quadtree", "fast");
    SetDefault(g.get(), AGRAPH, "repulsiveforce", "2");
    SetDefault(g.get(), AGRAPH, "splines", "false");
    SetDefault(g.get(), AGNODE, "shape", "point");
    SetDefault(g.get(), AGNODE, "label", "");

    std::vector<Agnode_t*> nodes(size_t(n), nullptr);
    std::array<char, 16> name{};
    for (int i = 0; i < n; ++i) {
        auto end = std::to_chars(name.data(), name.data() + name.size() - 1, i).ptr;
        *end = '\0';
        nodes[size_t(i)] = agnode(g.get(), name.data(), 1);
    }
    for (const auto& [a, b] : input.edges) {
        if (a < 0 || a >= n || b < 0 || b >= n)
            continue;
        agedge(g.get(), nodes[size_t(a)], nodes[size_t(b)], nullptr, 1);
    }

    // The library coarsens the graph with rand() before it seeds its own start from "start", so
    // without this a layout would depend on whatever the process drew before.
    std::srand(1);
    srand48(1);
    std::vector<LayoutPoint> points;
    if (gvLayout(gvc.get(), g.get(), "sfdp") != 0) {
        // The library hands over its last message in memory of its own allocation.
        std::unique_ptr<char, decltype(&free)> why(aglasterr(), &free);
        error = QStringLiteral("The graph could not be laid out by Graphviz sfdp");
        if (why && *why)
            error += QStringLiteral(": ") + QString::fromUtf8(why.get()).trimmed();
        if (!error.endsWith(u'.'))
            error += u'.';
    } else {
        points.reserve(size_t(n));
        for (Agnode_t* node : nodes)
            points.push_back({ND_coord(node).x, ND_coord(node).y});
        gvFreeLayout(gvc.get(), g.get());
    }
    g.reset();
    gvc.reset();
    agseterr(oldLevel);
    return points;
}

} // namespace

QStringList LayoutNames() { return {QStringLiteral("sfdp")}; }

GraphLayoutResult LayOutGraph(const GraphLayoutInput& input, const LayoutWindow& window)
{
    GraphLayoutResult result;
    // sfdp has no way to hold a node in place (only neato and fdp read "pin", and both are far
    // too slow at the sizes drawings reach), so given positions are laid out like the rest.
    result.fixedKept = std::none_of(input.fixed.begin(), input.fixed.end(),
                                    [](const auto& p) { return p.has_value(); });
    const int n = std::max(input.nodeCount, 0);
    if (n <= 1) {
        result.algorithm = n == 0 ? QStringLiteral("nothing to lay out")
                                  : QStringLiteral("a single node, placed at the centre");
        result.positions.assign(size_t(n), LayoutPoint{});
        FitIntoWindow(result.positions, window);
        return result;
    }
    result.algorithm = QString::fromLatin1(kAlgorithm);
    result.positions = RunSfdp(input, result.error);
    FitIntoWindow(result.positions, window);
    return result;
}

void FitIntoWindow(std::vector<LayoutPoint>& points, const LayoutWindow& window)
{
    if (points.empty())
        return;
    const double wx0 = std::min(window.xmin, window.xmax), wx1 = std::max(window.xmin, window.xmax);
    const double wy0 = std::min(window.ymin, window.ymax), wy1 = std::max(window.ymin, window.ymax);
    double x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
    for (const LayoutPoint& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double w = x1 - x0, h = y1 - y0;
    double scale = 0;
    if (w > 0 && h > 0)
        scale = std::min((wx1 - wx0) / w, (wy1 - wy0) / h);
    else if (w > 0)
        scale = (wx1 - wx0) / w;
    else if (h > 0)
        scale = (wy1 - wy0) / h;
    // Centre the scaled extent; rounding may step one unit in the last place past an edge.
    const double cx = (wx0 + wx1) / 2, cy = (wy0 + wy1) / 2;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    for (LayoutPoint& p : points) {
        p.x = std::clamp(cx + (p.x - mx) * scale, wx0, wx1);
        p.y = std::clamp(cy + (p.y - my) * scale, wy0, wy1);
    }
}

int64_t CountClosePairs(const std::vector<LayoutPoint>& points, double distance)
{
    if (!(distance > 0))
        return 0;
    const auto cellOf = [distance](double v) { return int64_t(std::floor(v / distance)); };
    // Cells keyed by both coordinates: windows are far smaller than 2^31 cells a side.
    const auto key = [](int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); };
    std::unordered_map<int64_t, std::vector<size_t>> cells;
    cells.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        cells[key(cellOf(points[i].x), cellOf(points[i].y))].push_back(i);
    const double limit = distance * distance;
    int64_t pairs = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const int64_t cx = cellOf(points[i].x), cy = cellOf(points[i].y);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = cells.find(key(cx + dx, cy + dy));
                if (it == cells.end())
                    continue;
                for (const size_t j : it->second) {
                    const double ex = points[i].x - points[j].x, ey = points[i].y - points[j].y;
                    if (j > i && ex * ex + ey * ey < limit)
                        ++pairs;
                }
            }
        }
    }
    return pairs;
}
