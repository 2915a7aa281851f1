/*
 * Gives the caller the table of GIS functions when the version asked for equals the module's own,
 * and a null pointer otherwise. The table is static, so every successful call returns the same
 * pointer, good while the module stays loaded.
 */
#include "exchange/GisModule.h"
#include "gis/GisStreetLayer.h"

VECTRANA_MODULE_ENTRY
{
    static const GisModuleTable table{{kGisModule.version, VECTRANA_BUILD_KEY},
                                      &GisFormatOfName,
                                      &GisFormatNamed,
                                      &GisPlacementProblem,
                                      &GisDrawingFiles,
                                      &GisRouteFiles,
                                      &ExportGisDrawing,
                                      &ExportGisRoutes,
                                      &GisImportExtensions,
                                      &GisSourceFiles,
                                      &ImportGis,
                                      &ReadGisStreetLayer};
    return version == kGisModule.version ? &table : nullptr;
}
