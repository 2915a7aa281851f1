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

    bool reach(uint32_t junction, double d, uint32_t pred);
    double along(const StreetSnap& a, const StreetSnap& b) const;
};
