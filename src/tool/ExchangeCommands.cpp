#include "tool/ExchangeCommands.h"

#include "analysis/AnalysisState.h"
#include "exchange/CsvTables.h"
#include "exchange/ExchangeFields.h"
#include "exchange/GeoJsonWriter.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/ImportedDrawing.h"
#include "model/AtomicSave.h"
#include "model/DrawingFile.h"
#include "model/DrawingWriter.h"
#include "model/InputFile.h"
#include "model/SameFile.h"
#include "render/RouteDrawing.h"
#include "render/VectorPicture.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr int kMaxSide = 16384;

int UsageError(ToolOutput& io, const QString& what)
{
    io.err << "vectrana-tool: " << what << Qt::endl;
    return kExitUsage;
}

// The format a file name stands for, by its extension; empty when it names none.
QString FormatOfName(const QString& path)
{
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return QStringLiteral("geojson");
    return suffix;
}

const QString kWritePhrase = QStringLiteral("Cannot write");

// Where export outputs reach the disk: every file written whole and synced beside its old one
// before any of them replaces its old one, the renames back to back.
bool Save(const std::vector<AtomicSave::FileBytes>& files, ToolOutput& io)
{
    if (const FileResult saved = AtomicSave::WriteWholeTogether(files, kWritePhrase); !saved) {
        io.err << saved.message << Qt::endl;
        return false;
    }
    return true;
}

// Refused outputs (one that is an input, or the other output) print their message.
bool OutputsApart(const QStringList& inputs, const QStringList& outputs, ToolOutput& io)
{
    const FileResult apart = CheckOutputsApart(inputs, outputs, kWritePhrase);
    if (!apart)
        io.err << apart.message << Qt::endl;
    return bool(apart);
}

// A text that an XML document cannot hold, refused before anything is written.
bool FitsXml(const GraphModel& model, const QString& out, const QString& format, ToolOutput& io)
{
    const QString unfit = FirstTextUnfitForXml(model);
    if (unfit.isEmpty())
        return true;
    io.err << QStringLiteral("%1 %2: %3 holds a control character, which %4 cannot hold.")
                  .arg(kWritePhrase, QuotedPath(out), unfit, format)
           << Qt::endl;
    return false;
}

std::optional<QSize> ParseSize(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int w = match.captured(1).toInt(), h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return QSize(w, h);
}

std::optional<FitWindow> ParseFit(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < -32768 || v[i] > 32767)
            return std::nullopt;
    }
    if (v[0] >= v[2] || v[1] >= v[3])
        return std::nullopt;
    return FitWindow{v[0], v[1], v[2], v[3]};
}

struct ExportArgs {
    QString drawing;
    QString out;
    QString format;
    QSize size{800, 600};
    bool sizeGiven = false;
    std::optional<PathLabels> path;
};

// The arguments of export; on a usage error the message says what.
std::optional<ExportArgs> ParseExport(const QStringList& args, QString& error)
{
    ExportArgs parsed;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--format") && i + 1 < args.size()) {
            parsed.format = args[++i].toLower();
        } else if (a == QLatin1String("--size") && i + 1 < args.size()) {
            const std::optional<QSize> size = ParseSize(args[++i]);
            if (!size) {
                error =
                    QStringLiteral("--size takes WIDTHxHEIGHT, each from 1 to %1").arg(kMaxSide);
                return std::nullopt;
            }
            parsed.size = *size;
            parsed.sizeGiven = true;
        } else if (a == QLatin1String("--path") && i + 2 < args.size() && !parsed.path) {
            parsed.path = PathLabels{args[i + 1], args[i + 2]};
            i += 2;
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("export does not take %1 here").arg(a);
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        error = QStringLiteral("export takes a drawing and an output file");
        return std::nullopt;
    }
    parsed.drawing = positional[0];
    parsed.out = positional[1];
    if (parsed.drawing.isEmpty() || parsed.out.isEmpty()) {
        error = parsed.out.isEmpty() ? QStringLiteral("the output path is empty")
                                     : QStringLiteral("the drawing path is empty");
        return std::nullopt;
    }
    if (parsed.format.isEmpty())
        parsed.format = FormatOfName(parsed.out);
    static const QStringList formats = {"svg", "pdf", "graphml", "csv", "geojson"};
    if (parsed.format == QLatin1String("png")) {
        error = QStringLiteral("PNG pictures are made by render");
        return std::nullopt;
    }
    if (!formats.contains(parsed.format)) {
        error = QStringLiteral("cannot tell the format of %1: name one with --format svg, pdf, "
                               "graphml, csv or geojson")
                    .arg(QuotedPath(parsed.out));
        return std::nullopt;
    }
    const bool picture =
        parsed.format == QLatin1String("svg") || parsed.format == QLatin1String("pdf");
    if (!picture && (parsed.sizeGiven || parsed.path)) {
        error = QStringLiteral("--size and --path belong to the pictures (svg and pdf)");
        return std::nullopt;
    }
    return parsed;
}

