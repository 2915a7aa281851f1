#pragma once

#include "exchange/DotFormat.h"
#include "loader/ModuleLoader.h"

// The dot module (src/modules/dot): Graphviz's cgraph behind ReadDot and DotDocument, which the
// core defines as calls through this table.
struct DotModuleTable : ModuleHeader {
    decltype(&ReadDot) readDot;
    decltype(&DotDocument) dotDocument;
};

inline constexpr ModuleSpec kDotModule{"dot", "reads and writes DOT", "Graphviz's cgraph",
                                       "Debian package libcgraph6", 1};
