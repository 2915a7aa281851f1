#pragma once

#include "loader/ModuleLoader.h"
#include "streets/StreetFiles.h"

// The osm module (src/modules/osm): libosmium reading OpenStreetMap files into streets, and
// PROJ's geodesic lengths and transforms that every street network measures with, so that a
// command that reads no streets loads neither.
struct StreetMath {
    double (*geodesic)(double lon1, double lat1, double lon2, double lat2); // WGS 84, metres
    // A transform from one system to another ("EPSG:4326", "EPSG:32633", WKT), x east and y
    // north in both; null when PROJ knows either not.
    void* (*openTransform)(const char* from, const char* to);
    bool (*transform)(void* t, double* x, double* y); // false when the point cannot be brought
    void (*closeTransform)(void* t);
};

struct OsmModuleTable : ModuleHeader {
    StreetBytesReader readStreets;
    StreetMath math;
};

inline constexpr ModuleSpec kOsmModule{
    "osm", "reads OpenStreetMap files and measures streets", "libosmium and PROJ",
    "Debian packages libproj25, zlib1g, libbz2-1.0 and libexpat1", 1};

// The module's reader, or null with problem set to why the module cannot be loaded.
StreetBytesReader OsmStreetReader(QString& problem);
// The module's measures, the same way.
const StreetMath* LoadStreetMath(QString& problem);
// Measures given by a program that links them itself (the fuzz target), used before the module.
void UseStreetMath(const StreetMath* math);
