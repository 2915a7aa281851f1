#include "exchange/GraphLayout.h"

#include <graphviz/gvc.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{

// The settings measured against the other candidates (bench/bench_layout.cpp): the fast
// quadtree keeps 32767 nodes within the time a user waits for an import, and the stronger
// short-range repulsion spreads leaves and rings more evenly, so fewer nodes have to move off
// their place onto the lattice. Nodes are points without labels, so the library measures no
// text and routes no edges.
constexpr const char* kSeed = "1";
const char* const kAlgorithm = "Graphviz sfdp (multilevel force-directed layout, seed 1)";

// A median line of a component spans this many lattice steps: enough that nearly every node
// keeps its own point, few enough that the drawing stays compact.
constexpr double kStepsPerLine = 1.5;
// Lattice steps between the boxes of two components.
constexpr int kGap = 1;
// The drawing's range, which a growing window stays inside.
constexpr double kRangeMin = -32768, kRangeMax = 32767;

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

// A context that knows only the layout plugin, loaded once for the process. The library's own
// gvContext() reads its plugin configuration file into memory that nothing frees, a few
// kilobytes lost with every context; a context built from the plugin directly reads no file.
// The plugin lives in the "graphviz" folder beside the library, where the library itself
// looks for it. Called with the library lock held.
GVC_t* NewContext()
{
    static void* const plugin = []() -> void* {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&gvContext), &info) == 0 || !info.dli_fname)
            return nullptr;
        std::string path(info.dli_fname);
        path.erase(path.rfind('/') + 1);
        path += "graphviz/libgvplugin_neato_layout.so.6";
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        return handle ? dlsym(handle, "gvplugin_neato_layout_LTX_library") : nullptr;
    }();
    if (!plugin)
        return gvContext();
    static std::array<lt_symlist_t, 2> builtins{
        {{"gvplugin_neato_layout_LTX_library", plugin}, {nullptr, nullptr}}};
    return gvContextPlugins(builtins.data(), 0);
}

// The connected components: for each node the index of its component, components numbered in
// the order of their first node.
std::vector<int> Components(const GraphLayoutInput& input, int& count)
{
    const int n = input.nodeCount;
    std::vector<int> parent(static_cast<size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int v) {
        while (parent[size_t(v)] != v) {
            parent[size_t(v)] = parent[size_t(parent[size_t(v)])];
            v = parent[size_t(v)];
        }
        return v;
    };
    for (const auto& [a, b] : input.edges) {
        if (a < 0 || a >= n || b < 0 || b >= n)
            continue;
        const int ra = root(a), rb = root(b);
        if (ra != rb)
            parent[size_t(std::max(ra, rb))] = std::min(ra, rb);
    }
    std::vector<int> component(size_t(n), -1);
    count = 0;
    for (int v = 0; v < n; ++v) {
        const int r = root(v);
        if (component[size_t(r)] < 0)
            component[size_t(r)] = count++;
        component[size_t(v)] = component[size_t(r)];
    }
    return component;
}

struct Part {
    std::vector<int> nodes;                 // indices into the input, ascending
    std::vector<std::pair<int, int>> edges; // indices into nodes
    std::vector<LayoutPoint> points;        // the library's positions, one per node
    std::vector<std::pair<int, int>> cells; // lattice points, one per node
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;     // the box of cells
};

