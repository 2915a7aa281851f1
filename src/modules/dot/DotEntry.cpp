/*
 * Hands out the DOT reader and writer for the matching version only.
 */
#include "exchange/DotModule.h"

VECTRANA_MODULE_ENTRY
{
    static const DotModuleTable table{
        {kDotModule.version, VECTRANA_BUILD_KEY}, &ReadDot, &DotDocument};
    return version == kDotModule.version ? &table : nullptr;
}
