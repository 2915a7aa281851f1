/*
 * Hands out one static table of three layout functions when the asked version matches this
 * module's, and null otherwise.
 */
#include "DotCgraph.h"
#include "SfdpLayout.h"
#include "exchange/LayoutModule.h"

VECTRANA_MODULE_ENTRY
{
    static const LayoutModuleTable table{{kLayoutModule.version, VECTRANA_BUILD_KEY},
                                         &PlaceBySfdp,
                                         &ParseDotThroughCgraph,
                                         &QuoteDotThroughCgraph};
    return version == kLayoutModule.version ? &table : nullptr;
}
