#pragma once

#include "exchange/GisExport.h"
#include "exchange/GisImport.h"
#include "exchange/GisStreets.h"
#include "loader/ModuleLoader.h"

// The gis module (src/modules/gis): GDAL and PROJ behind the functions of GisExport.h and
// GisImport.h, which the core defines as calls through this table.
struct GisModuleTable : ModuleHeader {
    decltype(&GisFormatOfName) formatOfName;
    decltype(&GisFormatNamed) formatNamed;
    decltype(&GisPlacementProblem) placementProblem;
    decltype(&GisDrawingFiles) drawingFiles;
    decltype(&GisRouteFiles) routeFiles;
    decltype(&ExportGisDrawing) exportDrawing;
    decltype(&ExportGisRoutes) exportRoutes;
    decltype(&GisImportExtensions) importExtensions;
    decltype(&GisSourceFiles) sourceFiles;
    decltype(&ImportGis) importGis;
    decltype(&ReadGisStreets) readStreets;
};

inline constexpr ModuleSpec kGisModule{"gis", "reads and writes the GIS formats", "GDAL and PROJ",
                                       "Debian packages libgdal32 and libproj25", 1};
