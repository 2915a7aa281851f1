#include "streets/StreetNetwork.h"

#include "streets/Geodesic.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <numbers>
#include <thread>

namespace
{

constexpr uint32_t kNoJunction = UINT32_MAX;

double PieceLength(const StreetNetwork& net, uint32_t piece)
{
    double sum = 0;
    const uint32_t end = net.pointEnd(piece);
    for (uint32_t k = net.pieces[piece].firstPoint; k + 1 < end; ++k)
        sum += net.distance(net.points[k], net.points[k + 1]);
    return sum;
}

// Vertices by id, and in their own order within one id: a radix sort of 16 bits a pass over
// the ids' span, which for the ids of a city is two or three passes where a comparison sort
// takes twenty.
void SortById(std::vector<std::pair<int64_t, uint32_t>>& byId)
{
    if (byId.empty())
        return;
    int64_t lo = byId[0].first, hi = lo;
    for (const auto& [id, v] : byId) {
        lo = std::min(lo, id);
        hi = std::max(hi, id);
    }
    const uint64_t span = uint64_t(hi) - uint64_t(lo);
    const int bits = span == 0 ? 0 : 64 - std::countl_zero(span);
    std::vector<std::pair<int64_t, uint32_t>> other(byId.size());
    std::vector<size_t> start(65537);
    for (int shift = 0; shift < bits; shift += 16) {
        std::fill(start.begin(), start.end(), 0);
        const auto digit = [lo, shift](int64_t id) {
            return size_t(((uint64_t(id) - uint64_t(lo)) >> shift) & 0xFFFF);
        };
        for (const auto& entry : byId)
            ++start[digit(entry.first) + 1];
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const auto& entry : byId)
            other[start[digit(entry.first)]++] = entry;
        byId.swap(other);
    }
}

void MakeArcs(StreetNetwork& net)
{
    net.arcStart.assign(size_t(net.junctionCount) + 1, 0);
    for (uint32_t p = 0; p < net.pieces.size(); ++p) {
        if (net.allows(p, false))
            ++net.arcStart[net.pieces[p].from + 1];
        if (net.allows(p, true))
            ++net.arcStart[net.pieces[p].to + 1];
    }
    for (size_t j = 1; j < net.arcStart.size(); ++j)
        net.arcStart[j] += net.arcStart[j - 1];
    net.arcs.resize(net.arcStart.back());
    std::vector<uint32_t> next(net.arcStart.begin(), net.arcStart.end() - 1);
    for (uint32_t p = 0; p < net.pieces.size(); ++p) {
        if (net.allows(p, false))
            net.arcs[next[net.pieces[p].from]++] = p << 1;
        if (net.allows(p, true))
            net.arcs[next[net.pieces[p].to]++] = p << 1 | 1;
    }
}

// Runs work(begin, end) over count items on up to threads threads, each over its own run, no
// thread given fewer than minimum items.
template <typename Work> void OnThreads(size_t count, int threads, size_t minimum, const Work& work)
{
    const size_t workers =
        std::clamp<size_t>(size_t(std::max(threads, 1)), 1, std::max<size_t>(1, count / minimum));
    const auto run = [&work, count, workers](size_t w) {
        work(count * w / workers, count * (w + 1) / workers);
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w)
        pool.emplace_back(run, w);
    run(0);
    for (std::thread& t : pool)
        t.join();
}

struct Ecef {
    double x, y, z;
};

// A point on the WGS 84 ellipsoid, in metres from the Earth's centre.
Ecef EcefOf(const StreetPoint& p)
{
    constexpr double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    constexpr double radians = std::numbers::pi / 180;
    const double lat = p.y * radians, lon = p.x * radians;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double n = a / std::sqrt(1 - e2 * sinLat * sinLat);
    return {n * cosLat * std::cos(lon), n * cosLat * std::sin(lon), n * (1 - e2) * sinLat};
}

// The arcs into each junction, with the junction and piece they come from; bounds to come.
// Made from the pieces in their order, read once straight through: the order of the arcs into
// one junction does not change what a search over them finds.
void MakeInArcs(StreetNetwork& net)
{
    net.inArcStart.assign(size_t(net.junctionCount) + 1, 0);
    for (uint32_t p = 0; p < net.pieces.size(); ++p) {
        if (net.allows(p, false))
            ++net.inArcStart[net.pieces[p].to + 1];
        if (net.allows(p, true))
            ++net.inArcStart[net.pieces[p].from + 1];
    }
    for (size_t j = 1; j < net.inArcStart.size(); ++j)
        net.inArcStart[j] += net.inArcStart[j - 1];
    net.inArcs.resize(net.arcs.size());
    std::vector<uint32_t> next(net.inArcStart.begin(), net.inArcStart.end() - 1);
    for (uint32_t p = 0; p < net.pieces.size(); ++p) {
        const StreetPiece& piece = net.pieces[p];
        if (net.allows(p, false))
            net.inArcs[next[piece.to]++] = {0, piece.from, p};
        if (net.allows(p, true))
            net.inArcs[next[piece.from]++] = {0, piece.to, p};
    }
}

} // namespace

