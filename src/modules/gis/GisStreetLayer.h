#pragma once

#include "exchange/GisStreets.h"

// The gis module's reading of a street layer, which ReadGisStreets calls through its table.
Result ReadGisStreetLayer(const QString& path, const GisStreetOptions& options, GisStreetLayer& out,
                          QStringList& notes);
