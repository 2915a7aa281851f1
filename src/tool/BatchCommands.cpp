/*
 * Turns the arguments of two batch commands into many searches over one drawing. Both commands
 * follow the same path: parse the options, refuse wrong usage, check that no output would land on
 * an input, load and check the drawing, then stream the rows through a sink that can stop the work
 * by returning false. Routes go to the standard output, with an optional map layer written before
 * them, while distances go to a file that is replaced only on success. Each step reports its own
 * failure on the error stream and hands back the exit code, so the order of the steps decides
 * which problem the user hears about first.
 */
#include "tool/BatchCommands.h"

#include "analysis/BatchDistances.h"
#include "analysis/BatchRoutes.h"
#include "analysis/GraphCheck.h"
#include "analysis/OrderedWork.h"
#include "formats/Formats.h"
#include "model/AtomicSave.h"
#include "model/ByteText.h"
#include "model/CsvText.h"
#include "model/FileMessages.h"
#include "model/InputFile.h"
#include "model/NumberText.h"
#include "model/SameFile.h"
#include "tool/ExchangeCommands.h"
#include "tool/PlacementOptions.h"
#include "tool/ProgressLine.h"
#include "tool/StreetCommands.h"
#include "tool/ToolOptions.h"

#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>

namespace
{

// Bounds only what the user types; the default from DefaultThreadCount is stored without this
// test.
constexpr int kMaxThreads = 1024;

// The caller prints the command's synopsis after the reason, when there is one.
int usage(const char* why = nullptr)
{
    if (why)
        std::fprintf(stderr, "vectrana-tool: %s\n", why);
    return kExitUsage;
}

// The value of --threads into options; false once the refusal is printed.
bool takeThreads(const QString& text, BatchOptions& options, ToolOutput& io)
{
    bool ok = false;
    // toInt clears ok for text that is no number and for a number too large for an int, so "abc",
    // an empty value and "99999999999" are refused here, while 0 and 1025 fail the range test.
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > kMaxThreads) {
        io.err << QStringLiteral("vectrana-tool: --threads takes a whole number from 1 to %1")
                      .arg(kMaxThreads)
               << Qt::endl;
        return false;
    }
    options.threads = n;
    return true;
}

