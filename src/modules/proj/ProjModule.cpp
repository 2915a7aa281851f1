// PROJ behind the table of streets/ProjModule.h.
#include "streets/ProjModule.h"

#include <geodesic.h>
#include <proj.h>

#include <cmath>

// Owns both pointers; CloseTransform() releases them, as the struct has no destructor.
struct ProjTransform {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
};

namespace
{

double GeodesicDistance(double lon1, double lat1, double lon2, double lat2)
{
    static const geod_geodesic wgs84 = [] {
        geod_geodesic made{};
        geod_init(&made, 6378137.0, 1 / 298.257223563);
        return made;
    }();
    double s = 0;
    // Latitude goes first here, though the parameters have longitude first. The null pointers
    // leave out the two azimuths.
    geod_inverse(&wgs84, lat1, lon1, lat2, lon2, &s, nullptr, nullptr);
    return s;
}

// t must not be null, but its members may be, as after a failed open. The transform is destroyed
// before the context it belongs to.
void CloseTransform(ProjTransform* t)
{
    if (t->transform)
        proj_destroy(t->transform);
    if (t->context)
        proj_context_destroy(t->context);
    delete t;
}

ProjTransform* OpenTransform(const char* from, const char* to)
{
    auto* t = new ProjTransform;
    t->context = proj_context_create();
    proj_log_level(t->context, PJ_LOG_NONE);
    if (PJ* raw = proj_create_crs_to_crs(t->context, from, to, nullptr)) {
        // Gives x as longitude or easting whatever order the system defines, in a new object, so
        // raw is destroyed too.
        t->transform = proj_normalize_for_visualization(t->context, raw);
        proj_destroy(raw);
    }
    if (!t->transform) {
        CloseTransform(t);
        return nullptr;
    }
    return t;
}

bool Transform(const ProjTransform* t, double& x, double& y)
{
    // The const covers only the struct: PROJ changes state inside the PJ, so two threads must not
    // share one.
    const PJ_COORD c = proj_trans(t->transform, PJ_FWD, proj_coord(x, y, 0, 0));
    // A failed point comes back infinite; x and y are then left as they were.
    if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y))
        return false;
    x = c.xy.x;
    y = c.xy.y;
    return true;
}

} // namespace

VECTRANA_MODULE_ENTRY
{
    static const ProjModuleTable table{{kProjModule.version, VECTRANA_BUILD_KEY},
                                       &GeodesicDistance,
                                       &OpenTransform,
                                       &Transform,
                                       &CloseTransform};
    return version == kProjModule.version ? &table : nullptr;
}
