#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A road or pipe layer turned into a network the way GIS network tools build one: a node at
// every line end and at every vertex that two or more lines share (the lines split there),
// node points closer than the snap distance joined into one node. Pure geometry: the layer's
// reading and its coordinate system stay with the caller.

struct GisPoint {
    double x = 0;
    double y = 0;
};

// Which ways a line may be travelled: both, along its vertices, or against them.
enum class GisDirection { Both, Forward, Backward };

struct GisPolyline {
    std::vector<GisPoint> points;
    GisDirection direction = GisDirection::Both;
    std::optional<double> length; // the layer's own length of the whole line, when it gives one
    QString text;                 // what the lines made of it carry after their length
};

// An ellipsoid for geodesic lengths on a geographic coordinate system: semi-major axis in
// metres and flattening. Points are then x longitude, y latitude, in degrees.
struct GisEllipsoid {
    double a = 0;
    double f = 0;
};

struct GisNetworkOptions {
    double snap = 0; // node points within this distance (coordinate units) become one
    std::optional<GisEllipsoid> geodesic;
    // The plane snap distances are measured on (a projection of longitude and latitude in
    // metres); the coordinates themselves when empty.
    std::function<GisPoint(const GisPoint&)> plane;
};

struct GisSegment {
    int from = 0; // node indices, 0-based
    int to = 0;
    double length = 0;
    GisDirection direction = GisDirection::Both;
    int polyline = 0; // the polyline it is part of
};

struct GisNetwork {
    std::vector<GisPoint> nodes;
    std::vector<GisSegment> segments;
    int loopsLeftOut = 0;  // pieces that begin and end at one node (a ring with no other node)
    int shortLeftOut = 0;  // pieces whose two ends the snap distance joined
    int parallelSplit = 0; // pieces split at a vertex of their own to stay apart from another
                           // piece between the same two nodes
};

// The network over the polylines, nodes in the order the lines first reach them, segments in
// line order. A second piece between the same two nodes is split at its middle vertex, so
// that the drawing keeps both (a drawing has one line per pair and way); one without an
// interior vertex stays as it is.
GisNetwork BuildGisNetwork(const std::vector<GisPolyline>& lines, const GisNetworkOptions& options);

// Length between two points: planar, or geodesic in metres on the ellipsoid.
double GisDistance(const GisPoint& a, const GisPoint& b,
                   const std::optional<GisEllipsoid>& geodesic);