// Makes a path absolute so that a message names the same file whatever directory the tool was
// started in. RunDistances also hands this form to the output check and to the save.
QString shown(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Finds nodes by label through a hash built once, so a pairs file with many rows does not scan the
// node array for each label. Labels are trimmed both when stored and when looked up, so " A "
// finds "A", but case still counts. Build it only after LoadAndCheck has passed.
struct LabelIndex {
    QHash<QString, int16_t> byLabel;
    explicit LabelIndex(const AnalysisState& state)
    {
        // The check lets no two nodes share a trimmed label, so each names one node.
        for (int i = 1; i <= state.gNLiveCount; ++i)
            byLabel.insert(TrimSpaces(state.gNLiveArray[i].Label), int16_t(i));
    }
    // Live nodes are numbered from 1, which leaves 0 free to mean that no node has the label.
    // Callers must test for 0 before using the result as an index.
    int16_t find(const QString& label) const { return byLabel.value(TrimSpaces(label), 0); }
};

// The pairs file's rows as node pairs; a message and the exit code otherwise.
std::optional<std::vector<RoutePair>> readPairs(const QString& path, const LabelIndex& index,
                                                ToolOutput& io, int& exit)
{
    // The exit argument is written on the failing paths alone, so the caller reads it only after
    // getting no value back.
    QByteArray bytes;
    if (const Result read = ReadInputFile(path, bytes); !read) {
        exit = ReportFailure(InputRefusal(read, QStringLiteral("Cannot read"), shown(path)), io);
        return std::nullopt;
    }
    const auto refuse = [&](int row, const QString& what, int code) {
        io.err << QStringLiteral("\"%1\", row %2: %3").arg(shown(path)).arg(row).arg(what)
               << Qt::endl;
        exit = code;
        return std::nullopt;
    };
    // Row by row, keeping only the pairs: a file of millions of rows never becomes millions of
    // texts. A malformed row anywhere is said before a wrong row, as the whole file is the fault.
    std::vector<RoutePair> pairs;
    // Zero stands for no wrong row so far, and only the first one is kept: with an unknown label
    // in row 3 and three fields in row 7, the message names row 3.
    int wrongRow = 0, wrongCode = 0;
    QString wrong;
    // The callback returns true even after a wrong row, because stopping there would hide a
    // malformed row further down, which has to be reported first.
    const int badRow = ForEachCsvRow(bytes, [&](int number, const QStringList& fields) {
        if (wrongRow != 0)
            return true; // only looking for a malformed row now
        // A wrong number of fields is a fault of the file and exits as a file error; a label the
        // drawing lacks is a refusal, so scripts can tell the two apart by the exit code.
        if (fields.size() != 2) {
            wrongRow = number;
            wrongCode = kExitFileError;
            wrong =
                QStringLiteral("a row holds a start label and an end label, not %1 %2.")
                    .arg(fields.size())
                    .arg(fields.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"));
            return true;
        }
        const RoutePair pair{index.find(fields[0]), index.find(fields[1])};
        // The start is tested before the end, so a row with two unknown labels is reported by its
        // start.
        for (int k = 0; k < 2; ++k)
            if ((k == 0 ? pair.start : pair.end) == 0) {
                wrongRow = number;
                wrongCode = kExitRefused;
                wrong = QStringLiteral("no node is labelled \"%1\".")
                            .arg(ShownText(fields[k].toUtf8()));
                return true;
            }
        // Pairs keep the order of the file, and a pair given twice is stored twice.
        pairs.push_back(pair);
        return true;
    });
    if (badRow)
        return refuse(badRow, QStringLiteral("not UTF-8 text, or a quote left open."),
                      kExitFileError);
    if (wrongRow)
        return refuse(wrongRow, wrong, wrongCode);
    return pairs;
}

// The rows on stdout as they come; a failed write stops the work.
int writeToStdout(const std::function<bool(const RowSink&)>& run, qint64 total, ToolOutput& io)
{
    // The rows go through C stdio and not through io.out, so text still waiting in io.out is
    // pushed out first; otherwise it could appear after the rows.
    io.out.flush();
    ProgressLine progress(io.err, QStringLiteral("Writing the routes"), total,
                          StandardErrorIsTerminal());
    int code = 0; // why the first write failed
    const bool ok = run([&](const QByteArray& bytes, qint64 done) {
        // Cleared so that the code saved below belongs to this write and not to some earlier call.
        // A short write may still leave it at 0, which is why the final test does not rely on the
        // code alone.
        errno = 0;
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) !=
            size_t(bytes.size())) {
            code = errno;
            return false;
        }
        progress.update(done);
        return true;
    });
    progress.finish();
    // fwrite may only have filled the buffer, so a full disk can first show at this flush. After a
    // failed run the flush is skipped, which keeps the code of the first failure.
    errno = 0;
    if (ok && std::fflush(stdout) != 0)
        code = errno;
    // Three signs of failure are joined: the run was stopped, the flush gave a reason, or the
    // stream carries an error for which errno said nothing.
    if (!ok || code != 0 || std::ferror(stdout)) {
        io.err << QStringLiteral("Cannot write the routes to the standard output: %1.")
                      .arg(code == EBADF ? QStringLiteral("it is closed") : FileErrorReason(code))
               << Qt::endl;
        return kExitFileError;
    }
    return kExitOk;
}

// Where routes writes its layer besides the rows: --geojson OUT, or --gis OUT in the format
// OUT's extension names.
struct RouteLayer {
    // Empty means that no layer was asked for. RunRoutes refuses an empty path given by the user,
    // so the two cases cannot be confused.
    QString out;
    // Set at once for --geojson, and by CheckRouteLayer for --gis. Once that check has passed, it
    // is non-null exactly when a layer is to be written.
    const ExchangeFormat* format = nullptr;
    // True for --gis. While parsing it also records that the layer option has been used, since
    // format is still null then.
    bool byExtension = false;
    PlacementOptions placement;
};

// The layer's format and the check of its options; a usage message otherwise.
QString CheckRouteLayer(RouteLayer& layer)
{
    // Placement options without a layer have nothing to act on, so they are refused rather than
    // silently ignored.
    if (layer.out.isEmpty())
        return layer.placement.given()
                   ? QStringLiteral(
                         "--crs, --origin and --scale place the layer of --geojson or --gis")
                   : QString();
    if (layer.byExtension)
        layer.format = FormatForPath(layer.out);
    // An extension that names no format and a format that cannot hold routes end in the same
    // message, which lists the formats that can.
    if (!layer.format || !layer.format->canWriteRoutes())
        return QStringLiteral("cannot tell the format of %1: --gis writes %2")
            .arg(QuotedPath(layer.out), RouteFormatNames());
    return layer.placement.problem();
}

// The routes as lines through their nodes' positions, with the labels the rows write.
std::vector<GisRoute> MapRoutes(const AnalysisState& state, const std::vector<RoutePair>& pairs)
{
    std::vector<GisRoute> routes;
    routes.reserve(pairs.size());
    for (const PairRoute& found : FindRoutes(state, pairs)) {
        GisRoute route;
        route.start = TrimSpaces(state.gNLiveArray[size_t(found.pair.start)].Label);
        route.end = TrimSpaces(state.gNLiveArray[size_t(found.pair.end)].Label);
        // A pair without a route keeps its place in the layer, with no points and a length that is
        // not a number, so it cannot be mistaken for a route of length 0.
        route.length = found.nodes.empty() ? std::nan("") : found.length;
        for (const int16_t node : found.nodes)
            route.points.emplace_back(state.gNLiveArray[size_t(node)].X,
                                      state.gNLiveArray[size_t(node)].Y);
        routes.push_back(std::move(route));
    }
    return routes;
}

