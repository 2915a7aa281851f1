// GIS import: the input's first byte picks the options (a snap, a fit window, a coordinate
// system for a layer without one), the rest is a GeoJSON document written to a file of its own
// folder, which GDAL then reads as a user's layer. Every input must end in a clean drawing or a
// clean refusal; a drawing must hold its invariants and survive a drawing file, and neither it
// nor a note nor a refusal may say nan or inf as the C library prints them. The folder must hold
// the input alone afterwards.
#include "ImportHarness.h"
#include "exchange/GisImport.h"
#include "formats/Formats.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{

// A value is named in words ("NaN", "infinity"); the C library's forms are never shown.
void CheckText(const QString& text)
{
    static const QRegularExpression raw(QStringLiteral("\\b(nan|inf)\\b"));
    Touch(text);
    if (text.contains(raw))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid() || size == 0)
        return 0;
    const QString path = folder.filePath(QStringLiteral("layer.geojson"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1));
    }
    const uint8_t pick = data[0];
    ImportJob job{{path, QString()}};
    GisImportOptions& options = job.request.source;
    static const double snaps[] = {0, 0, 1, 1e-300, 1e300, 0.5, 1e-9, 100};
    options.snap = snaps[pick & 7];
    if (pick & 8)
        job.request.fit = FitWindow{0, 0, 1000, 700};
    if (pick & 16)
        options.sourceCrs = QStringLiteral("EPSG:4326");
    if (pick & 32)
        options.labelField = QStringLiteral("name");

    static const ExchangeFormat* gis = FindFormat(u"gis");
    if (!gis || !gis->canRead())
        std::abort();
    const Result read = gis->read(job);
    const GraphModel& model = job.model;
    const ImportNotes& notes = job.notes;
    for (const QString& note : notes.lines())
        CheckText(note);
    if (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size() != 1)
        std::abort(); // something was written beside the input
    if (!read) {
        CheckText(read.message);
        return 0;
    }
    if (!CheckModelInvariants(model).isEmpty())
        std::abort();
    TouchRecords(model.gNArray, model.gLArray);
    for (int i = 1; i <= model.gLCount; ++i)
        CheckText(model.gLArray[size_t(i)].Label);
    DrawingRange range{0, 0, 100, 100};
    if (const std::optional<GraphModel> back = ThroughDrawingFile(model, range))
        if (!TableDifference(*back, model).isEmpty())
            std::abort();
    return 0;
}
