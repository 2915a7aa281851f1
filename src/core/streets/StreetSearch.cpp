#include "streets/StreetSearch.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace
{

constexpr double kNone = std::numeric_limits<double>::infinity();
constexpr uint32_t kLeftByTo = UINT32_MAX;       // the start's piece left towards its to end
constexpr uint32_t kLeftByFrom = UINT32_MAX - 1; // towards its from end

void Append(std::vector<StreetPoint>& out, const StreetPoint& p)
{
    if (out.empty() || out.back().x != p.x || out.back().y != p.y)
        out.push_back(p);
}

void AppendName(std::vector<uint32_t>& out, uint32_t name)
{
    if (name != 0 && (out.empty() || out.back() != name))
        out.push_back(name);
}

// Where a snap point lies along its piece, for telling which of two comes first.
bool NotAfter(const StreetSnap& a, const StreetSnap& b)
{
    if (a.segment != b.segment)
        return a.segment < b.segment;
    return a.toFrom <= b.toFrom;
}

// The backward pass orders its heap by distance alone: which of two junctions at one distance
// it settles first changes no distance it finds.
bool Later(const std::pair<double, uint32_t>& a, const std::pair<double, uint32_t>& b)
{
    return a.first > b.first;
}

} // namespace

StreetSearch::StreetSearch(const StreetNetwork& net)
    : m_net(net), m_dist(net.junctionCount, kNone), m_pred(net.junctionCount, 0),
      m_seen(net.junctionCount, 0)
{
    if (!net.inArcs.empty())
        m_toEnd.resize(net.junctionCount);
}

// At least the length from the junction to the end; infinite when the end cannot be reached.
double StreetSearch::bound(uint32_t junction) const
{
    if (m_toEnd.empty())
        return 0;
    const ToEnd& e = m_toEnd[junction];
    return e.done == m_search ? e.length : m_toEndRest;
}

bool StreetSearch::reach(uint32_t junction, double d, uint32_t pred)
{
    if (m_seen[junction] == m_search && m_dist[junction] <= d)
        return false;
    const double rest = bound(junction);
    if (rest == kNone)
        return false;
    m_seen[junction] = m_search;
    m_dist[junction] = d;
    m_pred[junction] = pred;
    m_heap.emplace_back(d + rest, junction);
    std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
    return true;
}

// Dijkstra backwards from the end over the lower bounds, until the start's junctions are
// settled: junctions settled then have their bound; every other one is at least as far from
// the end as the last junction settled, or, when the pass ran out, cannot reach the end.
void StreetSearch::boundToEnd(const StreetSnap& start, const StreetSnap& end)
{
    m_heap.clear();
    const auto reachBack = [this](uint32_t junction, double d) {
        ToEnd& e = m_toEnd[junction];
        if (e.seen == m_search && e.length <= d)
            return false;
        e.seen = m_search;
        e.length = d;
        m_heap.emplace_back(d, junction);
        std::push_heap(m_heap.begin(), m_heap.end(), Later);
        return true;
    };
    const StreetPiece& sp = m_net.pieces[start.piece];
    const StreetPiece& ep = m_net.pieces[end.piece];
    if (m_net.allows(end.piece, false) || end.atFrom)
        reachBack(ep.from, end.toFrom);
    if (m_net.allows(end.piece, true) || end.atTo)
        reachBack(ep.to, end.toTo);
    // The start's junctions the search may leave it by, each settled or not.
    uint32_t starts[2] = {UINT32_MAX, UINT32_MAX};
    if (m_net.allows(start.piece, false) || start.atTo)
        starts[0] = sp.to;
    if (m_net.allows(start.piece, true) || start.atFrom)
        starts[1] = sp.from;
    const auto waiting = [&] {
        for (const uint32_t j : starts)
            if (j != UINT32_MAX && m_toEnd[j].done != m_search)
                return true;
        return false;
    };
    m_toEndRest = kNone;
    while (!m_heap.empty()) {
        if (!waiting()) {
            m_toEndRest = m_heap.front().first;
            break;
        }
        std::pop_heap(m_heap.begin(), m_heap.end(), Later);
        const auto [d, v] = m_heap.back();
        m_heap.pop_back();
        if (m_toEnd[v].done == m_search)
            continue; // a stale entry
        m_toEnd[v].done = m_search;
        // Over a whole city this pass is bound by memory, not by sums: ask for the junctions
        // at the other ends all at once, and for the arcs of each junction reached well before
        // the heap hands it back.
        const uint32_t first = m_net.inArcStart[v], last = m_net.inArcStart[v + 1];
        for (uint32_t a = first; a < last; ++a) {
            __builtin_prefetch(&m_toEnd[m_net.inArcs[a].tail]);
            __builtin_prefetch(&m_net.inArcStart[m_net.inArcs[a].tail]);
        }
        for (uint32_t a = first; a < last; ++a) {
            const uint32_t tail = m_net.inArcs[a].tail;
            if (reachBack(tail, d + m_net.inArcs[a].lower))
                __builtin_prefetch(&m_net.inArcs[m_net.inArcStart[tail]]);
        }
    }
    m_heap.clear();
}

// The length along one piece between two of its snap points, a before b.
double StreetSearch::along(const StreetSnap& a, const StreetSnap& b) const
{
    if (a.segment == b.segment)
        return m_net.distance(a.point, b.point);
    double sum = m_net.distance(a.point, m_net.points[a.segment + 1]);
    for (uint32_t k = a.segment + 1; k < b.segment; ++k)
        sum += m_net.distance(m_net.points[k], m_net.points[k + 1]);
    return sum + m_net.distance(m_net.points[b.segment], b.point);
}

