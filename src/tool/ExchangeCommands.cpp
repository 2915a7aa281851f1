/*
 * Turns the command lines of export and import into one conversion each and maps the outcome to an
 * exit code. Both commands collect their arguments first, settle the format from --format or the
 * file's extension, and only then check that the options given suit that format, because arguments
 * may come in any order. Export is split into ParseExport, which only fills in a message, and
 * Export, which does the work; import parses and runs in one function. Notes and refusals go to
 * err, and import's closing summary goes to out. The name lists built here feed both the refusals
 * and the help.
 */
#include "tool/ExchangeCommands.h"

#include "analysis/AnalysisState.h"
#include "exchange/ExportImport.h"
#include "exchange/GraphLayout.h"
#include "formats/Formats.h"
#include "model/FileMessages.h"
#include "tool/PlacementOptions.h"
#include "tool/ToolOptions.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// Returns the exit code so that a caller can report and leave in one statement. It prints the
// reason alone, without the usage text.
int UsageError(ToolOutput& io, const QString& what)
{
    io.err << "vectrana-tool: " << what << Qt::endl;
    return kExitUsage;
}

// The names of the formats which accepts, as a sentence lists them: "graphml or csv".
QString NameList(const std::function<bool(const ExchangeFormat&)>& which, const QString& last)
{
    QStringList names = Formats().names(which);
    // The last name is split off only when there are at least two. With svg, pdf and csv the tail
    // is csv and the result is "svg, pdf or csv"; a single name comes back alone, and no match
    // gives an empty string.
    const QString tail = names.size() > 1 ? names.takeLast() : QString();
    QString text = names.join(QStringLiteral(", "));
    if (!tail.isEmpty())
        text += QLatin1Char(' ') + last + QLatin1Char(' ') + tail;
    return text;
}

// The format --format names, else the one the file's extension names; nullptr for none.
const ExchangeFormat* FormatOf(const QString& name, const QString& path)
{
    // A name given with --format is final: when it is not found, the extension is not tried
    // instead, so a misspelt format is refused and not silently replaced.
    return name.isEmpty() ? FormatForPath(path) : FindFormat(name);
}

// Reads the four edges of the --fit window. "0,0,100,50" becomes the window {0, 0, 100, 50};
// blanks around a number are allowed, while a fraction, a missing part or a fifth part gives
// nothing.
std::optional<FitWindow> ParseFit(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        // The limits are those of a signed 16-bit integer, and both ends of the range are
        // accepted.
        if (!ok || v[i] < -32768 || v[i] > 32767)
            return std::nullopt;
    }
    // Equal edges are refused too: "5,0,5,10" has no width, so there would be nothing to scale the
    // input into.
    if (v[0] >= v[2] || v[1] >= v[3])
        return std::nullopt;
    return FitWindow{v[0], v[1], v[2], v[3]};
}

// --layer, --snap D, --source-crs and the field options of a GIS source; false when args[i] is
// none of them.
bool TakeSourceOption(const QStringList& args, int& i, GisImportOptions& options, QString& error)
{
    // Tested before the option's name, so a source option that ends the command line is left to
    // the caller, whose branch for unknown options refuses it.
    if (i + 1 >= args.size())
        return false;
    const QString& a = args[i];
    const QString& value = args[i + 1];
    // Picks the field that receives the value. The pointer is also compared below to recognise
    // --source-crs, so each option must keep a field of its own.
    QString* text = a == QLatin1String("--layer")          ? &options.layer
                    : a == QLatin1String("--length-field") ? &options.lengthField
                    : a == QLatin1String("--oneway-field") ? &options.onewayField
                    : a == QLatin1String("--label-field")  ? &options.labelField
                    : a == QLatin1String("--source-crs")   ? &options.sourceCrs
                    : a == QLatin1String("--profile")      ? &options.profile
                                                           : nullptr;
    if (text) {
        *text = value;
        // The value is stored before it is checked, and the function still returns true on a bad
        // one. Callers have to look at the error text as well as the result.
        if (value.isEmpty())
            error = QStringLiteral("%1 takes a name").arg(a);
        else if (text == &options.sourceCrs)
            error = GisPlacementProblem(GisPlacement{value});
    } else if (a == QLatin1String("--snap")) {
        bool ok = false;
        options.snap = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(options.snap) || options.snap < 0)
            error = QStringLiteral("--snap takes a distance, a finite number from 0 up");
    } else {
        return false;
    }
    // Leaves i on the value, and the caller's loop increment then steps past it.
    ++i;
    return true;
}

