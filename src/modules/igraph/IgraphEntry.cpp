/*
 * Hands the caller a static table pointing to PlaceByIgraph, or null when versions differ.
 */
#include "IgraphLayout.h"
#include "exchange/LayoutModule.h"

VECTRANA_MODULE_ENTRY
{
    static const IgraphModuleTable table{{kIgraphModule.version, VECTRANA_BUILD_KEY},
                                         &PlaceByIgraph};
    return version == kIgraphModule.version ? &table : nullptr;
}
