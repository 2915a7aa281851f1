/*
 * Finds the point of a street network nearest to a position. The constructor sorts the segments
 * into a grid of cells, stored as one flat list with a start offset for each cell. A search either
 * widens ring by ring from the position's cell or, when the grid has no entries, goes once over
 * the pieces; both skip what a lower bound on distance rules out. Either way the winning segment
 * goes to one last step that measures along its piece to both ends. The network is held by
 * reference, so it must outlive the index and keep its points and pieces unchanged.
 */
#include "streets/StreetIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{

constexpr double kMetresPerDegree = 6378137.0 * std::numbers::pi / 180; // along the equator
constexpr double kMeridianMetresPerDegree = 110574.0; // the least a degree of latitude spans

// The point of segment a-b nearest to q, measured in a plane tangent at q (metres per degree
// of longitude shrink with the latitude): an end itself where it is nearest.
StreetPoint NearestPoint(const StreetPoint& q, const StreetPoint& a, const StreetPoint& b,
                         double xScale)
{
    const double ax = (a.x - q.x) * xScale, ay = a.y - q.y;
    const double dx = (b.x - a.x) * xScale, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // With q as origin, this is the projection onto the segment. For q (0, 0), a (-1, 1), b (3, 1)
    // and scale 1, it gives 4 / 16 = 0.25, the point (0, 1). A segment of no length would divide
    // by zero, so it takes t = 0.
    const double t = len2 <= 0 ? 0 : std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0);
    // The ends are returned as stored, not computed, because made() compares them exactly to set
    // atFrom and atTo.
    return t <= 0 ? a : t >= 1 ? b : StreetPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

} // namespace

