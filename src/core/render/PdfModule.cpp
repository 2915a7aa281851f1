#include "render/PdfModule.h"

// Without the module there is no PDF to give: an empty one, which its writer reports as a
// picture that could not be drawn, and the front end then names the module.
QByteArray TagFontSubsets(const QByteArray& pdf)
{
    const auto* module = LoadModuleTable<PdfModuleTable>(kPdfModule);
    return module ? module->tagFontSubsets(pdf) : QByteArray();
}
