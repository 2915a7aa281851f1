#include "streets/Geodesic.h"

#include <geodesic.h>

namespace
{

const geod_geodesic& Wgs84()
{
    static const geod_geodesic g = [] {
        geod_geodesic made{};
        geod_init(&made, 6378137.0, 1 / 298.257223563);
        return made;
    }();
    return g;
}

} // namespace

double GeodesicDistance(double lon1, double lat1, double lon2, double lat2)
{
    double s = 0;
    geod_inverse(&Wgs84(), lat1, lon1, lat2, lon2, &s, nullptr, nullptr);
    return s;
}