// Geodesic lengths cost about a microsecond a segment: a city of millions of segments shares
// them out among threads, each over its own run of pieces.
void MeasureStreetPieces(StreetNetwork& net, int threads)
{
    OnThreads(net.pieces.size(), threads, 4096, [&net](size_t begin, size_t end) {
        for (size_t p = begin; p < end; ++p)
            net.pieces[p].length = PieceLength(net, uint32_t(p));
    });
}

void BoundStreetPieces(StreetNetwork& net, int threads)
{
    std::vector<double> lower(net.pieces.size(), 0);
    std::thread inArcs([&net] { MakeInArcs(net); });
    if (!net.geographic) {
        // Plane lengths cost no more than a bound of them.
        MeasureStreetPieces(net, threads);
        for (size_t p = 0; p < net.pieces.size(); ++p)
            lower[p] = net.pieces[p].length;
    } else {
        // A chord is rounded by some nanometres, and PROJ's geodesic is good to 15 nm: the
        // bound gives up 50 nm a segment, and a millionth of a millionth for the sums.
        constexpr double kSlack = 5e-8, kShare = 1 - 1e-12;
        // Most pieces are short, and their ends are junctions that several pieces share: each
        // junction's place is found once, from a piece that leaves it, and pieces ending at
        // that very place take it from there.
        struct Place {
            StreetPoint point;
            Ecef ecef;
        };
        std::vector<Place> junctions(net.junctionCount);
        OnThreads(junctions.size(), threads, 16384, [&net, &junctions](size_t begin, size_t end) {
            for (size_t j = begin; j < end; ++j) {
                Place& place = junctions[j];
                if (net.arcStart[j] == net.arcStart[j + 1]) {
                    place.point = {std::nan(""), std::nan("")}; // equal to no vertex
                    continue;
                }
                const uint32_t arc = net.arcs[net.arcStart[j]];
                const uint32_t piece = arc >> 1;
                place.point =
                    net.points[(arc & 1) ? net.pointEnd(piece) - 1 : net.pieces[piece].firstPoint];
                place.ecef = EcefOf(place.point);
            }
        });
        const auto ecefAt = [&junctions](uint32_t junction, const StreetPoint& p) {
            const Place& place = junctions[junction];
            return place.point.x == p.x && place.point.y == p.y ? place.ecef : EcefOf(p);
        };
        const auto bound = [&net, &lower, &ecefAt](size_t begin, size_t end) {
            for (size_t p = begin; p < end; ++p) {
                const StreetPiece& piece = net.pieces[p];
                const uint32_t last = net.pointEnd(uint32_t(p));
                double sum = 0;
                Ecef a = ecefAt(piece.from, net.points[piece.firstPoint]);
                for (uint32_t k = piece.firstPoint + 1; k < last; ++k) {
                    const Ecef b =
                        k + 1 == last ? ecefAt(piece.to, net.points[k]) : EcefOf(net.points[k]);
                    const double chord =
                        std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) +
                                  (b.z - a.z) * (b.z - a.z));
                    sum += std::max(0.0, chord * kShare - kSlack);
                    a = b;
                }
                lower[p] = sum * kShare;
            }
        };
        OnThreads(net.pieces.size(), threads, 16384, bound);
    }
    inArcs.join();
    OnThreads(net.inArcs.size(), threads, 65536, [&net, &lower](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a)
            net.inArcs[a].lower = lower[net.inArcs[a].piece];
    });
}

double StreetNetwork::length(uint32_t piece) const
{
    std::atomic_ref<double> slot(pieces[piece].length);
    double value = slot.load(std::memory_order_relaxed);
    if (value < 0) {
        // Two threads may measure one piece at once: both find the same number.
        value = PieceLength(*this, piece);
        slot.store(value, std::memory_order_relaxed);
    }
    return value;
}

double StreetNetwork::distance(const StreetPoint& a, const StreetPoint& b) const
{
    if (geographic)
        return GeodesicDistance(a.x, a.y, b.x, b.y);
    return std::hypot(b.x - a.x, b.y - a.y);
}