StreetRoute StreetSearch::route(const StreetSnap& start, const StreetSnap& end)
{
    StreetRoute result;
    const StreetPiece& sp = m_net.pieces[start.piece];
    const StreetPiece& ep = m_net.pieces[end.piece];

    // On one piece, the stretch between the two points may be the whole route.
    double best = kNone;
    int direct = 0; // 1 along the piece, -1 against it
    if (start.piece == end.piece) {
        if (NotAfter(start, end) && m_net.allows(start.piece, false)) {
            best = along(start, end);
            direct = 1;
        }
        if (NotAfter(end, start) && m_net.allows(start.piece, true)) {
            const double back = along(end, start);
            if (back < best) {
                best = back;
                direct = -1;
            }
        }
    }

    if (++m_search == 0) { // wrapped: forget every earlier search
        std::fill(m_seen.begin(), m_seen.end(), 0);
        std::fill(m_toEnd.begin(), m_toEnd.end(), ToEnd());
        m_search = 1;
    }
    if (!m_toEnd.empty())
        boundToEnd(start, end);
    m_heap.clear();
    // A point at a junction stands at that junction, free to take any street from it.
    if (m_net.allows(start.piece, false) || start.atTo)
        reach(sp.to, start.toTo, kLeftByTo);
    if (m_net.allows(start.piece, true) || start.atFrom)
        reach(sp.from, start.toFrom, kLeftByFrom);
    // The end's piece is entered from its from end (tail toFrom) or its to end (tail toTo).
    const bool byFrom = m_net.allows(end.piece, false) || end.atFrom;
    const bool byTo = m_net.allows(end.piece, true) || end.atTo;
    uint32_t bestJunction = UINT32_MAX;
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
        const auto [least, u] = m_heap.back();
        m_heap.pop_back();
        if (least >= best)
            break;
        const double d = m_dist[u];
        if (least > d + bound(u))
            continue; // a stale entry
        if (byFrom && u == ep.from && d + end.toFrom < best) {
            best = d + end.toFrom;
            bestJunction = u;
            direct = 0;
        }
        if (byTo && u == ep.to && d + end.toTo < best) {
            best = d + end.toTo;
            bestJunction = u;
            direct = 0;
        }
        for (uint32_t a = m_net.arcStart[u]; a < m_net.arcStart[u + 1]; ++a) {
            const uint32_t arc = m_net.arcs[a];
            const StreetPiece& piece = m_net.pieces[arc >> 1];
            const uint32_t v = (arc & 1) ? piece.from : piece.to;
            reach(v, d + m_net.length(arc >> 1), arc);
        }
    }
    if (best == kNone)
        return result;
    result.found = true;
    result.length = best;

    if (direct != 0) {
        Append(result.points, start.point);
        if (direct > 0)
            for (uint32_t k = start.segment + 1; k <= end.segment; ++k)
                Append(result.points, m_net.points[k]);
        else
            for (uint32_t k = start.segment; k > end.segment; --k)
                Append(result.points, m_net.points[k]);
        Append(result.points, end.point);
        if (best > 0)
            AppendName(result.names, sp.name);
        return result;
    }

    // The arcs from the end back to the start, then the geometry forwards.
    std::vector<uint32_t> arcs;
    uint32_t u = bestJunction;
    while (m_pred[u] != kLeftByTo && m_pred[u] != kLeftByFrom) {
        const uint32_t arc = m_pred[u];
        arcs.push_back(arc);
        const StreetPiece& piece = m_net.pieces[arc >> 1];
        u = (arc & 1) ? piece.to : piece.from;
    }
    std::reverse(arcs.begin(), arcs.end());
    const uint32_t startEnd = m_net.pointEnd(start.piece);
    Append(result.points, start.point);
    if (m_pred[u] == kLeftByTo) {
        for (uint32_t k = start.segment + 1; k < startEnd; ++k)
            Append(result.points, m_net.points[k]);
        if (start.toTo > 0)
            AppendName(result.names, sp.name);
    } else {
        for (uint32_t k = start.segment + 1; k-- > sp.firstPoint;)
            Append(result.points, m_net.points[k]);
        if (start.toFrom > 0)
            AppendName(result.names, sp.name);
    }
    for (const uint32_t arc : arcs) {
        const uint32_t piece = arc >> 1;
        const uint32_t first = m_net.pieces[piece].firstPoint, last = m_net.pointEnd(piece);
        if (arc & 1)
            for (uint32_t k = last; k-- > first;)
                Append(result.points, m_net.points[k]);
        else
            for (uint32_t k = first; k < last; ++k)
                Append(result.points, m_net.points[k]);
        AppendName(result.names, m_net.pieces[piece].name);
    }
    const uint32_t endEnd = m_net.pointEnd(end.piece);
    const bool enteredByFrom =
        bestJunction == ep.from && byFrom && m_dist[bestJunction] + end.toFrom == best;
    if (enteredByFrom) {
        for (uint32_t k = ep.firstPoint; k <= end.segment; ++k)
            Append(result.points, m_net.points[k]);
        if (end.toFrom > 0)
            AppendName(result.names, ep.name);
    } else {
        for (uint32_t k = endEnd; k-- > end.segment + 1;)
            Append(result.points, m_net.points[k]);
        if (end.toTo > 0)
            AppendName(result.names, ep.name);
    }
    Append(result.points, end.point);
    return result;
}