StreetIndex::StreetIndex(const StreetNetwork& net, bool grid) : m_net(net)
{
    const uint64_t segments = net.segmentCount();
    // Leaving here keeps m_entries empty, which is what sends snap() to snapByPass().
    if (!grid || net.points.empty() || segments == 0)
        return;
    double minX = net.points[0].x, maxX = minX, minY = net.points[0].y, maxY = minY;
    for (const StreetPoint& p : net.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Cells of about two segments' room each, square on the ground.
    double squash = 1;
    if (net.geographic) {
        const double maxLat = std::min(89.0, std::max(std::abs(minY), std::abs(maxY)));
        // A degree of longitude counted in degrees of latitude, at the middle of the extent. At 60
        // degrees it is 0.5, so cells become twice as wide in degrees as they are high.
        squash = std::max(0.01, std::cos((minY + maxY) / 2 * std::numbers::pi / 180));
        m_metresX = kMetresPerDegree * std::max(0.01, std::cos(maxLat * std::numbers::pi / 180));
        m_metresY = kMeridianMetresPerDegree;
    }
    const double groundW = (maxX - minX) * squash, groundH = maxY - minY;
    // On a plane extent of 1000 by 500 with 100 segments, the side is sqrt(500000 / 100 * 2) =
    // 100, giving 11 columns and 6 rows.
    double side = std::sqrt(std::max(groundW * groundH, 0.0) / double(segments) * 2);
    // Points all on one horizontal or vertical line span no area, so the longer extent is divided
    // up instead.
    if (!(side > 0))
        side = std::max({groundW, groundH, 1e-9}) / std::sqrt(double(segments));
    if (!(side > 0))
        side = 1e-9;
    m_cellH = side;
    m_cellW = side / squash;
    m_minX = minX;
    m_maxX = maxX;
    m_maxY = maxY;
    m_minY = minY;
    m_columns = std::clamp<int64_t>(int64_t((maxX - minX) / m_cellW) + 1, 1, 1 << 14);
    m_rows = std::clamp<int64_t>(int64_t((maxY - minY) / m_cellH) + 1, 1, 1 << 14);
    // Where the clamp cut the number of columns or rows, the cells grow until they cover the
    // extent again: 20000 columns' width held to 16384 makes each about 1.22 times as wide.
    m_cellW = std::max(m_cellW, (maxX - minX) / double(m_columns) * (1 + 1e-9));
    m_cellH = std::max(m_cellH, (maxY - minY) / double(m_rows) * (1 + 1e-9));

    // A segment is known by the point it starts at. The last point of a piece starts none and
    // keeps UINT32_MAX, so no false segment joins one piece to the next in the shared list of
    // points.
    m_pieceOfSegment.assign(net.points.size(), UINT32_MAX);
    for (uint32_t p = 0; p < net.pieces.size(); ++p)
        for (uint32_t k = net.pieces[p].firstPoint, end = net.pointEnd(p); k + 1 < end; ++k)
            m_pieceOfSegment[k] = p;

    // A long segment is laid into the cells of short stretches of itself, not the whole box
    // around it, which for a long diagonal would be a square of cells.
    const auto forEachCell = [&](uint32_t k, auto&& visit) {
        const StreetPoint& a = net.points[k];
        const StreetPoint& b = net.points[k + 1];
        const double spanCells =
            std::max(std::abs(b.x - a.x) / m_cellW, std::abs(b.y - a.y) / m_cellH);
        // A segment spanning 3.4 cells is cut into 4 stretches of at most 0.85 of a cell along
        // each axis, so each stretch touches no more than two columns and two rows.
        const int steps = int(std::min(spanCells, 1e6)) + 1;
        int64_t lastC = -1, lastR = -1;
        for (int s = 0; s < steps; ++s) {
            const double t0 = double(s) / steps, t1 = double(s + 1) / steps;
            const double x0 = a.x + (b.x - a.x) * t0, x1 = a.x + (b.x - a.x) * t1;
            const double y0 = a.y + (b.y - a.y) * t0, y1 = a.y + (b.y - a.y) * t1;
            const int64_t c0 = column(std::min(x0, x1)), c1 = column(std::max(x0, x1));
            const int64_t r0 = row(std::min(y0, y1)), r1 = row(std::max(y0, y1));
            for (int64_t r = r0; r <= r1; ++r)
                for (int64_t c = c0; c <= c1; ++c) {
                    // Skips the corner cell the previous stretch ended its box with. Other cells
                    // may still be visited twice; a repeated entry costs one more measurement and
                    // cannot change the nearest segment.
                    if (c == lastC && r == lastR)
                        continue;
                    visit(size_t(r * m_columns + c));
                }
            lastC = c1;
            lastR = r1;
        }
    };
    const size_t cells = size_t(m_columns * m_rows);
    // Counts go one slot past their cell, so that the running sum turns them into starts: counts
    // 2, 0, 3 become 0, 2, 2, 5, and cell c owns the entries from slot c up to slot c + 1.
    m_cellStart.assign(cells + 1, 0);
    for (uint32_t k = 0; k + 1 < net.points.size(); ++k)
        if (m_pieceOfSegment[k] != UINT32_MAX)
            forEachCell(k, [&](size_t cell) { ++m_cellStart[cell + 1]; });
    for (size_t c = 1; c <= cells; ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_entries.resize(m_cellStart.back());
    std::vector<uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
    // This pass must visit exactly the cells the counting pass did, or entries would spill into a
    // neighbour's range.
    for (uint32_t k = 0; k + 1 < net.points.size(); ++k)
        if (m_pieceOfSegment[k] != UINT32_MAX)
            forEachCell(k, [&](size_t cell) { m_entries[next[cell]++] = k; });
}

int64_t StreetIndex::column(double x) const
{
    // Positions outside the extent fall into the nearest edge column, and a point on the far edge
    // into the last one.
    return std::clamp<int64_t>(int64_t(std::floor((x - m_minX) / m_cellW)), 0, m_columns - 1);
}

int64_t StreetIndex::row(double y) const
{
    return std::clamp<int64_t>(int64_t(std::floor((y - m_minY) / m_cellH)), 0, m_rows - 1);
}

std::optional<StreetSnap> StreetIndex::snapByPass(const StreetPoint& q, double maxDistance) const
{
    const double xScale =
        m_net.geographic ? std::max(1e-6, std::cos(q.y * std::numbers::pi / 180)) : 1.0;
    // The gap from the position to a segment's box, in degrees, bounds its distance from
    // below at the least metres a degree stands for between them: a degree of latitude
    // everywhere, of longitude at the highest latitude of the two (segments reaching past 89
    // degrees are always measured).
    const double metresY = m_net.geographic ? kMeridianMetresPerDegree : 1.0;
    bool found = false;
    // Starting at the limit lets the box tests drop segments beyond it before anything has been
    // found.
    double best = maxDistance;
    uint32_t bestSegment = 0, bestPiece = 0;
    StreetPoint bestPoint;
    for (uint32_t p = 0; p < m_net.pieces.size(); ++p) {
        const uint32_t end = m_net.pointEnd(p);
        for (uint32_t k = m_net.pieces[p].firstPoint; k + 1 < end; ++k) {
            const StreetPoint& a = m_net.points[k];
            const StreetPoint& b = m_net.points[k + 1];
            const double gapX = std::max({0.0, std::min(a.x, b.x) - q.x, q.x - std::max(a.x, b.x)});
            const double gapY = std::max({0.0, std::min(a.y, b.y) - q.y, q.y - std::max(a.y, b.y)});
            // The one percent given up keeps borderline segments in: with best at 100 m, a gap of
            // 100.07 m counts as 99.07 m and is still measured.
            if (gapY * metresY * 0.99 > best)
                continue;
            if (gapX > 0) {
                double metresX = 1;
                if (m_net.geographic) {
                    const double far = std::max({std::abs(a.y), std::abs(b.y), std::abs(q.y)});
                    metresX =
                        far >= 89 ? 0 : kMetresPerDegree * std::cos(far * std::numbers::pi / 180);
                }
                if (gapX * metresX * 0.99 > best)
                    continue;
            }
            const StreetPoint foot = NearestPoint(q, a, b, xScale);
            const double d = m_net.distance(q, foot);
            // The test on found admits a segment lying exactly at maxDistance, which d < best
            // alone would refuse. On a tie the segment met first stays.
            if (d <= maxDistance && (!found || d < best)) {
                found = true;
                best = d;
                bestSegment = k;
                bestPiece = p;
                bestPoint = foot;
            }
        }
    }
    if (!found)
        return std::nullopt;
    return made(bestPiece, bestSegment, bestPoint, best);
}

std::optional<StreetSnap> StreetIndex::snap(const StreetPoint& q, double maxDistance) const
{
    // NaN or infinity has no cell: converting it to an integer in column() or row() would be
    // undefined.
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        return std::nullopt;
    if (m_entries.empty())
        return snapByPass(q, maxDistance);
    const double xScale =
        m_net.geographic ? std::max(1e-6, std::cos(q.y * std::numbers::pi / 180)) : 1.0;
    // A position away from the whole network is as far at least as from its extent: past the
    // limit, no ring of cells need be looked at.
    const double outX = std::max({0.0, m_minX - q.x, q.x - m_maxX});
    const double outY = std::max({0.0, m_minY - q.y, q.y - m_maxY});
    // The larger of the two gaps is taken, as the distance is no less than either. On a plane,
    // gaps of 30 and 40 give 40 where the true distance is 50, so a limit of 45 is left for the
    // rings to settle.
    double outside = outY * m_metresY;
    if (m_net.geographic) {
        const double lat =
            std::min(89.0, std::max(std::abs(q.y), std::max(std::abs(m_minY), std::abs(m_maxY))));
        outside = std::max(outside, outX * kMetresPerDegree *
                                        std::max(0.01, std::cos(lat * std::numbers::pi / 180)));
    } else {
        outside = std::max(outside, outX * m_metresX);
    }
    if (outside * 0.99 > maxDistance)
        return std::nullopt;
    const int64_t qc = column(q.x), qr = row(q.y);
    double best = std::numeric_limits<double>::infinity();
    uint32_t bestSegment = 0;
    StreetPoint bestPoint;
    const auto visitCell = [&](int64_t c, int64_t r) {
        const size_t cell = size_t(r * m_columns + c);
        for (uint32_t e = m_cellStart[cell]; e < m_cellStart[cell + 1]; ++e) {
            const uint32_t k = m_entries[e];
            const StreetPoint& a = m_net.points[k];
            const StreetPoint& b = m_net.points[k + 1];
            const StreetPoint foot = NearestPoint(q, a, b, xScale);
            const double d = m_net.distance(q, foot);
            // Segments meeting at a junction often tie. Preferring the lower number makes the
            // answer independent of the order in which cells are visited.
            if (d < best || (d == best && k < bestSegment)) {
                best = d;
                bestSegment = k;
                bestPoint = foot;
            }
        }
    };
    // Rings of cells around the position's cell, until no cell left can hold a nearer point.
    const int64_t maxRing = std::max(m_columns, m_rows);
    for (int64_t ring = 0; ring <= maxRing; ++ring) {
        if (ring > 0) {
            // Everything not yet seen lies outside the block of rings 0 .. ring - 1.
            const double blockMinX = m_minX + double(qc - ring + 1) * m_cellW;
            const double blockMaxX = m_minX + double(qc + ring) * m_cellW;
            const double blockMinY = m_minY + double(qr - ring + 1) * m_cellH;
            const double blockMaxY = m_minY + double(qr + ring) * m_cellH;
            // A position outside the block gets a gap of 0, so the search goes on until the block
            // has grown around it.
            const double gapX = std::max(0.0, std::min(q.x - blockMinX, blockMaxX - q.x));
            const double gapY = std::max(0.0, std::min(q.y - blockMinY, blockMaxY - q.y));
            // Unseen cells may lie beyond any side of the block, so the nearest side sets the
            // bound.
            const double bound = std::min(gapX * m_metresX, gapY * m_metresY) * 0.99;
            if (bound > best || bound > maxDistance)
                break;
        }
        for (int64_t r = qr - ring; r <= qr + ring; ++r) {
            if (r < 0 || r >= m_rows)
                continue;
            const bool edgeRow = r == qr - ring || r == qr + ring;
            // The top and bottom rows are walked whole, the rows between only at their two ends.
            // Ring 2 thus visits 5 + 5 + 3 * 2 = 16 cells, fewer where it leaves the grid.
            for (int64_t c = qc - ring; c <= qc + ring; c += edgeRow ? 1 : 2 * ring) {
                if (c >= 0 && c < m_columns)
                    visitCell(c, r);
                if (ring == 0)
                    break;
            }
        }
    }
    // The rings look for the nearest segment starting from infinity, so the limit has to be
    // applied to the result here.
    if (!(best <= maxDistance))
        return std::nullopt;
    return made(m_pieceOfSegment[bestSegment], bestSegment, bestPoint, best);
}

StreetSnap StreetIndex::made(uint32_t pieceId, uint32_t bestSegment, const StreetPoint& bestPoint,
                             double distance) const
{
    StreetSnap s;
    s.piece = pieceId;
    s.segment = bestSegment;
    s.point = bestPoint;
    s.distance = distance;
    const StreetPiece& piece = m_net.pieces[s.piece];
    const uint32_t end = m_net.pointEnd(s.piece);
    // For a piece with points 10 to 13 snapped on segment 11, toFrom is 10-11 plus 11 to the snap,
    // and toTo is the snap to 12 plus 12-13.
    for (uint32_t k = piece.firstPoint; k < bestSegment; ++k)
        s.toFrom += m_net.distance(m_net.points[k], m_net.points[k + 1]);
    s.toFrom += m_net.distance(m_net.points[bestSegment], bestPoint);
    s.toTo = m_net.distance(bestPoint, m_net.points[bestSegment + 1]);
    for (uint32_t k = bestSegment + 1; k + 1 < end; ++k)
        s.toTo += m_net.distance(m_net.points[k], m_net.points[k + 1]);
    const StreetPoint& first = m_net.points[piece.firstPoint];
    const StreetPoint& last = m_net.points[end - 1];
    // Both flags hold when the piece's first and last points coincide and the snap falls there.
    s.atFrom = bestPoint.x == first.x && bestPoint.y == first.y;
    s.atTo = bestPoint.x == last.x && bestPoint.y == last.y;
    return s;
}
