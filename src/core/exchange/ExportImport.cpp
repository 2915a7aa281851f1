#include "exchange/ExportImport.h"

#include "exchange/ExchangeFields.h"
#include "model/AtomicSave.h"
#include "model/DrawingWriter.h"
#include "model/FileMessages.h"
#include "model/FileName.h"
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
Result ReadInputs(const QStringList& files, std::vector<QByteArray>& bytes)
{
    bytes.resize(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        if (const InputRead read = ReadInputFile(files[i], bytes[size_t(i)]); !read)
            return read.refusal(kImportPhrase, files[i]);
    return {};
}

// Inputs meant to be files of their own (the tables of a pair) that are one file.
Result InputsApart(const QStringList& files)
{
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = i + 1; j < files.size(); ++j)
            if (Result apart = CheckInputsApart(files[i], files[j], kImportPhrase); !apart)
                return apart;
    return {};
}

// Not there at all: a link that leads nowhere is there, and its read says what is wrong.
bool Absent(const QString& path) { return !FileNameIsTaken(path); }

// The drawing of an import written as request.out, with what the input noted; carried is the
// range the file gave, which is kept as it is.
ImportOutcome WriteImported(const ImportRequest& request, const GraphModel& model,
                            const ImportNotes& notes,
                            const std::optional<DrawingRange>& carried = std::nullopt);

// A source the format opens itself (GDAL reads a layer with its sidecars): the files were
// checked against the output by the caller, and the drawing is written as every import's is.
ImportOutcome LoadDrawing(const ExchangeFormat& format, const ImportRequest& request,
                          const GisImportOptions& source)
{
    ImportOutcome outcome;
    GisImportOptions options = source;
    options.fit = request.fit;
    options.flipY = request.flipY;
    options.layout = request.layout;
    GraphModel model;
    ImportNotes notes;
    if (const Result read = format.load(request.in, options, model, notes); !read) {
        outcome.result = read; // a usage refusal stays one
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

Result DrawingExport::open()
{
    if (Result apart = CheckOutputsApart({drawing_}, outputs_, kWritePhrase); !apart)
        return apart;
    if (Result read = OpenDrawing(drawing_, model_, range_); !read)
        return read;
    if (format_.has(ExchangeFormat::XmlText))
        if (const QString unfit = FirstTextUnfitForXml(model_); !unfit.isEmpty())
            return Result::BadInput(
                QStringLiteral("%1 %2: %3 holds a character that %4 cannot hold.")
                    .arg(kWritePhrase, QuotedPath(out_), unfit, QLatin1String(format_.title)));
    return {};
}

QStringList DrawingExport::notes() const
{
    return format_.has(ExchangeFormat::Picture) ? QStringList() : LeftOutLineNotes(model_);
}

Result DrawingExport::write(QSize size, const PictureRoute* route) const
{
    const ExportSource source{model_, range_, QFileInfo(drawing_).fileName(),
                              size,   route,  placement_};
    writeNotes_.clear();
    if (format_.save)
        return format_.save(source, out_, writeNotes_);
    std::vector<QByteArray> bytes;
    QString reason;
    if (!format_.write(source, bytes, reason))
        return Result::Unwritable(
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
    Result& result = outcome.result;
    const QStringList inputs = format.inputs(request.in);
    result = CheckOutputsApart(inputs, {request.out}, kWritePhrase);
    if (!result)
        return outcome;
    if (format.load)
        return LoadDrawing(format, request, source);
    result = InputsApart(inputs);
    if (!result)
        return outcome;

    // A lines table whose nodes table is not there is an edge list, for a format that reads one;
    // so is a table named by itself where neither table of its pair is (edges.csv).
    const bool pairAbsent =
        format.readLinesAlone && inputs.size() == 2 && Absent(inputs[0]) && Absent(inputs[1]);
    if (pairAbsent && !Absent(request.in) && !inputs.contains(request.in)) {
        result = CheckOutputsApart({request.in}, {request.out}, kWritePhrase);
        if (!result)
            return outcome;
    }
    const QString alone = !format.readLinesAlone || inputs.size() != 2 ? QString()
                          : Absent(inputs[0]) && !Absent(inputs[1])    ? inputs[1]
                          : pairAbsent && !Absent(request.in)          ? request.in
                                                                       : QString();
    const bool linesAlone = !alone.isEmpty();
    ImportedDrawing imported;
    ImportNotes notes;
    Result read;
    try {
        std::vector<QByteArray> bytes;
        result = ReadInputs(linesAlone ? QStringList{alone} : inputs, bytes);
        if (!result)
            return outcome;
        read = linesAlone ? format.readLinesAlone(bytes[0], alone, imported, notes)
                          : format.read(bytes, inputs, imported, notes);
    } catch (const std::bad_alloc&) {
        // Memory runs out only for absurd files; that is a refusal like any other.
        result = Result::BadInput(QStringLiteral("%1 %2: there is not enough memory to read it.")
                                      .arg(kImportPhrase, QuotedPath(request.in)));
        return outcome;
    }
    GraphModel model;
    // The range the file carries is kept as it is, unless --fit moves the nodes.
    const std::optional<DrawingRange> carried =
        request.fit ? std::nullopt : std::optional<DrawingRange>(imported.range);
    if (read)
        read =
            BuildDrawing(std::move(imported),
                         ImportPlacement{request.fit, request.flipY, request.layout}, model, notes);
    if (!read) {
        // A layout that refuses the graph refuses an analysis of it; the rest is the input's.
        result = read.kind == ResultKind::Refused ? read : Result::BadInput(read.message);
        return outcome;
    }
    return WriteImported(request, model, notes, carried);
}

namespace
{

ImportOutcome WriteImported(const ImportRequest& request, const GraphModel& model,
                            const ImportNotes& notes, const std::optional<DrawingRange>& carried)
{
    ImportOutcome outcome;
    Result& result = outcome.result;
    // Else a drawing without nodes shows the fit window, or a small square.
    DrawingRange range = carried ? *carried : DrawingRange{0, 0, 100, 100};
    if (const std::optional<FitWindow>& fit = request.fit)
        range = {float(fit->xmin), float(fit->ymin), float(fit->xmax), float(fit->ymax)};
    result = carried ? WriteDrawingFileWithRange(request.out, model, range)
                     : WriteDrawingFile(request.out, model, range);
    if (!result) {
        // A text that no drawing can hold is the input's fault, not the output's.
        if (result.kind == ResultKind::BadInput)
            result =
                Result::BadInput(QStringLiteral("%1 %2: %3.")
                                     .arg(kImportPhrase, QuotedPath(request.in), result.reason),
                                 result.reason);
        return outcome;
    }
    outcome.notes = notes.lines();
    outcome.nodes = model.gNCount;
    outcome.lines = model.gLCount;
    return outcome;
}

} // namespace
