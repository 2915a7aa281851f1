/*
 * Measures distances and converts coordinates with PROJ, offered as one static table of plain
 * function pointers. A transform passes through it as void*: it is opened, applied point by point
 * and closed by whoever opened it.
 */
#include "osm/OsmMath.h"

#include <geodesic.h>
#include <proj.h>

#include <cmath>

namespace
{

double Geodesic(double lon1, double lat1, double lon2, double lat2)
{
    static const geod_geodesic g = [] {
        geod_geodesic made{};
        geod_init(&made, 6378137.0, 1 / 298.257223563);
        return made;
    }();
    double s = 0;
    // geod_inverse takes latitude first, this function longitude first. The semi-axis is in
    // metres, so the distance is too.
    geod_inverse(&g, lat1, lon1, lat2, lon2, &s, nullptr, nullptr);
    return s;
}

struct Transform {
    PJ_CONTEXT* context = nullptr;
    PJ* pj = nullptr;
};

void CloseTransform(void* t)
{
    auto* transform = static_cast<Transform*>(t);
    if (!transform)
        return;
    // The PJ goes before the context it was made in. Either may still be null when OpenTransform()
    // gives up halfway.
    if (transform->pj)
        proj_destroy(transform->pj);
    if (transform->context)
        proj_context_destroy(transform->context);
    delete transform;
}

void* OpenTransform(const char* from, const char* to)
{
    auto* t = new Transform;
    t->context = proj_context_create();
    proj_log_level(t->context, PJ_LOG_NONE);
    PJ* raw = proj_create_crs_to_crs(t->context, from, to, nullptr);
    if (raw) {
        // Makes x the longitude or easting whatever axis order the system defines. The result is a
        // new object, so raw is destroyed as well.
        t->pj = proj_normalize_for_visualization(t->context, raw);
        proj_destroy(raw);
    }
    if (!t->pj) {
        CloseTransform(t);
        return nullptr;
    }
    return t;
}

bool Apply(void* t, double* x, double* y)
{
    const PJ_COORD c = proj_trans(static_cast<Transform*>(t)->pj, PJ_FWD, proj_coord(*x, *y, 0, 0));
    // PROJ marks a failed point with infinite coordinates; x and y then keep their old values.
    if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y))
        return false;
    *x = c.xy.x;
    *y = c.xy.y;
    return true;
}

} // namespace

const StreetMath& OsmStreetMath()
{
    static const StreetMath math{&Geodesic, &OpenTransform, &Apply, &CloseTransform};
    return math;
}