// Needs a layer that passed CheckRouteLayer with its format set. Notes are printed before the
// result is looked at, so they appear even when the save failed, and they go to the error stream
// to keep the standard output for rows.
int WriteRouteLayer(const AnalysisState& state, const std::vector<RoutePair>& pairs,
                    const RouteLayer& layer, ToolOutput& io)
{
    QStringList notes;
    const Result written = layer.format->saveRoutes(MapRoutes(state, pairs), layer.out,
                                                    layer.placement.placement, notes);
    for (const QString& note : notes)
        io.err << note << Qt::endl;
    if (!written)
        return ReportFailure(written, io);
    return kExitOk;
}

} // namespace

// Builds one list of pairs from one of three sources, then uses it for both the layer and the
// rows. With --from A --to B --to C the list is (A,B), (A,C); with --from A alone it is every pair
// PairsReachableFrom gives; with --pairs it is the file's rows.
int RunRoutes(const QStringList& args, ToolOutput& io)
{
    // Decided on the raw arguments, because the street form has options such as --profile that the
    // loop below would refuse as unknown.
    if (IsStreetRoutes(args))
        return RunStreetRoutes(args, io);
    QStringList positional;
    std::optional<QString> from, pairsFile;
    QStringList to;
    BatchOptions options;
    options.threads = DefaultThreadCount();
    RouteLayer layer;
    QString placementError;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Only one layer option is accepted. A second one, like an option that stands last without
        // its value, matches no branch of its own and ends as an unknown option.
        if ((a == QLatin1String("--geojson") || a == QLatin1String("--gis")) && hasValue &&
            !layer.format && !layer.byExtension) {
            layer.out = args[++i];
            // The reference a still names the option itself, although i has already moved on to
            // its value.
            layer.byExtension = a == QLatin1String("--gis");
            if (!layer.byExtension)
                layer.format = FindFormat(u"geojson");
            if (layer.out.isEmpty())
                return usage("the layer's path is empty");
        } else if (layer.placement.take(args, i, placementError)) {
            // A true result means only that the option belongs to the placement; the error text
            // tells whether its value was bad.
            if (!placementError.isEmpty())
                return usage(qPrintable(placementError));
        } else if (a == QLatin1String("--from") && hasValue && !from) {
            from = args[++i];
        } else if (a == QLatin1String("--to") && hasValue) {
            to << args[++i];
        } else if (a == QLatin1String("--pairs") && hasValue && !pairsFile) {
            pairsFile = args[++i];
        } else if (a == QLatin1String("--threads") && hasValue) {
            // Repeating --threads is accepted and the last value counts, unlike --from and
            // --pairs, which may be given once.
            if (!takeThreads(args[++i], options, io))
                return kExitUsage;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(qPrintable(UnknownOptionText(u"routes", a)));
        } else {
            positional << a;
        }
    }
    // The two has_value results are equal when both or neither of --from and --pairs are given,
    // and both cases are wrong usage. This also catches --to on its own; --to beside --pairs needs
    // the extra test.
    if (positional.size() != 1 || from.has_value() == pairsFile.has_value() ||
        (pairsFile && !to.isEmpty()))
        return usage();
    if (positional[0].isEmpty())
        return usage("the drawing path is empty");
    if (pairsFile && pairsFile->isEmpty())
        return usage("the pairs file path is empty");
    if (const QString problem = CheckRouteLayer(layer); !problem.isEmpty())
        return usage(qPrintable(problem));
    if (layer.format) {
        QStringList inputs{positional[0]};
        if (pairsFile)
            inputs << *pairsFile;
        // The format supplies the names to compare, as the files it writes need not be called OUT.
        // Without this test a layer could replace the drawing or the pairs file it was made from.
        if (const Result apart = CheckOutputsApart(inputs, layer.format->routeFiles(layer.out));
            !apart) {
            return ReportFailure(apart, io);
        }
    }

    AnalysisState state;
    if (const int code = LoadAndCheck(positional[0], state, CheckStatus::None, io); code != kExitOk)
        return code;
    const LabelIndex index(state);
    std::vector<RoutePair> pairs;
    if (pairsFile) {
        int exit = kExitOk;
        const auto read = readPairs(*pairsFile, index, io, exit);
        if (!read)
            return exit;
        pairs = *read;
    } else {
        const int16_t start = index.find(*from);
        if (start == 0) {
            io.err << QStringLiteral("No node is labelled \"%1\" (--from).").arg(*from) << Qt::endl;
            return kExitRefused;
        }
        // Every label is resolved before any search or output, so an unknown third --to refuses
        // the whole command instead of leaving two rows behind.
        for (int k = 0; k < to.size(); ++k) {
            const int16_t end = index.find(to[k]);
            if (end == 0) {
                io.err << QStringLiteral("Row %1: no node is labelled \"%2\" (--to).")
                              .arg(k + 1)
                              .arg(to[k])
                       << Qt::endl;
                return kExitRefused;
            }
            pairs.push_back({start, end});
        }
        if (to.isEmpty())
            pairs = PairsReachableFrom(state, start);
    }
    // The layer first: a layer that cannot be written leaves no rows behind to be trusted.
    if (layer.format)
        if (const int code = WriteRouteLayer(state, pairs, layer, io); code != kExitOk)
            return code;
    return writeToStdout(
        [&](const RowSink& sink) { return WriteRouteRows(state, pairs, options, sink); },
        qint64(pairs.size()), io);
}