// Positions for one component straight from the library, in its own units; false on failure.
bool RunSfdp(GVC_t* gvc, Part& part, QString& error)
{
    std::string graphName = "layout";
    std::unique_ptr<Agraph_t, GraphClose> g(agopen(graphName.data(), Agundirected, nullptr));
    SetDefault(g.get(), AGRAPH, "start", kSeed);
    SetDefault(g.get(), AGRAPH, "quadtree", "fast");
    SetDefault(g.get(), AGRAPH, "repulsiveforce", "2");
    SetDefault(g.get(), AGRAPH, "splines", "false");
    SetDefault(g.get(), AGRAPH, "pack", "false");
    SetDefault(g.get(), AGNODE, "shape", "point");
    SetDefault(g.get(), AGNODE, "label", "");

    std::vector<Agnode_t*> nodes(part.nodes.size(), nullptr);
    std::array<char, 16> name{};
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto end = std::to_chars(name.data(), name.data() + name.size() - 1, i).ptr;
        *end = '\0';
        nodes[i] = agnode(g.get(), name.data(), 1);
    }
    for (const auto& [a, b] : part.edges)
        agedge(g.get(), nodes[size_t(a)], nodes[size_t(b)], nullptr, 1);

    // The library coarsens the graph with rand() before it seeds its own start from "start", so
    // without this a layout would depend on whatever the process drew before.
    std::srand(1);
    srand48(1);
    if (gvLayout(gvc, g.get(), "sfdp") != 0) {
        // The library hands over its last message in memory of its own allocation.
        std::unique_ptr<char, decltype(&free)> why(aglasterr(), &free);
        error = QStringLiteral("The graph could not be laid out by Graphviz sfdp");
        if (why && *why)
            error += QStringLiteral(": ") + QString::fromUtf8(why.get()).trimmed();
        if (!error.endsWith(u'.'))
            error += u'.';
        return false;
    }
    part.points.clear();
    part.points.reserve(nodes.size());
    for (Agnode_t* node : nodes)
        part.points.push_back({ND_coord(node).x, ND_coord(node).y});
    gvFreeLayout(gvc, g.get());
    return true;
}

// The components with their lines, and the library's positions for those of three nodes or
// more; one or two nodes need no library.
bool LayOutParts(const GraphLayoutInput& input, std::vector<Part>& parts, QString& error)
{
    const int n = input.nodeCount;
    int count = 0;
    const std::vector<int> component = Components(input, count);
    parts.assign(size_t(count), Part{});
    std::vector<int> local(size_t(n), 0);
    for (int v = 0; v < n; ++v) {
        Part& part = parts[size_t(component[size_t(v)])];
        local[size_t(v)] = int(part.nodes.size());
        part.nodes.push_back(v);
    }
    for (const auto& [a, b] : input.edges)
        if (a >= 0 && a < n && b >= 0 && b < n)
            parts[size_t(component[size_t(a)])].edges.emplace_back(local[size_t(a)],
                                                                   local[size_t(b)]);

    std::lock_guard<std::mutex> guard(LibraryLock());
    const agerrlevel_t oldLevel = agseterr(AGMAX);
    std::unique_ptr<GVC_t, ContextFree> gvc;
    bool ok = true;
    for (Part& part : parts) {
        if (part.nodes.size() == 1) {
            part.points = {{0, 0}};
        } else if (part.nodes.size() == 2) {
            part.points = {{0, 0}, {1, 0}};
        } else {
            if (!gvc)
                gvc.reset(NewContext());
            if (!RunSfdp(gvc.get(), part, error)) {
                ok = false;
                break;
            }
        }
    }
    gvc.reset();
    agseterr(oldLevel);
    return ok;
}

