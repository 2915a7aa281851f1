/*
 * Gives out the table of street reader and math, or null for another version.
 */
#include "osm/OsmMath.h"
#include "osm/OsmStreets.h"

VECTRANA_MODULE_ENTRY
{
    static const OsmModuleTable table{
        {kOsmModule.version, VECTRANA_BUILD_KEY}, &ReadOsmStreets, OsmStreetMath()};
    return version == kOsmModule.version ? &table : nullptr;
}
