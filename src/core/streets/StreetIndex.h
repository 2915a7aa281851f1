#pragma once

#include "streets/StreetNetwork.h"

#include <optional>
#include <vector>

// Where a position meets the network: the nearest point of the nearest segment, which splits
// that segment's piece in two for one search.
struct StreetSnap {
    uint32_t piece = 0;
    uint32_t segment = 0; // the point the segment starts at, into the network's points
    StreetPoint point;    // on the segment
    double distance = 0;  // from the position to point
    double toFrom = 0;    // along the piece from point back to its from junction
    double toTo = 0;      // and on to its to junction
    bool atFrom = false;  // point is the from junction itself
    bool atTo = false;
};

// A grid of the network's segments for finding the nearest one to a position. Read-only once
// made, so any number of threads may ask at once. For a few positions the grid costs more than
// it saves: without it, each snap is one pass over the segments, measuring only those whose
// box lies near enough.
class StreetIndex
{
public:
    explicit StreetIndex(const StreetNetwork& net, bool grid = true);
    // The snap of position, or nothing when every segment is farther than maxDistance (metres on
    // a geographic network, its units otherwise).
    std::optional<StreetSnap> snap(const StreetPoint& position, double maxDistance) const;

private:
    const StreetNetwork& m_net;
    double m_minX = 0, m_minY = 0, m_cellW = 1, m_cellH = 1;
    double m_maxX = 0, m_maxY = 0; // the points' extent
    int64_t m_columns = 1, m_rows = 1;
    double m_metresX = 1, m_metresY = 1; // the least length a unit of x and of y can stand for
    std::vector<uint32_t> m_cellStart;
    std::vector<uint32_t> m_entries; // segments by the point they start at
    std::vector<uint32_t> m_pieceOfSegment;

    int64_t column(double x) const;
    int64_t row(double y) const;
    std::optional<StreetSnap> snapByPass(const StreetPoint& q, double maxDistance) const;
    StreetSnap made(uint32_t pieceId, uint32_t segment, const StreetPoint& point,
                    double distance) const;
};