// The median length of a component's lines between two points apart; 1 when there is none.
double MedianLine(const Part& part)
{
    std::vector<double> lengths;
    lengths.reserve(part.edges.size());
    for (const auto& [a, b] : part.edges) {
        const LayoutPoint& p = part.points[size_t(a)];
        const LayoutPoint& q = part.points[size_t(b)];
        if (const double d = std::hypot(p.x - q.x, p.y - q.y); d > 0 && std::isfinite(d))
            lengths.push_back(d);
    }
    if (lengths.empty())
        return 1;
    const auto middle = lengths.begin() + std::ptrdiff_t(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
}

// The lattice points that nodes hold: a byte per point over the box the nodes can reach, and a
// set for any point beyond it.
class Occupancy
{
public:
    Occupancy(int x0, int y0, int x1, int y1)
    {
        const int64_t w = int64_t(x1) - x0 + 1, h = int64_t(y1) - y0 + 1;
        if (w > 0 && h > 0 && w * h <= (int64_t(1) << 26)) {
            x0_ = x0;
            y0_ = y0;
            w_ = w;
            h_ = h;
            bytes_.assign(size_t(w * h), 0);
        }
    }
    bool taken(int x, int y) const
    {
        if (const int64_t i = index(x, y); i >= 0)
            return bytes_[size_t(i)] != 0;
        return far_.count(Key(x, y)) != 0;
    }
    void take(int x, int y)
    {
        if (const int64_t i = index(x, y); i >= 0)
            bytes_[size_t(i)] = 1;
        else
            far_.insert(Key(x, y));
    }

private:
    int64_t index(int x, int y) const
    {
        const int64_t dx = int64_t(x) - x0_, dy = int64_t(y) - y0_;
        return dx >= 0 && dx < w_ && dy >= 0 && dy < h_ ? dy * w_ + dx : -1;
    }
    static uint64_t Key(int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }

    int64_t x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    std::vector<uint8_t> bytes_;
    std::unordered_set<uint64_t> far_;
};

// Moves each node of the part to the lattice point nearest its scaled position that no node of
// the part holds yet, looking in squares of growing size around it; nodes in order, so the
// result is the same every run. n nodes leave a free point within sqrt(n) + 1 steps of any
// point, so the search stays near.
void Snap(Part& part, double stepsPerLine)
{
    const double scale = stepsPerLine / MedianLine(part);
    double mx = 0, my = 0;
    for (const LayoutPoint& p : part.points) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(part.points.size());
    my /= double(part.points.size());
    // Far beyond any range a drawing can take, and within an int: a part the library spread
    // absurdly wide is pressed into this and then drawn more tightly.
    constexpr double kFar = 1e7;
    const auto scaled = [&](double c, double m) {
        const double s = (c - m) * scale;
        return std::isfinite(s) ? std::clamp(s, -kFar, kFar) : 0.0;
    };
    std::vector<std::pair<double, double>> wanted;
    wanted.reserve(part.points.size());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const LayoutPoint& p : part.points) {
        wanted.emplace_back(scaled(p.x, mx), scaled(p.y, my));
        const int cx = int(std::lround(wanted.back().first));
        const int cy = int(std::lround(wanted.back().second));
        x0 = std::min(x0, cx);
        x1 = std::max(x1, cx);
        y0 = std::min(y0, cy);
        y1 = std::max(y1, cy);
    }
    const int reach = int(std::ceil(std::sqrt(double(part.points.size())))) + 2;
    Occupancy taken(x0 - reach, y0 - reach, x1 + reach, y1 + reach);
    part.cells.clear();
    part.cells.reserve(part.points.size());
    for (const auto& [u, v] : wanted) {
        const int cx = int(std::lround(u)), cy = int(std::lround(v));
        std::pair<int, int> best{cx, cy};
        if (taken.taken(cx, cy)) {
            double bestDistance = -1;
            for (int r = 1; bestDistance < 0; ++r) {
                // The square's border at r: the rows at -r and r, and the columns between.
                for (int dy = -r; dy <= r; ++dy) {
                    const int stride = (dy == -r || dy == r) ? 1 : 2 * r;
                    for (int dx = -r; dx <= r; dx += stride) {
                        const int x = cx + dx, y = cy + dy;
                        if (taken.taken(x, y))
                            continue;
                        const double d = (x - u) * (x - u) + (y - v) * (y - v);
                        if (bestDistance < 0 || d < bestDistance) {
                            bestDistance = d;
                            best = {x, y};
                        }
                    }
                }
            }
        }
        taken.take(best.first, best.second);
        part.cells.push_back(best);
    }
    part.x0 = part.x1 = part.cells.front().first;
    part.y0 = part.y1 = part.cells.front().second;
    for (const auto& [x, y] : part.cells) {
        part.x0 = std::min(part.x0, x);
        part.x1 = std::max(part.x1, x);
        part.y0 = std::min(part.y0, y);
        part.y1 = std::max(part.y1, y);
    }
}

