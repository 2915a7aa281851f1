/*
 * Gives out the font tagging function, or null for another version.
 */
#include "render/PdfModule.h"

VECTRANA_MODULE_ENTRY
{
    static const PdfModuleTable table{{kPdfModule.version, VECTRANA_BUILD_KEY}, &TagFontSubsets};
    return version == kPdfModule.version ? &table : nullptr;
}
