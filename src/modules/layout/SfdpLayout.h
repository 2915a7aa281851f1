#pragma once

#include "exchange/LayoutParts.h"

// The components laid out by Graphviz's sfdp, one graph each, on one context for the call.
Result PlaceBySfdp(const char* method, const std::vector<LayoutPart*>& parts);
