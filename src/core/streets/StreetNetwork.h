#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// A street network of any size, held apart from drawings and their caps: junctions, and the
// street pieces between them with their whole geometry. Ids are 32-bit.
//
// A piece runs from one junction to the next along its street's vertices. It may be travelled
// both ways, only along its vertices, or only against them. Its length is the sum of the
// lengths of its vertex-to-vertex segments: geodesic metres on WGS 84 when the network is
// geographic (x longitude, y latitude, in degrees), plane lengths in its units otherwise.

enum class StreetDirection : uint8_t { Both, Forward, Backward };

struct StreetPoint {
    double x = 0;
    double y = 0;
};

struct StreetPiece {
    uint32_t from = 0; // junctions
    uint32_t to = 0;
    uint32_t firstPoint = 0; // into points; the piece's vertices run to the next piece's first
    uint32_t name = 0;       // into names; 0 is the empty name
    // Negative until measured: searches that share a network measure the pieces they reach on
    // first use (StreetNetwork::length), so it may change in a network otherwise read-only.
    mutable double length = 0;
    StreetDirection direction = StreetDirection::Both;
};

struct StreetNetwork {
    bool geographic = true;
    uint32_t junctionCount = 0;
    std::vector<StreetPoint> points;
    std::vector<StreetPiece> pieces;
    std::vector<QString> names{QString()};

    // Out arcs of each junction, in one array: arcs[arcStart[j] .. arcStart[j + 1]). An arc
    // names its piece and whether it runs against the piece's vertices.
    std::vector<uint32_t> arcStart;
    std::vector<uint32_t> arcs; // piece << 1 | reversed

    // With BoundStreetPieces: the arcs into each junction, inArcs[inArcStart[j] ..
    // inArcStart[j + 1]), as arcStart and arcs give those out of it, each with the junction it
    // comes from and a lower bound of its piece's length, cheap to have for every piece where
    // the length itself is not; empty otherwise.
    struct InArc {
        double lower;
        uint32_t tail;
        uint32_t piece;
    };
    std::vector<uint32_t> inArcStart;
    std::vector<InArc> inArcs;

    uint32_t pointEnd(uint32_t piece) const
    {
        return piece + 1 < pieces.size() ? pieces[piece + 1].firstPoint : uint32_t(points.size());
    }
    uint64_t segmentCount() const { return points.size() - pieces.size(); }
    bool allows(uint32_t piece, bool reversed) const
    {
        const StreetDirection d = pieces[piece].direction;
        return d == StreetDirection::Both ||
               (reversed ? d == StreetDirection::Backward : d == StreetDirection::Forward);
    }
    double distance(const StreetPoint& a, const StreetPoint& b) const;
    // The piece's length, measured now if it was not yet (safe from any number of threads).
    double length(uint32_t piece) const;
};

// Gathers streets as ordered vertices with node ids (a vertex that two streets share, or that
// one street passes twice, has one id) and makes the network: a junction at every vertex used
// twice or more and at every street's two ends, each street cut into pieces there.
class StreetBuilder
{
public:
    explicit StreetBuilder(bool geographic = true) : m_geographic(geographic) {}

    // One street; ids and points are parallel. Streets of fewer than two vertices are left out.
    void addStreet(const int64_t* ids, const StreetPoint* points, size_t count,
                   StreetDirection direction, const QString& name);
    size_t streetCount() const { return m_streets.size(); }
    uint64_t segmentCount() const { return m_vertices.size() - m_streets.size(); }

    // Builds the network and empties the builder. Lengths are measured on threads (at most
    // the count given, at least 1), or left unmeasured (negative) when measure is false, for
    // MeasureStreetPieces or StreetNetwork::length.
    StreetNetwork build(int threads = 1, bool measure = true);

private:
    struct Vertex {
        int64_t id;
        StreetPoint point;
    };
    struct Street {
        uint32_t first;
        uint32_t name;
        StreetDirection direction;
    };
    bool m_geographic;
    std::vector<Vertex> m_vertices;
    std::vector<Street> m_streets;
    std::vector<QString> m_names{QString()};
    QHash<QString, uint32_t> m_nameIndex;
};

// The length of every piece, on threads: a caller may do other work on the network meanwhile
// (build its StreetIndex, which reads no length).
void MeasureStreetPieces(StreetNetwork& net, int threads);

// A lower bound of every piece's length on a geographic network, on threads: the straight
// chords through the Earth between its vertices, which no path on the surface can beat, less
// what rounding and the geodesic's own error may take, at a fraction of the geodesic's cost.
void BoundStreetPieces(StreetNetwork& net, int threads);
