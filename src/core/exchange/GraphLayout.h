#pragma once

#include "model/Result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// Positions for a graph whose file gives none, computed by a layout library (Graphviz's sfdp by
// default, a multilevel force-directed method; igraph's methods by name; see the README for how
// the default was chosen) and fitted into a window. Each connected component is laid out alone,
// its nodes moved onto a lattice of points kLayoutSpacing apart, and the components packed side
// by side in rows, whatever library placed them.

struct LayoutPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const LayoutPoint&, const LayoutPoint&) = default;
};

// The rectangle positions are fitted into, in drawing units. A window that may grow is widened,
// keeping its proportions and staying within the drawing's range, until the nodes fit into it
// kLayoutSpacing apart; one that may not (a window the user named) takes the layout scaled down
// if need be, and nodes may then share a point.
struct LayoutWindow {
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;
    bool mayGrow = false;
};

// The least distance between two laid-out nodes in a window that holds them at full size: above
// the overlap rule's 12.5 units (two node circles of radius 5 and a half radius between) also
// once the positions are rounded to whole numbers.
inline constexpr double kLayoutSpacing = 15;

struct GraphLayoutInput {
    int nodeCount = 0;
    // Pairs of node indices, 0 .. nodeCount - 1; their order does not matter. Self-loops and
    // repeated pairs are allowed; a pair naming no node is left out.
    std::vector<std::pair<int, int>> edges;
    // Empty, or one entry per node: the position a node should keep where the file gave one.
    std::vector<std::optional<LayoutPoint>> fixed;
};

struct GraphLayoutResult {
    // One per node, inside the window; empty when status is not ok.
    std::vector<LayoutPoint> positions;
    // The window the positions are inside: the one given, or the one it grew to.
    LayoutWindow window;
    // Names the library and method that placed the nodes, for the import note.
    QString algorithm;
    // False when fixed positions were given but the layout could not keep them: then every
    // node was laid out and the caller tells the user so.
    bool fixedKept = true;
    // Ok, or why there are no positions, in an English sentence: the library failed
    // (BadInput), the module of the method is missing (MissingModule), or the method cannot
    // take a component that large (Refused).
    Result status;
};

// The layout methods LayOutGraph offers, as an import names them, the default first: "sfdp",
// then igraph's "fr" (Fruchterman-Reingold), "kk" (Kamada-Kawai) and "drl" (DrL).
QStringList LayoutNames();

// Lays the graph out by the named method (one of LayoutNames, in any case; empty: the default)
// and fits the positions into the window, keeping the shape. The same input gives the same
// positions, bit for bit, in every run: the seeds are fixed and each library runs on one
// thread. Calls from several threads are serialised (the libraries keep global state).
GraphLayoutResult LayOutGraph(const GraphLayoutInput& input, const LayoutWindow& window,
                              const QString& method = {});

// Scales the points by one factor for both axes and centres them, so that they fill the window
// along one axis at least. A single point, or points that all coincide, go to the centre.
void FitIntoWindow(std::vector<LayoutPoint>& points, const LayoutWindow& window);

// How many pairs of points lie closer than distance to each other (the overlap rule uses 12.5),
// found through a grid of buckets distance wide, so it costs about the number of points.
int64_t CountClosePairs(const std::vector<LayoutPoint>& points, double distance);
