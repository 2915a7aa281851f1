/*
 * Hands out the two parts of the osm module's table, its reader and its measures. Measures given
 * through UseStreetMath come before the module's and leave problem untouched.
 */
#include "streets/OsmModule.h"

#include <atomic>

namespace
{

std::atomic<const StreetMath*> gGiven{nullptr};

} // namespace

StreetBytesReader OsmStreetReader(QString& problem)
{
    const auto* module = LoadModuleTable<OsmModuleTable>(kOsmModule, problem);
    return module ? module->readStreets : nullptr;
}

const StreetMath* LoadStreetMath(QString& problem)
{
    if (const StreetMath* given = gGiven.load())
        return given;
    const auto* module = LoadModuleTable<OsmModuleTable>(kOsmModule, problem);
    return module ? &module->math : nullptr;
}

void UseStreetMath(const StreetMath* math) { gGiven = math; }
