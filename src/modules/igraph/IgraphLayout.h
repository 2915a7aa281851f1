#pragma once

#include "exchange/LayoutParts.h"

// The components laid out by igraph: "fr" (Fruchterman-Reingold), "kk" (Kamada-Kawai) or
// "drl" (DrL), each seeded the same way every call.
Result PlaceByIgraph(const char* method, const std::vector<LayoutPart*>& parts);
