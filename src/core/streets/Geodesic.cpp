/*
 * Measures through a function pointer taken from the street measures at the first successful load
 * and kept, so later calls skip the loading. A failed load is not kept: the next call tries again.
 */
#include "streets/Geodesic.h"

#include "streets/OsmModule.h"

#include <atomic>
#include <cmath>

namespace
{

using Geodesic = double (*)(double, double, double, double);
std::atomic<Geodesic> gGeodesic{nullptr};

} // namespace

double GeodesicDistance(double lon1, double lat1, double lon2, double lat2)
{
    Geodesic g = gGeodesic.load(std::memory_order_relaxed);
    if (!g) {
        QString problem;
        const StreetMath* math = LoadStreetMath(problem);
        if (!math)
            return std::nan("");
        g = math->geodesic;
        gGeodesic.store(g, std::memory_order_relaxed);
    }
    return g(lon1, lat1, lon2, lat2);
}
