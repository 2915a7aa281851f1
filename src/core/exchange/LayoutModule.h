#pragma once

#include "exchange/DotSyntax.h"
#include "exchange/GraphLayout.h"
#include "loader/ModuleLoader.h"

// The layout module (src/modules/layout): Graphviz behind the functions of GraphLayout.h, which
// the core defines as calls through this table, and cgraph's parse and quoting of DOT, which
// the core's DOT reader and writer call.
struct LayoutModuleTable : ModuleHeader {
    decltype(&LayOutGraph) layOutGraph;
    decltype(&FitIntoWindow) fitIntoWindow;
    decltype(&CountClosePairs) countClosePairs;
    DotSyntax (*parseDot)(const QByteArray& bytes);
    QByteArray (*quoteDot)(const QByteArray& text);
};

inline constexpr ModuleSpec kLayoutModule{
    "layout", "lays out graphs without positions and reads and writes DOT", "Graphviz",
    "Debian package libgvc6", 3};
