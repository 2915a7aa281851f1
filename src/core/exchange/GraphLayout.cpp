#include "exchange/GraphLayout.h"

#include "exchange/LayoutLattice.h"
#include "exchange/LayoutModule.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace
{

// A median line of a component spans this many lattice steps: enough that nearly every node
// keeps its own point, few enough that the drawing stays compact.
constexpr double kStepsPerLine = 1.5;

// The connected components: for each node the index of its component, components numbered in
// the order of their first node.
std::vector<int> Components(const GraphLayoutInput& input, int n, int& count)
{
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

// The components with their lines, and the library's positions for those of three nodes or
// more; one or two nodes need no library.
Result LayOutParts(const GraphLayoutInput& input, int n, const QString& method,
                   std::vector<LatticePart>& parts, QString& algorithm)
{
    int count = 0;
    const std::vector<int> component = Components(input, n, count);
    parts.assign(size_t(count), LatticePart{});
    std::vector<int> local(size_t(n), 0);
    for (int v = 0; v < n; ++v) {
        LatticePart& part = parts[size_t(component[size_t(v)])];
        local[size_t(v)] = int(part.nodes.size());
        part.nodes.push_back(v);
    }
    for (const auto& [a, b] : input.edges)
        if (a >= 0 && a < n && b >= 0 && b < n)
            parts[size_t(component[size_t(a)])].graph.edges.emplace_back(local[size_t(a)],
                                                                         local[size_t(b)]);
    std::vector<LayoutPart*> library;
    for (LatticePart& part : parts) {
        part.graph.nodeCount = int(part.nodes.size());
        if (part.nodes.size() == 1)
            part.graph.points = {{0, 0}};
        else if (part.nodes.size() == 2)
            part.graph.points = {{0, 0}, {1, 0}};
        else
            library.push_back(&part.graph);
    }
    return PlaceLayoutPartsBy(method, library, algorithm);
}

} // namespace

GraphLayoutResult LayOutGraph(const GraphLayoutInput& input, const LayoutWindow& window,
                              const QString& method)
{
    GraphLayoutResult result;
    result.window = window;
    // No library holds a node in place while the component is scaled onto the lattice and
    // packed, so given positions are laid out like the rest.
    result.fixedKept = std::none_of(input.fixed.begin(), input.fixed.end(),
                                    [](const auto& p) { return p.has_value(); });
    const int n = std::max(input.nodeCount, 0);
    std::vector<LatticePart> parts;
    // A missing module is told whatever the graph, even one that needs no library: an import
    // by a method works or fails the same for every file.
    if (result.status = LayOutParts(input, n, method, parts, result.algorithm); !result.status)
        return result;
    if (n <= 1) {
        result.algorithm = n == 0 ? QStringLiteral("nothing to lay out")
                                  : QStringLiteral("a single node, placed at the centre");
        result.positions.assign(size_t(n), LayoutPoint{});
        FitIntoWindow(result.positions, window);
        return result;
    }

    const double ww = std::abs(window.xmax - window.xmin), wh = std::abs(window.ymax - window.ymin);
    const double aspect = ww > 0 && wh > 0 ? ww / wh : 1;
    // A layout too large for the range even at full size (a long path drawn straight) is drawn
    // more tightly: fewer steps per line, down to none, where every part is a compact heap of
    // lattice points, which always fits.
    for (const double steps : {kStepsPerLine, 0.75, 0.3, 0.1, 0.0}) {
        for (LatticePart& part : parts)
            SnapToLattice(part, steps);
        int64_t width = 0, height = 0;
        const auto at = PackParts(parts, n, aspect, width, height);
        const double w = double(width) * kLayoutSpacing, h = double(height) * kLayoutSpacing;
        LayoutWindow grown = window;
        const bool fits = (w <= ww && h <= wh) || !window.mayGrow || GrowWindow(grown, w, h);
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