void StreetBuilder::addStreet(const int64_t* ids, const StreetPoint* points, size_t count,
                              StreetDirection direction, const QString& name)
{
    if (count < 2)
        return;
    uint32_t nameId = 0;
    if (!name.isEmpty()) {
        const auto found = m_nameIndex.constFind(name);
        if (found != m_nameIndex.constEnd()) {
            nameId = *found;
        } else {
            nameId = uint32_t(m_names.size());
            m_names.push_back(name);
            m_nameIndex.insert(name, nameId);
        }
    }
    m_streets.push_back({uint32_t(m_vertices.size()), nameId, direction});
    for (size_t k = 0; k < count; ++k)
        m_vertices.push_back({ids[k], points[k]});
}

StreetNetwork StreetBuilder::build(int threads, bool measure)
{
    StreetNetwork net;
    net.geographic = m_geographic;
    const size_t n = m_vertices.size();

    // A vertex used twice or more is a junction, as is every street's end. Junctions are
    // numbered in the order of their ids, whatever the file order.
    std::vector<uint32_t> junction(n, kNoJunction);
    std::vector<uint8_t> isEnd(n, 0);
    for (size_t s = 0; s < m_streets.size(); ++s) {
        isEnd[m_streets[s].first] = 1;
        isEnd[(s + 1 < m_streets.size() ? m_streets[s + 1].first : n) - 1] = 1;
    }
    int64_t lo = n ? m_vertices[0].id : 0, hi = lo;
    for (const Vertex& v : m_vertices) {
        lo = std::min(lo, v.id);
        hi = std::max(hi, v.id);
    }
    const uint64_t span = uint64_t(hi) - uint64_t(lo);
    if (n > 0 && span < 4 * uint64_t(n)) {
        // Ids as a file numbers its nodes, with few gaps: a count for each id does what a sort
        // would, in two passes.
        std::vector<uint32_t> number(size_t(span) + 1, 0); // uses, 2 or more is a junction
        for (size_t v = 0; v < n; ++v) {
            uint32_t& uses = number[size_t(uint64_t(m_vertices[v].id) - uint64_t(lo))];
            uses = std::min<uint32_t>(uses + (isEnd[v] ? 2 : 1), 2);
        }
        uint32_t next = 0;
        for (uint32_t& entry : number)
            entry = entry >= 2 ? next++ : kNoJunction;
        for (size_t v = 0; v < n; ++v)
            junction[v] = number[size_t(uint64_t(m_vertices[v].id) - uint64_t(lo))];
        net.junctionCount = next;
    } else {
        std::vector<std::pair<int64_t, uint32_t>> byId(n);
        for (size_t v = 0; v < n; ++v)
            byId[v] = {m_vertices[v].id, uint32_t(v)};
        SortById(byId);
        uint32_t next = 0;
        for (size_t a = 0; a < n;) {
            size_t b = a + 1;
            bool end = isEnd[byId[a].second] != 0;
            for (; b < n && byId[b].first == byId[a].first; ++b)
                end = end || isEnd[byId[b].second] != 0;
            if (b - a >= 2 || end) {
                for (size_t k = a; k < b; ++k)
                    junction[byId[k].second] = next;
                ++next;
            }
            a = b;
        }
        net.junctionCount = next;
    }
    isEnd = {};

    size_t cuts = 0; // vertices inside streets where a piece ends and the next begins
    for (size_t s = 0; s < m_streets.size(); ++s) {
        const size_t end = s + 1 < m_streets.size() ? m_streets[s + 1].first : n;
        for (size_t v = m_streets[s].first + 1; v + 1 < end; ++v)
            cuts += junction[v] != kNoJunction;
    }
    net.pieces.reserve(m_streets.size() + cuts);
    net.points.reserve(n + cuts);
    for (size_t s = 0; s < m_streets.size(); ++s) {
        const size_t first = m_streets[s].first;
        const size_t end = s + 1 < m_streets.size() ? m_streets[s + 1].first : n;
        size_t start = first;
        for (size_t v = first + 1; v < end; ++v) {
            if (junction[v] == kNoJunction)
                continue;
            StreetPiece piece;
            piece.from = junction[start];
            piece.to = junction[v];
            piece.firstPoint = uint32_t(net.points.size());
            piece.name = m_streets[s].name;
            piece.direction = m_streets[s].direction;
            for (size_t k = start; k <= v; ++k)
                net.points.push_back(m_vertices[k].point);
            net.pieces.push_back(piece);
            start = v;
        }
    }
    net.names = std::move(m_names);
    m_vertices = {};
    m_streets = {};
    m_names = {QString()};
    m_nameIndex.clear();

    if (measure)
        MeasureStreetPieces(net, threads);
    else
        for (StreetPiece& piece : net.pieces)
            piece.length = -1;
    MakeArcs(net);
    return net;
}
