#include "streets/Geodesic.h"

#include "streets/ProjModule.h"

#include <limits>

double GeodesicDistance(double lon1, double lat1, double lon2, double lat2)
{
    // Looked up once: searches measure millions of pieces. Readers of streets check for the
    // module before they build a network (ProjModule), so a missing one never gets this far.
    static const ProjModuleTable* const module = LoadModuleTable<ProjModuleTable>(kProjModule);
    return module ? module->geodesicDistance(lon1, lat1, lon2, lat2)
                  : std::numeric_limits<double>::quiet_NaN();
}
