#pragma once

#include "loader/ModuleLoader.h"
#include "render/PdfSubsetTags.h"

// The pdf module (src/modules/pdf): qpdf behind TagFontSubsets, which the core defines as a
// call through this table.
struct PdfModuleTable : ModuleHeader {
    decltype(&TagFontSubsets) tagFontSubsets;
};

inline constexpr ModuleSpec kPdfModule{"pdf", "names the font subsets of PDF pictures", "qpdf",
                                       "Debian package libqpdf29", 1};
