#include "exchange/LayoutLattice.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace
{

// Lattice steps between the boxes of two components.
constexpr int kGap = 1;
// The drawing's range, which a growing window stays inside.
constexpr double kRangeMin = -32768, kRangeMax = 32767;

// The median length of a component's lines between two points apart; 1 when there is none.
double MedianLine(const LayoutPart& part)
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

} // namespace

// Moves each node of the part to the lattice point nearest its scaled position that no node of
// the part holds yet, looking in squares of growing size around it; nodes in order, so the
// result is the same every run. n nodes leave a free point within sqrt(n) + 1 steps of any
// point, so the search stays near.
void SnapToLattice(LatticePart& part, double stepsPerLine)
{
    const double scale = stepsPerLine / MedianLine(part.graph);
    double mx = 0, my = 0;
    for (const LayoutPoint& p : part.graph.points) {
        mx += p.x;
        my += p.y;
    }
    mx /= double(part.graph.points.size());
    my /= double(part.graph.points.size());
    // Far beyond any range a drawing can take, and within an int: a part the library spread
    // absurdly wide is pressed into this and then drawn more tightly.
    constexpr double kFar = 1e7;
    const auto scaled = [&](double c, double m) {
        const double s = (c - m) * scale;
        return std::isfinite(s) ? std::clamp(s, -kFar, kFar) : 0.0;
    };
    std::vector<std::pair<double, double>> wanted;
    wanted.reserve(part.graph.points.size());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const LayoutPoint& p : part.graph.points) {
        wanted.emplace_back(scaled(p.x, mx), scaled(p.y, my));
        const int cx = int(std::lround(wanted.back().first));
        const int cy = int(std::lround(wanted.back().second));
        x0 = std::min(x0, cx);
        x1 = std::max(x1, cx);
        y0 = std::min(y0, cy);
        y1 = std::max(y1, cy);
    }
    const int reach = int(std::ceil(std::sqrt(double(part.graph.points.size())))) + 2;
    Occupancy taken(x0 - reach, y0 - reach, x1 + reach, y1 + reach);
    part.cells.clear();
    part.cells.reserve(part.graph.points.size());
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
std::vector<std::pair<int64_t, int64_t>> PackParts(const std::vector<LatticePart>& parts,
                                                   int nodeCount, double aspect, int64_t& width,
                                                   int64_t& height)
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
        const LatticePart& part = parts[i];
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
bool GrowWindow(LayoutWindow& window, double w, double h)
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
