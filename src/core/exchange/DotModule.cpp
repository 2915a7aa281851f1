#include "exchange/DotModule.h"

// DOT as the core has it: the format table's entry, and calls into the dot module, loaded by
// the first of them.

Result ReadDot(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
               ImportNotes& notes)
{
    QString problem;
    if (const auto* module = LoadModuleTable<DotModuleTable>(kDotModule, problem))
        return module->readDot(bytes, file, drawing, notes);
    return Result::Failure(problem);
}

// Without the module, no document: an empty one would pass for a drawing without nodes.
QByteArray DotDocument(const GraphModel& model)
{
    const auto* module = LoadModuleTable<DotModuleTable>(kDotModule);
    return module ? module->dotDocument(model) : QByteArray();
}

namespace
{

Result ReadDotFile(std::span<const QByteArray> bytes, const QStringList& files,
                   ImportedDrawing& drawing, ImportNotes& notes)
{
    return ReadDot(bytes[0], files[0], drawing, notes);
}

bool WriteDot(const ExportSource& source, std::vector<QByteArray>& bytes, QString& reason)
{
    QString problem;
    const auto* module = LoadModuleTable<DotModuleTable>(kDotModule, problem);
    if (!module) {
        // The reason follows "Cannot write NAME: " in lower case, without its full stop.
        reason = problem;
        reason[0] = reason[0].toLower();
        reason.chop(1);
        return false;
    }
    bytes = {module->dotDocument(source.model)};
    return true;
}

const ExchangeFormat kDotFormats[] = {
    {"dot", "DOT", {"dot", "gv"}, 0, &OneFile, &ReadDotFile, &WriteDot},
};

} // namespace

std::span<const ExchangeFormat> DotFormats() { return kDotFormats; }
