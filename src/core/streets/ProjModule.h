#pragma once

#include "loader/ModuleLoader.h"

#include <QString>

// The proj module (src/modules/proj): PROJ behind the geodesic lengths of street networks and
// the conversions of their positions between coordinate systems.
struct ProjTransform; // the module's own

struct ProjModuleTable : ModuleHeader {
    // Metres on the WGS 84 ellipsoid between two points in degrees (geod_inverse).
    double (*geodesicDistance)(double lon1, double lat1, double lon2, double lat2);
    // A conversion from one system to another ("EPSG:32633", "+proj=..."), x east and y north
    // in both whatever their own axis order; nullptr when PROJ cannot make it.
    ProjTransform* (*openTransform)(const char* from, const char* to);
    // false when the position has no finite image.
    bool (*transform)(const ProjTransform* t, double& x, double& y);
    void (*closeTransform)(ProjTransform* t);
};

inline constexpr ModuleSpec kProjModule{
    "proj", "measures streets on the ellipsoid and converts positions between coordinate systems",
    "PROJ", "Debian package libproj25", 1};

// The table, loaded by the first call; nullptr, with problem set, when the module is missing.
const ProjModuleTable* ProjModule(QString& problem);