int Export(const ExportArgs& a, ToolOutput& io)
{
    const bool csv = a.format == QLatin1String("csv");
    const CsvPair pair = CsvPairFor(a.out);
    if (!OutputsApart({a.drawing}, csv ? QStringList{pair.nodes, pair.lines} : QStringList{a.out},
                      io))
        return kExitFileError;
    GraphModel model;
    DrawingRange range;
    if (const FileResult read = OpenDrawing(a.drawing, model, range); !read) {
        io.err << read.message << Qt::endl;
        return kExitFileError;
    }
    if (a.format == QLatin1String("svg") && !FitsXml(model, a.out, QStringLiteral("SVG"), io))
        return kExitFileError;
    if (a.format == QLatin1String("graphml") &&
        !FitsXml(model, a.out, QStringLiteral("GraphML"), io))
        return kExitFileError;
    if (a.format == QLatin1String("svg") || a.format == QLatin1String("pdf")) {
        AnalysisState state;
        std::optional<std::vector<int16_t>> route;
        if (a.path && !(route = FindRouteForTool(model, state, *a.path, io)))
            return kExitRefused;
        PictureOverlay overlay;
        if (route)
            overlay = [&](Canvas& canvas, const ViewState& view) {
                DrawShortRoute(canvas, view, state.gNLiveArray, *route);
            };
        const QString title = QFileInfo(a.drawing).fileName();
        const QByteArray bytes = a.format == QLatin1String("svg")
                                     ? SvgPicture(model, range, a.size, title, overlay)
                                     : PdfPicture(model, range, a.size, title, overlay);
        if (bytes.isEmpty()) {
            io.err << QStringLiteral("%1 %2: the picture could not be drawn.")
                          .arg(kWritePhrase, QuotedPath(a.out))
                   << Qt::endl;
            return kExitFileError;
        }
        return Save({{a.out, bytes}}, io) ? kExitOk : kExitFileError;
    }
    for (const QString& note : LeftOutLineNotes(model))
        io.err << QStringLiteral("Note: %1").arg(note) << Qt::endl;
    if (a.format == QLatin1String("graphml"))
        return Save({{a.out, GraphMLDocument(model, range)}}, io) ? kExitOk : kExitFileError;
    if (a.format == QLatin1String("geojson"))
        return Save({{a.out, GeoJsonDocument(model)}}, io) ? kExitOk : kExitFileError;
    const QByteArray nodes = CsvNodesTable(model);
    const QByteArray lines = CsvLinesTable(model);
    return Save({{pair.nodes, nodes}, {pair.lines, lines}}, io) ? kExitOk : kExitFileError;
}

// The whole of an input file, through the one reader every input goes through; false with the
// message printed.
bool ReadInput(const QString& path, QByteArray& bytes, ToolOutput& io)
{
    const InputRead read = ReadInputFile(path, bytes);
    if (!read)
        io.err << QStringLiteral("Cannot import %1: %2.").arg(QuotedPath(path), read.reason)
               << Qt::endl;
    return bool(read);
}

} // namespace

int RunExportCommand(const QStringList& args, ToolOutput& io)
{
    QString error;
    const std::optional<ExportArgs> parsed = ParseExport(args, error);
    if (!parsed)
        return UsageError(io, error);
    return Export(*parsed, io);
}

