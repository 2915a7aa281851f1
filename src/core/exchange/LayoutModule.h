#pragma once

#include "exchange/GraphLayout.h"
#include "loader/ModuleLoader.h"

// The layout module (src/modules/layout): Graphviz behind the functions of GraphLayout.h, which
// the core defines as calls through this table.
struct LayoutModuleTable : ModuleHeader {
    decltype(&LayOutGraph) layOutGraph;
    decltype(&FitIntoWindow) fitIntoWindow;
    decltype(&CountClosePairs) countClosePairs;
};

inline constexpr ModuleSpec kLayoutModule{"layout", "lays out graphs without positions", "Graphviz",
                                          "Debian package libgvc6", 1};
