#include "exchange/ExportImport.h"

#include "exchange/ExchangeFields.h"
#include "model/AtomicSave.h"
#include "model/DrawingWriter.h"
#include "model/InputFile.h"
#include "model/SameFile.h"

#include <QFileInfo>

#include <new>
#include <utility>

namespace
{

const QString kWritePhrase = QStringLiteral("Cannot write");
const QString kImportPhrase = QStringLiteral("Cannot import");

// Every input read whole through the one bounded reader, in order; the first that cannot be
// read ends it.
FileResult ReadInputs(const QStringList& files, std::vector<QByteArray>& bytes)
{
    bytes.resize(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        if (const InputRead read = ReadInputFile(files[i], bytes[size_t(i)]); !read)
            return FileResult::Failure(
                QStringLiteral("%1 %2: %3.").arg(kImportPhrase, QuotedPath(files[i]), read.reason));
    return {};
}

// Inputs meant to be files of their own (the tables of a pair) that are one file.
FileResult InputsApart(const QStringList& files)
{
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = i + 1; j < files.size(); ++j)
            if (FileResult apart = CheckInputsApart(files[i], files[j], kImportPhrase); !apart)
                return apart;
    return {};
}

// The drawing of an import written as request.out, with what the input noted.
ImportOutcome WriteImported(const ImportRequest& request, const GraphModel& model,
                            const ImportNotes& notes);

// A source the format opens itself (GDAL reads a layer with its sidecars): the files were
// checked against the output by the caller, and the drawing is written as every import's is.
ImportOutcome LoadDrawing(const ExchangeFormat& format, const ImportRequest& request,
                          const GisImportOptions& source)
{
    ImportOutcome outcome;
    GisImportOptions options = source;
    options.fit = request.fit;
    GraphModel model;
    ImportNotes notes;
    if (const ImportResult read = format.load(request.in, options, model, notes); !read) {
        outcome.result = FileResult::Failure(read.message);
        return outcome;
    }
    return WriteImported(request, model, notes);
}

} // namespace

DrawingExport::DrawingExport(const ExchangeFormat& format, const QString& drawing,
                             const QString& out)
    : format_(format), drawing_(drawing), out_(out), outputs_(format.files(out))
{
}

FileResult DrawingExport::open()
{
    if (FileResult apart = CheckOutputsApart({drawing_}, outputs_, kWritePhrase); !apart)
        return apart;
    if (FileResult read = OpenDrawing(drawing_, model_, range_); !read)
        return read;
    if (format_.has(ExchangeFormat::XmlText))
        if (const QString unfit = FirstTextUnfitForXml(model_); !unfit.isEmpty())
            return FileResult::Failure(
                QStringLiteral("%1 %2: %3 holds a character that %4 cannot hold.")
                    .arg(kWritePhrase, QuotedPath(out_), unfit, QLatin1String(format_.title)));
    return {};
}

QStringList DrawingExport::notes() const
{
    return format_.has(ExchangeFormat::Picture) ? QStringList() : LeftOutLineNotes(model_);
}

FileResult DrawingExport::write(QSize size, const PictureRoute* route) const
{
    const ExportSource source{model_, range_, QFileInfo(drawing_).fileName(),
                              size,   route,  placement_};
    writeNotes_.clear();
    if (format_.save)
        return format_.save(source, out_, writeNotes_);
    std::vector<QByteArray> bytes;
    QString reason;
    if (!format_.write(source, bytes, reason))
        return FileResult::Failure(
            QStringLiteral("%1 %2: %3.").arg(kWritePhrase, QuotedPath(out_), reason));
    std::vector<AtomicSave::FileBytes> files;
    for (size_t i = 0; i < bytes.size(); ++i)
        files.push_back({outputs_[qsizetype(i)], bytes[i]});
    return AtomicSave::WriteWholeTogether(files, kWritePhrase);
}

ImportOutcome ImportDrawing(const ExchangeFormat& format, const ImportRequest& request,
                            const GisImportOptions& source)
{
    ImportOutcome outcome;
    FileResult& result = outcome.result;
    const QStringList inputs = format.inputs(request.in);
    result = CheckOutputsApart(inputs, {request.out}, kWritePhrase);
    if (!result)
        return outcome;
    if (format.load)
        return LoadDrawing(format, request, source);
    result = InputsApart(inputs);
    if (!result)
        return outcome;

    ImportedDrawing imported;
    ImportNotes notes;
    ImportResult read;
    try {
        std::vector<QByteArray> bytes;
        result = ReadInputs(inputs, bytes);
        if (!result)
            return outcome;
        read = format.read(bytes, inputs, imported, notes);
    } catch (const std::bad_alloc&) {
        // Memory runs out only for absurd files; that is a refusal like any other.
        result = FileResult::Failure(QStringLiteral("%1 %2: there is not enough memory to read it.")
                                         .arg(kImportPhrase, QuotedPath(request.in)));
        return outcome;
    }
    GraphModel model;
    if (read)
        read = BuildDrawing(std::move(imported), request.fit, model);
    if (!read) {
        result = FileResult::Failure(read.message);
        return outcome;
    }
    return WriteImported(request, model, notes);
}

namespace
{

ImportOutcome WriteImported(const ImportRequest& request, const GraphModel& model,
                            const ImportNotes& notes)
{
    ImportOutcome outcome;
    FileResult& result = outcome.result;
    DrawingRange range; // a drawing without nodes shows the fit window, or a small square
    if (const std::optional<FitWindow>& fit = request.fit)
        range = {float(fit->xmin), float(fit->ymin), float(fit->xmax), float(fit->ymax)};
    else
        range = {0, 0, 100, 100};
    result = WriteDrawingFile(request.out, model, range);
    if (!result) {
        // A text that no drawing can hold is the input's fault, not the output's.
        QByteArray unused;
        QString problem;
        if (!EncodeDrawing(model, range, unused, problem))
            result = FileResult::Failure(
                QStringLiteral("%1 %2: %3.").arg(kImportPhrase, QuotedPath(request.in), problem));
        return outcome;
    }
    outcome.notes = notes.lines();
    outcome.nodes = model.gNCount;
    outcome.lines = model.gLCount;
    return outcome;
}

} // namespace