int RunImportCommand(const QStringList& args, ToolOutput& io)
{
    QStringList positional;
    QString format;
    std::optional<FitWindow> fit;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--format") && i + 1 < args.size()) {
            format = args[++i].toLower();
        } else if (a == QLatin1String("--fit") && i + 1 < args.size()) {
            fit = ParseFit(args[++i]);
            if (!fit)
                return UsageError(
                    io, QStringLiteral("--fit takes XMIN,YMIN,XMAX,YMAX, whole numbers from "
                                       "-32768 to 32767 with XMIN < XMAX and YMIN < YMAX"));
        } else if (a.startsWith(QLatin1String("--"))) {
            return UsageError(io, QStringLiteral("import does not take %1 here").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return UsageError(io,
                          QStringLiteral("import takes an input file and the drawing to write"));
    const QString& in = positional[0];
    const QString& out = positional[1];
    if (in.isEmpty())
        return UsageError(io, QStringLiteral("the input path is empty"));
    if (out.isEmpty())
        return UsageError(io, QStringLiteral("the output path is empty"));
    if (format.isEmpty())
        format = FormatOfName(in);
    if (format != QLatin1String("graphml") && format != QLatin1String("csv"))
        return UsageError(
            io, QStringLiteral("cannot import %1: name its format with --format graphml or csv")
                    .arg(QuotedPath(in)));

    const bool graphml = format == QLatin1String("graphml");
    const CsvPair pair = CsvPairFor(in);
    const QStringList inputs = graphml ? QStringList{in} : QStringList{pair.nodes, pair.lines};
    if (!OutputsApart(inputs, {out}, io))
        return kExitFileError;
    if (!graphml) {
        if (const FileResult apart =
                CheckInputsApart(pair.nodes, pair.lines, QStringLiteral("Cannot import"));
            !apart) {
            io.err << apart.message << Qt::endl;
            return kExitFileError;
        }
    }

    ImportedDrawing imported;
    ImportNotes notes;
    ImportResult result;
    try {
        if (graphml) {
            QByteArray bytes;
            if (!ReadInput(in, bytes, io))
                return kExitFileError;
            result = ReadGraphML(bytes, in, imported, notes);
        } else {
            QByteArray nodes, lines;
            if (!ReadInput(pair.nodes, nodes, io) || !ReadInput(pair.lines, lines, io))
                return kExitFileError;
            result = ReadCsvTables(nodes, lines, pair, imported, notes);
        }
    } catch (const std::bad_alloc&) {
        // Memory runs out only for absurd files; that is a refusal like any other.
        io.err << QStringLiteral("Cannot import %1: there is not enough memory to read it.")
                      .arg(QuotedPath(in))
               << Qt::endl;
        return kExitFileError;
    }
    GraphModel model;
    // The range the file carries is kept as it is, unless --fit moves the nodes.
    const bool carried = !fit && imported.range;
    DrawingRange range = carried ? *imported.range : DrawingRange{0, 0, 100, 100};
    if (result)
        result = BuildDrawing(std::move(imported), fit, model);
    if (!result) {
        io.err << result.message << Qt::endl;
        return kExitFileError;
    }
    // Else a drawing without nodes shows the fit window, or a small square.
    if (fit)
        range = {float(fit->xmin), float(fit->ymin), float(fit->xmax), float(fit->ymax)};
    if (const FileResult written = carried ? WriteDrawingFileWithRange(out, model, range)
                                           : WriteDrawingFile(out, model, range);
        !written) {
        // A text that no drawing can hold is the input's fault, not the output's.
        QByteArray unused;
        QString problem;
        if (!EncodeDrawing(model, range, unused, problem))
            io.err << QStringLiteral("Cannot import %1: %2.").arg(QuotedPath(in), problem)
                   << Qt::endl;
        else
            io.err << written.message << Qt::endl;
        return kExitFileError;
    }
    for (const QString& note : notes.lines())
        io.err << note << Qt::endl;
    io.out
        << QStringLiteral("Imported %1 nodes and %2 lines.").arg(model.gNCount).arg(model.gLCount)
        << Qt::endl;
    return kExitOk;
}