// Writes one file for the whole drawing. The output name matters before the load, since it may
// choose the format, and again after it, when the free space of its file system is compared with
// the size of the result.
int RunDistances(const QStringList& args, ToolOutput& io)
{
    QStringList positional;
    // Left without a value until --format is seen, so that the output's name decides only when the
    // user did not.
    std::optional<DistanceFormat> format;
    BatchOptions options;
    options.threads = DefaultThreadCount();
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--format") && hasValue) {
            // The value must be in lower case, so "CSV" is refused here, whereas the extension of
            // the output file is compared without regard to case.
            const QString& f = args[++i];
            if (f == QLatin1String("mat"))
                format = DistanceFormat::Mat;
            else if (f == QLatin1String("csv"))
                format = DistanceFormat::Csv;
            else
                return usage(qPrintable(QStringLiteral("--format takes mat or csv, not \"%1\"")
                                            .arg(ShownText(f.toUtf8()))));
        } else if (a == QLatin1String("--threads") && hasValue) {
            if (!takeThreads(args[++i], options, io))
                return kExitUsage;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(qPrintable(UnknownOptionText(u"distances", a)));
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return usage();
    const QString& drawing = positional[0];
    const QString& out = positional[1];
    if (drawing.isEmpty())
        return usage("the drawing path is empty");
    if (out.isEmpty())
        return usage("the output path is empty");
    if (const Result apart = CheckOutputsApart({drawing}, {shown(out)}); !apart)
        return ReportFailure(apart, io);
    // Without --format the name says which: a .csv file gets the CSV form, any other the
    // matrix file's.
    if (!format)
        format = QFileInfo(out).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
                     ? DistanceFormat::Csv
                     : DistanceFormat::Mat;
    const QFileInfo outInfo(out);

    AnalysisState state;
    if (const int code = LoadAndCheck(drawing, state, CheckStatus::None, io); code != kExitOk)
        return code;

    // Refused before a byte is written. The bound is cheap; only a bound that does not fit
    // costs the exact size, which takes every search.
    const QStorageInfo storage(outInfo.absolutePath());
    // The directory was asked about because the output file may not exist yet. When the system
    // gives no answer the test is skipped, and a full disk is then reported by the save.
    if (storage.isValid()) {
        const qint64 free = storage.bytesAvailable();
        // With 1000000 bytes free, a bound of 900000 passes at once. A bound of 1200000 leads to
        // the exact size: 950000 still passes, while 1050000 is refused.
        if (DistanceRowsBound(state, *format, options.locale) > free) {
            const qint64 needed = DistanceRowsExactSize(state, *format, options);
            if (needed > free) {
                io.err << QStringLiteral("Cannot write \"%1\": it needs %2 bytes and its file "
                                         "system has %3 bytes free.")
                              .arg(shown(out))
                              .arg(needed)
                              .arg(free)
                       << Qt::endl;
                return kExitFileError;
            }
        }
    }

    // Streamed into the file that replaces the old one only once every row is written.
    AtomicSave save(shown(out), QStringLiteral("Cannot write"));
    Result saved;
    if (!save.open()) {
        saved = save.failure();
    } else {
        ProgressLine progress(io.err, QStringLiteral("Writing the distances"), state.gDisMatrix.n,
                              StandardErrorIsTerminal());
        const bool written =
            WriteDistanceRows(state, *format, options, [&](const QByteArray& bytes, qint64 done) {
                // Returning false stops the searches, and the reason stays in save, where
                // failure() picks it up after the loop.
                if (!save.write(bytes))
                    return false;
                progress.update(done);
                return true;
            });
        progress.finish();
        // The commit happens only after a complete run, so a stopped one leaves the previous file
        // in place.
        saved = written ? save.commit() : save.failure();
    }
    if (!saved)
        return ReportFailure(saved, io);
    return kExitOk;
}