// What one export needs once its command line has been accepted. The format is a borrowed pointer
// and is null only until ParseExport has settled it.
struct ExportArgs {
    QString drawing;
    QString out;
    const ExchangeFormat* format = nullptr;
    QSize size{800, 600};
    // Kept apart from the size because 800x600 is also the default: an explicit --size 800x600
    // must still be refused for a format that takes no size.
    bool sizeGiven = false;
    std::optional<PathLabels> path;
    PlacementOptions placement;
};

bool IsPicture(const ExchangeFormat& f) { return f.has(ExchangeFormat::Picture); }
// Placed alone is not enough: the format must also be writable, since the list made from this test
// is offered to users of export.
bool IsPlaced(const ExchangeFormat& f) { return f.has(ExchangeFormat::Placed) && f.canWrite(); }

// The arguments of export; on a usage error the message says what.
std::optional<ExportArgs> ParseExport(const QStringList& args, QString& error)
{
    ExportArgs parsed;
    QString format;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every option here checks for its value within its own condition. A trailing --format or
        // --size therefore drops through to the unknown-option branch and never reads beyond the
        // list.
        if (a == QLatin1String("--format") && i + 1 < args.size()) {
            format = args[++i];
        } else if (a == QLatin1String("--size") && i + 1 < args.size()) {
            const std::optional<QSize> size = ParseSizeOption(args[++i], error);
            if (!size)
                return std::nullopt;
            parsed.size = *size;
            parsed.sizeGiven = true;
        } else if (a == QLatin1String("--path") && i + 2 < args.size() && !parsed.path) {
            // Two values follow the option, hence the bound of i + 2 and the extra step of 2. A
            // second --path fails the test for an unset path and is refused as an unknown option.
            parsed.path = PathLabels{args[i + 1], args[i + 2]};
            i += 2;
        } else if (parsed.placement.take(args, i, error)) {
            // The option was recognised, but its value may still be bad; only the error text
            // tells. This works because error is still empty whenever parsing reaches this point.
            if (!error.isEmpty())
                return std::nullopt;
        } else if (a.startsWith(QLatin1String("--"))) {
            error = UnknownOptionText(u"export", a);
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
    parsed.format = FormatOf(format, parsed.out);
    // Has to come before the general test below, which would also catch a picture format that
    // export cannot write, but would ask for a --format instead of pointing to render.
    if (parsed.format && !parsed.format->canWrite() && IsPicture(*parsed.format)) {
        error = QStringLiteral("%1 pictures are made by render").arg(parsed.format->title());
        return std::nullopt;
    }
    if (!parsed.format || !parsed.format->canWrite()) {
        error = QStringLiteral("cannot tell the format of %1: name one with --format %2")
                    .arg(QuotedPath(parsed.out), ExportFormatNames());
        return std::nullopt;
    }
    // Checked here and not in the loop, because --size may stand before the output path or the
    // --format that decides whether it is allowed.
    if ((parsed.sizeGiven && !parsed.format->takesExportOption(u"--size")) ||
        (parsed.path && !parsed.format->takesExportOption(u"--path"))) {
        error = QStringLiteral("--size and --path belong to the pictures (%1)")
                    .arg(PictureFormatNames());
        return std::nullopt;
    }
    // The --crs option stands for all three placement options: a format that takes it is taken to
    // accept --origin and --scale as well.
    if (parsed.placement.given() && !parsed.format->takesExportOption(u"--crs")) {
        error = PlacementOptionsBelongTo(PlacedFormatNames());
        return std::nullopt;
    }
    // Judges the placement as a whole, after the loop has seen each part. It runs without any
    // placement option too, so the default placement must come back with no problem.
    if (const QString problem = parsed.placement.problem(); !problem.isEmpty()) {
        error = problem;
        return std::nullopt;
    }
    return parsed;
}

// Opens the drawing, finds the route if one was asked for, and writes. Any failure ends the
// function early, so the output is written only when both earlier steps have succeeded.
int Export(const ExportArgs& a, ToolOutput& io)
{
    DrawingExport job(*a.format, a.drawing, a.out);
    job.place(a.placement.placement);
    if (const Result opened = job.open(); !opened)
        return ReportFailure(opened, io);
    // --path is taken by pictures only, and the route is searched in the drawing just read.
    AnalysisState state;
    // The route points into state, which therefore has to be declared first and stay alive until
    // job.write has returned.
    PictureRoute route{&state.gNLiveArray, {}};
    if (a.path) {
        std::optional<std::vector<int16_t>> steps =
            FindRouteForTool(job.model(), state, *a.path, io);
        // No message is printed at this point; io was handed to the search for that, and only the
        // exit code is chosen here.
        if (!steps)
            return kExitRefused;
        route.steps = std::move(*steps);
    }
    for (const QString& note : job.notes())
        io.err << QStringLiteral("Note: %1").arg(note) << Qt::endl;
    if (const Result written = job.write(a.size, a.path ? &route : nullptr); !written)
        return ReportFailure(written, io);
    for (const QString& note : job.writeNotes())
        io.err << note << Qt::endl;
    return kExitOk;
}

// "2 nodes", "1 node".
QString Count(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString ExportFormatNames()
{
    return NameList([](const ExchangeFormat& f) { return f.canWrite(); }, QStringLiteral("or"));
}

QString ImportFormatNames()
{
    return NameList([](const ExchangeFormat& f) { return f.canRead(); }, QStringLiteral("or"));
}

QString PlacedFormatNames() { return NameList(IsPlaced, QStringLiteral("or")); }

// Why an import from format refuses option, which it does not take.
QString OptionNotTakenText(const ExchangeFormat& format, const QString& option)
{
    const QString title = format.title();
    // A format with options of its own gets them listed. A format without any gets told which
    // formats the refused option belongs to, since a list of what it takes would be empty.
    if (!format.importOptions().empty()) {
        QStringList names;
        for (const FormatOption& taken : format.importOptions())
            names << QLatin1StringView(taken.name);
        return QStringLiteral("%1 is not an option of an import from %2: it takes %3")
            .arg(option, title, names.join(QStringLiteral(", ")));
    }
    return QStringLiteral("%1 is not an option of an import from %2: --layer, --snap, "
                          "--source-crs and the field options belong to the GIS sources (%3), "
                          "--profile to OpenStreetMap")
        .arg(option, title, SourceFormatNames());
}

QString SourceFormatNames()
{
    // Taking --layer is what marks a format as a GIS source here, so a format that gains or loses
    // that option moves in or out of this list.
    return NameList([](const ExchangeFormat& f) { return f.takesOption(u"--layer"); },
                    QStringLiteral("or"));
}

QString RouteFormatNames()
{
    return NameList([](const ExchangeFormat& f) { return f.canWriteRoutes(); },
                    QStringLiteral("or"));
}

QString PictureFormatNames()
{
    return NameList([](const ExchangeFormat& f) { return IsPicture(f) && f.canWrite(); },
                    QStringLiteral("and"));
}

int RunExportCommand(const QStringList& args, ToolOutput& io)
{
    QString error;
    const std::optional<ExportArgs> parsed = ParseExport(args, error);
    if (!parsed)
        return UsageError(io, error);
    return Export(*parsed, io);
}

// Fills the request while reading the arguments, then checks paths, format and source options in
// that order before the import starts. Usage errors return at once, so the first one found is the
// one reported.
int RunImportCommand(const QStringList& args, ToolOutput& io)
{
    QStringList positional;
    QString formatName;
    ImportJob job;
    ImportRequest& request = job.request;
    // A reference into the request, so what TakeSourceOption stores is already in the job.
    GisImportOptions& source = request.source;
    QString sourceError;
    QStringList sourceOptions; // as given, checked against the format once it is known
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (TakeSourceOption(args, i, source, sourceError)) {
            if (!sourceError.isEmpty())
                return UsageError(io, sourceError);
            // Still the option's name and not its value: the reference was bound before
            // TakeSourceOption moved i.
            sourceOptions << a;
        } else if (a == QLatin1String("--format") && i + 1 < args.size()) {
            formatName = args[++i];
        } else if (a == QLatin1String("--fit") && i + 1 < args.size()) {
            request.fit = ParseFit(args[++i]);
            if (!request.fit)
                return UsageError(
                    io, QStringLiteral("--fit takes XMIN,YMIN,XMAX,YMAX, whole numbers from "
                                       "-32768 to 32767 with XMIN < XMAX and YMIN < YMAX"));
        } else if (a == QLatin1String("--flip-y")) {
            request.flipY = true;
        } else if (a == QLatin1String("--layout") && i + 1 < args.size()) {
            const QString& name = args[++i];
            const QStringList names = LayoutNames();
            const auto known = std::find_if(names.begin(), names.end(), [&](const QString& n) {
                return n.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (known == names.end())
                return UsageError(io, QStringLiteral("--layout takes the name of a layout: %1")
                                          .arg(names.join(QStringLiteral(", "))));
            // Stores the spelling from the list and not the user's, because the comparison above
            // ignores case.
            request.layout = *known;
        } else if (a.startsWith(QLatin1String("--"))) {
            return UsageError(io, UnknownOptionText(u"import", a));
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return UsageError(io,
                          QStringLiteral("import takes an input file and the drawing to write"));
    request.in = positional[0];
    request.out = positional[1];
    if (request.in.isEmpty())
        return UsageError(io, QStringLiteral("the input path is empty"));
    if (request.out.isEmpty())
        return UsageError(io, QStringLiteral("the output path is empty"));
    const ExchangeFormat* format = FormatOf(formatName, request.in);
    // Only when no format was named: with --format given, a missing input is left to the import
    // itself to report.
    if (!format && formatName.isEmpty()) {
        // An input that is not there, or a folder, is that whatever its name: no format would
        // read it, so asking for one would hide the cause.
        const QFileInfo input(request.in);
        if (!input.exists() || input.isDir())
            return ReportFailure(
                Result::BadInput(QStringLiteral("Cannot import %1: %2.")
                                     .arg(QuotedPath(request.in),
                                          input.isDir() ? QStringLiteral("it is a folder")
                                                        : QStringLiteral("No such file"))),
                io);
    }
    if (!format || !format->canRead())
        return UsageError(io, QStringLiteral("cannot import %1: name its format with --format %2")
                                  .arg(QuotedPath(request.in), ImportFormatNames()));
    // Options are matched against the format in the order given, so the first unsuitable one is
    // named. An unsuitable option is refused instead of being ignored.
    for (const QString& option : sourceOptions)
        if (!format->takesOption(option))
            return UsageError(io, OptionNotTakenText(*format, option));

    if (const Result imported = ImportDrawing(*format, job); !imported)
        return ReportFailure(imported, io);
    // Notes go to err so that out carries nothing but the summary line.
    for (const QString& note : job.notes.lines())
        io.err << note << Qt::endl;
    io.out << QStringLiteral("Imported %1 and %2.")
                  .arg(Count(job.nodes(), "node", "nodes"), Count(job.lines(), "line", "lines"))
           << Qt::endl;
    return kExitOk;
}
