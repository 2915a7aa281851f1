#include "gis/GisNetwork.h"

#include <geodesic.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace
{

// A vertex by its exact coordinates: lines share a vertex when they hold the same numbers.
struct VertexKey {
    uint64_t x = 0;
    uint64_t y = 0;
    friend bool operator==(const VertexKey&, const VertexKey&) = default;
};

uint64_t Bits(double v)
{
    if (v == 0)
        v = 0; // -0 and +0 are one place
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

VertexKey KeyOf(const GisPoint& p) { return {Bits(p.x), Bits(p.y)}; }

struct KeyHash {
    size_t operator()(const VertexKey& k) const
    {
        return size_t(k.x * 0x9E3779B97F4A7C15ull ^ (k.y + 0x632BE59BD9B4E019ull + (k.x << 6)));
    }
};

// A vertex seen by the lines: how often, and whether as a line end.
struct Vertex {
    int uses = 0;
    bool end = false;
    int node = -1; // its candidate node, once it is one
};

// Joins node points within the snap distance; the lowest index of a group represents it.
class Joins
{
public:
    explicit Joins(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int i)
    {
        while (parent[size_t(i)] != i) {
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    }
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[size_t(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> parent;
};

struct Cell {
    int64_t x, y;
    friend bool operator==(const Cell&, const Cell&) = default;
};
struct CellHash {
    size_t operator()(const Cell& c) const
    {
        return size_t(uint64_t(c.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(c.y));
    }
};

void SnapNodes(const std::vector<GisPoint>& points, double snap, Joins& joins)
{
    // Cells of at least the snap distance, so that joined points lie in neighbouring cells,
    // and no smaller than a 2^-40th of the extent, so that every cell number is an integer of
    // 41 bits whatever the snap (a tiny one would overflow a conversion of p / snap). Offsets
    // are halved first: the span of finite coordinates may itself not be finite.
    double lowX = INFINITY, lowY = INFINITY, halfSpan = 0;
    const auto finite = [](const GisPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const GisPoint& p : points)
        if (finite(p)) {
            lowX = std::min(lowX, p.x);
            lowY = std::min(lowY, p.y);
        }
    for (const GisPoint& p : points)
        if (finite(p))
            halfSpan = std::max({halfSpan, p.x / 2 - lowX / 2, p.y / 2 - lowY / 2});
    const double halfCell = std::max(snap / 2, std::ldexp(halfSpan, -40));
    if (!(halfCell > 0) || !std::isfinite(halfCell))
        return;
    std::unordered_map<Cell, std::vector<int>, CellHash> grid;
    grid.reserve(points.size());
    const auto cellOf = [&](const GisPoint& p) {
        return Cell{int64_t(std::floor((p.x / 2 - lowX / 2) / halfCell)),
                    int64_t(std::floor((p.y / 2 - lowY / 2) / halfCell))};
    };
    for (size_t i = 0; i < points.size(); ++i) {
        if (!finite(points[i]))
            continue; // a point off the plane is joined to none
        const Cell c = cellOf(points[i]);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = grid.find({c.x + dx, c.y + dy});
                if (it == grid.end())
                    continue;
                for (const int j : it->second)
                    if (std::hypot(points[i].x - points[size_t(j)].x,
                                   points[i].y - points[size_t(j)].y) <= snap)
                        joins.join(int(i), j);
            }
        grid[c].push_back(int(i));
    }
}

// A piece of a polyline between two nodes: vertices first..last of it.
struct Piece {
    int polyline;
    int first;
    int last;
    int from;
    int to;
};

} // namespace

double GisDistance(const GisPoint& a, const GisPoint& b,
                   const std::optional<GisEllipsoid>& geodesic)
{
    if (!geodesic)
        return std::hypot(b.x - a.x, b.y - a.y);
    geod_geodesic g{};
    geod_init(&g, geodesic->a, geodesic->f);
    double s12 = 0;
    geod_inverse(&g, a.y, a.x, b.y, b.x, &s12, nullptr, nullptr);
    return s12;
}

GisNetwork BuildGisNetwork(const std::vector<GisPolyline>& lines, const GisNetworkOptions& options)
{
    // Consecutive repeats of a vertex say nothing about the network: they are dropped first.
    std::vector<std::vector<GisPoint>> paths(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const GisPoint& p : lines[i].points)
            if (paths[i].empty() || KeyOf(paths[i].back()) != KeyOf(p))
                paths[i].push_back(p);
        if (paths[i].size() < 2)
            paths[i].clear();
    }

    std::unordered_map<VertexKey, Vertex, KeyHash> vertices;
    for (const auto& path : paths)
        for (size_t k = 0; k < path.size(); ++k) {
            Vertex& v = vertices[KeyOf(path[k])];
            ++v.uses;
            v.end = v.end || k == 0 || k + 1 == path.size();
        }

    // Candidate nodes in the order the lines reach them.
    std::vector<GisPoint> candidates;
    std::vector<std::vector<int>> nodeAt(paths.size()); // per vertex: candidate or -1
    for (size_t i = 0; i < paths.size(); ++i) {
        nodeAt[i].assign(paths[i].size(), -1);
        for (size_t k = 0; k < paths[i].size(); ++k) {
            Vertex& v = vertices[KeyOf(paths[i][k])];
            if (!v.end && v.uses < 2)
                continue;
            if (v.node < 0) {
                v.node = int(candidates.size());
                candidates.push_back(paths[i][k]);
            }
            nodeAt[i][k] = v.node;
        }
    }

    Joins joins(candidates.size());
    if (options.snap > 0) {
        if (options.plane) {
            std::vector<GisPoint> onPlane;
            onPlane.reserve(candidates.size());
            for (const GisPoint& p : candidates)
                onPlane.push_back(options.plane(p));
            SnapNodes(onPlane, options.snap, joins);
        } else {
            SnapNodes(candidates, options.snap, joins);
        }
    }
    GisNetwork network;
    std::vector<int> nodeOf(candidates.size(), -1);
    for (size_t c = 0; c < candidates.size(); ++c) {
        const int root = joins.find(int(c));
        if (nodeOf[size_t(root)] < 0) {
            nodeOf[size_t(root)] = int(network.nodes.size());
            network.nodes.push_back(candidates[size_t(root)]);
        }
        nodeOf[c] = nodeOf[size_t(root)];
    }

    std::vector<Piece> pieces;
    for (size_t i = 0; i < paths.size(); ++i) {
        int first = 0;
        for (size_t k = 1; k < paths[i].size(); ++k) {
            if (nodeAt[i][k] < 0)
                continue;
            pieces.push_back({int(i), first, int(k), nodeOf[size_t(nodeAt[i][size_t(first)])],
                              nodeOf[size_t(nodeAt[i][k])]});
            first = int(k);
        }
    }

    const auto lengthOf = [&](int polyline, int first, int last) {
        const auto& path = paths[size_t(polyline)];
        double sum = 0;
        for (int k = first; k < last; ++k)
            sum += GisDistance(path[size_t(k)], path[size_t(k) + 1], options.geodesic);
        return sum;
    };
    // A layer's own length is shared out over the pieces of its line by their share of the
    // line's measured length.
    std::vector<double> measured(paths.size(), -1);
    const auto segmentLength = [&](int polyline, int first, int last) {
        const double part = lengthOf(polyline, first, last);
        const std::optional<double>& given = lines[size_t(polyline)].length;
        if (!given)
            return part;
        double& whole = measured[size_t(polyline)];
        if (whole < 0)
            whole = lengthOf(polyline, 0, int(paths[size_t(polyline)].size()) - 1);
        return whole > 0 ? *given * part / whole : *given;
    };
    const auto add = [&](int polyline, int from, int to, int first, int last) {
        network.segments.push_back({from, to, segmentLength(polyline, first, last),
                                    lines[size_t(polyline)].direction, polyline});
    };

    std::unordered_set<uint64_t> pairs;
    const auto pairKey = [](int a, int b) {
        return uint64_t(uint32_t(std::min(a, b))) << 32 | uint32_t(std::max(a, b));
    };
    for (const Piece& p : pieces) {
        if (p.from == p.to) {
            const auto& at = nodeAt[size_t(p.polyline)];
            if (at[size_t(p.first)] == at[size_t(p.last)])
                ++network.loopsLeftOut;
            else
                ++network.shortLeftOut;
            continue;
        }
        if (pairs.insert(pairKey(p.from, p.to)).second || p.last - p.first < 2) {
            add(p.polyline, p.from, p.to, p.first, p.last);
            continue;
        }
        const int middle = (p.first + p.last) / 2;
        const int node = int(network.nodes.size());
        network.nodes.push_back(paths[size_t(p.polyline)][size_t(middle)]);
        ++network.parallelSplit;
        pairs.insert(pairKey(p.from, node));
        pairs.insert(pairKey(node, p.to));
        add(p.polyline, p.from, node, p.first, middle);
        add(p.polyline, node, p.to, middle, p.last);
    }
    return network;
}