// Places the parts' boxes in rows, tallest first, the rows about as wide as the window's
// proportions ask for the total area; returns every node's lattice point, in input order, and
// the extent in lattice steps. Linear in the parts after the sort.
std::vector<std::pair<int64_t, int64_t>> Pack(const std::vector<Part>& parts, int nodeCount,
                                              double aspect, int64_t& width, int64_t& height)
{
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const auto boxW = [&parts](size_t i) { return int64_t(parts[i].x1 - parts[i].x0) + 1; };
    const auto boxH = [&parts](size_t i) { return int64_t(parts[i].y1 - parts[i].y0) + 1; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::pair(boxH(a), boxW(a)) > std::pair(boxH(b), boxW(b));
    });
    double area = 0;
    int64_t widest = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        area += double(boxW(i) + kGap) * double(boxH(i) + kGap);
        widest = std::max(widest, boxW(i));
    }
    const int64_t rowWidth = std::max(widest, int64_t(std::ceil(std::sqrt(area * aspect))));

    std::vector<std::pair<int64_t, int64_t>> at(static_cast<size_t>(nodeCount));
    int64_t x = 0, y = 0, rowHeight = 0;
    width = 0;
    for (const size_t i : order) {
        if (x > 0 && x + boxW(i) > rowWidth) {
            y += rowHeight + kGap;
            x = 0;
            rowHeight = 0;
        }
        const Part& part = parts[i];
        for (size_t k = 0; k < part.nodes.size(); ++k)
            at[size_t(part.nodes[k])] = {x + part.cells[k].first - part.x0,
                                         y + part.cells[k].second - part.y0};
        width = std::max(width, x + boxW(i) - 1);
        rowHeight = std::max(rowHeight, boxH(i));
        x += boxW(i) + kGap;
    }
    height = y + rowHeight - 1;
    return at;
}

// The window widened about its lower corner, by one factor on both axes, until it holds
// extent (w, h) at full size; moved back where it would leave the drawing's range. False when
// even the whole range is too small.
bool Grow(LayoutWindow& window, double w, double h)
{
    const double ww = std::abs(window.xmax - window.xmin), wh = std::abs(window.ymax - window.ymin);
    double factor = 1;
    if (ww > 0 && wh > 0)
        factor = std::max({w / ww, h / wh, 1.0});
    const double nw = ww > 0 && wh > 0 ? std::ceil(ww * factor) : std::ceil(w);
    const double nh = ww > 0 && wh > 0 ? std::ceil(wh * factor) : std::ceil(h);
    if (nw > kRangeMax - kRangeMin || nh > kRangeMax - kRangeMin)
        return false;
    const double x0 = std::min(window.xmin, window.xmax), y0 = std::min(window.ymin, window.ymax);
    window.xmin = std::clamp(x0, kRangeMin, kRangeMax - nw);
    window.ymin = std::clamp(y0, kRangeMin, kRangeMax - nh);
    window.xmax = window.xmin + nw;
    window.ymax = window.ymin + nh;
    return true;
}

} // namespace

GraphLayoutResult LayOutGraph(const GraphLayoutInput& input, const LayoutWindow& window)
{
    GraphLayoutResult result;
    result.window = window;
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
    std::vector<Part> parts;
    if (!LayOutParts(input, parts, result.error))
        return result;
    result.algorithm = QString::fromLatin1(kAlgorithm);

    const double ww = std::abs(window.xmax - window.xmin), wh = std::abs(window.ymax - window.ymin);
    const double aspect = ww > 0 && wh > 0 ? ww / wh : 1;
    // A layout too large for the range even at full size (a long path drawn straight) is drawn
    // more tightly: fewer steps per line, down to none, where every part is a compact heap of
    // lattice points, which always fits.
    for (const double steps : {kStepsPerLine, 0.75, 0.3, 0.1, 0.0}) {
        for (Part& part : parts)
            Snap(part, steps);
        int64_t width = 0, height = 0;
        const auto at = Pack(parts, n, aspect, width, height);
        const double w = double(width) * kLayoutSpacing, h = double(height) * kLayoutSpacing;
        LayoutWindow grown = window;
        const bool fits = (w <= ww && h <= wh) || !window.mayGrow || Grow(grown, w, h);
        if (!fits && steps > 0)
            continue;
        result.window = grown;
        result.positions.resize(size_t(n));
        for (size_t i = 0; i < size_t(n); ++i)
            result.positions[i] = {double(at[i].first) * kLayoutSpacing,
                                   double(at[i].second) * kLayoutSpacing};
        break;
    }
    FitIntoWindow(result.positions, result.window);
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
