#pragma once

#include "exchange/DotSyntax.h"
#include "exchange/LayoutParts.h"
#include "loader/ModuleLoader.h"

// The layout module (src/modules/layout): Graphviz's sfdp placing the components that the core's
// LayOutGraph lays out, and cgraph's parse and quoting of DOT, which the core's DOT reader and
// writer call.
struct LayoutModuleTable : ModuleHeader {
    PlaceLayoutParts placeParts;
    DotSyntax (*parseDot)(const QByteArray& bytes);
    QByteArray (*quoteDot)(const QByteArray& text);
};

inline constexpr ModuleSpec kLayoutModule{
    "layout", "lays out graphs without positions and reads and writes DOT", "Graphviz",
    "Debian package libgvc6", 4};

// The igraph module (src/modules/igraph): igraph's Fruchterman-Reingold, Kamada-Kawai and DrL
// placing the components, loaded only when an import names one of them.
struct IgraphModuleTable : ModuleHeader {
    PlaceLayoutParts placeParts;
};

inline constexpr ModuleSpec kIgraphModule{"igraph", "lays out graphs by the methods fr, kk and drl",
                                          "igraph", "Debian package libigraph3", 1};

// Lays out the parts by the named method (one of LayoutNames in any case; empty: the default)
// through the module that serves it, loaded by the first call whether or not any part needs the
// library; algorithm names the library and method, for the import note.
Result PlaceLayoutPartsBy(const QString& method, const std::vector<LayoutPart*>& parts,
                          QString& algorithm);
