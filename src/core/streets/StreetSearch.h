#pragma once

#include "streets/StreetIndex.h"
#include "streets/StreetNetwork.h"

#include <vector>

// A route from one snap point to another: its length, the street geometry from the one to the
// other through every vertex in between, and the names of the streets passed, a name once for
// each run of pieces that bear it (unnamed pieces give none).
struct StreetRoute {
    bool found = false;
    double length = 0;
    std::vector<StreetPoint> points;
    std::vector<uint32_t> names; // into the network's names
};

// The exact shortest route: Dijkstra from the start's split piece, stopped as soon as no
// junction left in the heap can lead to a shorter route. Each thread keeps its own search; its
// scratch is as large as the network and is reset only where the last search went.
//
// On a network with lower bounds (BoundStreetPieces) the search is A*: first Dijkstra backwards
// from the end over the bounds, which gives every junction a lower bound of its way to the
// end, then the search itself, ordered by length so far plus that bound. The bounds lie within
// micrometres of the lengths, so the search keeps to the streets of the shortest route and
// those nearly as short, and measures only the pieces it reaches there.
class StreetSearch
{
public:
    explicit StreetSearch(const StreetNetwork& net);
    StreetRoute route(const StreetSnap& start, const StreetSnap& end);

private:
    const StreetNetwork& m_net;
    std::vector<double> m_dist;
    std::vector<uint32_t> m_pred; // the arc the junction was reached by, or a source mark
    std::vector<uint32_t> m_seen; // the search that last set the junction's entries
    uint32_t m_search = 0;
    std::vector<std::pair<double, uint32_t>> m_heap;
    // The backward pass: its distances, the search that reached and that settled each junction,
    // and the bound of every junction it did not settle.
    struct ToEnd {
        double length = 0;
        uint32_t seen = 0;
        uint32_t done = 0;
    };
    std::vector<ToEnd> m_toEnd;
    double m_toEndRest = 0;

    bool reach(uint32_t junction, double d, uint32_t pred);
    double bound(uint32_t junction) const;
    void boundToEnd(const StreetSnap& start, const StreetSnap& end);
    double along(const StreetSnap& a, const StreetSnap& b) const;
};
