#pragma once

#include "streets/OsmModule.h"

// PROJ's geodesic and transforms as the street network measures with them.
const StreetMath& OsmStreetMath();
