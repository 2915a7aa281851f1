/*
 * Finds routes between positions over a street network and prints one CSV row for each pair.
 * RunStreetRoutes parses the arguments, reads the pairs, loads the streets from an OpenStreetMap
 * file or a GIS line layer, then snaps both ends of each pair to the streets and searches between
 * them. A position keeps its text for the output, while its point is converted to the streets'
 * coordinate system. Worker threads share the network and the index and store results by task
 * number. If a layer is wanted too, the rows wait until it is saved. Helpers print their own
 * refusals and pass back an exit code.
 */
#include "tool/StreetCommands.h"

#include "analysis/OrderedWork.h"
#include "exchange/GisStreets.h"
#include "formats/Formats.h"
#include "model/AtomicSave.h"
#include "model/ByteText.h"
#include "model/CsvText.h"
#include "model/FileMessages.h"
#include "model/InputFile.h"
#include "model/LengthText.h"
#include "model/SameFile.h"
#include "streets/OsmModule.h"
#include "streets/PositionCrs.h"
#include "streets/StreetFiles.h"
#include "streets/StreetIndex.h"
#include "streets/StreetSearch.h"
#include "tool/ExchangeCommands.h"
#include "tool/ProgressLine.h"
#include "tool/ToolOptions.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <memory>
#include <optional>
#include <thread>

namespace
{

constexpr int kMaxThreads = 1024;
// Rows beyond this number are only counted, so a pairs file with thousands of stray positions does
// not flood the terminal.
constexpr int kMaxNotes = 100;
// Each search keeps a few numbers per junction: past this much of them the threads are fewer.
constexpr double kSearchScratchBytes = 1.5e9;
// Past this many positions the snapping grid costs less than a pass over the segments for each.
constexpr size_t kPositionsWithoutGrid = 8;

// Gives the exit code for a wrong command line. An empty reason prints nothing, which suits
// mistakes that the usage text alone explains.
int usage(const QString& why = {})
{
    if (!why.isEmpty())
        std::fprintf(stderr, "vectrana-tool: %s\n", qPrintable(why));
    return kExitUsage;
}

// Messages name the full path, so that it is clear which file was meant whatever the working
// directory.
QString shown(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The text is echoed in rows, notes and layers exactly as typed. The point may be overwritten when
// --crs converts it, so the text must not be rebuilt from it.
struct Position {
    QString text; // as given
    StreetPoint point;
};

// One route to find. The row is counted from 1 on the command line, so notes and refusals can name
// the pair in the same way for both sources.
struct StreetPair {
    Position start;
    Position end;
    int row = 0; // the pairs file's row, or the --to's number
};

// "LON,LAT" (or X,Y in --crs): two finite numbers; nothing when the text is not that.
std::optional<StreetPoint> ParsePoint(const QString& x, const QString& y)
{
    // Blanks around the numbers are allowed. Finiteness is tested as well because the parser
    // accepts "inf" and "nan", which would make every later distance meaningless.
    bool okX = false, okY = false;
    const double px = x.trimmed().toDouble(&okX), py = y.trimmed().toDouble(&okY);
    if (!okX || !okY || !std::isfinite(px) || !std::isfinite(py))
        return std::nullopt;
    return StreetPoint{px, py};
}

std::optional<Position> ParsePosition(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // A comma is always the separator and never a decimal mark: "13,4,52,5" has four parts and is
    // refused, "13.4,52.5" is taken.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<StreetPoint> p = ParsePoint(parts[0], parts[1]);
    if (!p)
        return std::nullopt;
    return Position{text, *p};
}

// Longitude and latitude that no place on Earth has; the search would only call them far from
// every street.
bool OffTheGlobe(const StreetPoint& p) { return std::abs(p.x) > 180 || std::abs(p.y) > 90; }

constexpr const char* kGlobeHint = " (a longitude lies within ±180, a latitude within ±90)";

// The numbers flag says that the text did parse, so the range is what is wrong and the hint is
// added. For text such as "abc" the hint would mislead, and it is left out.
QString OffGlobeOption(const QString& option, const QString& text, bool numbers)
{
    return QStringLiteral("%1 takes a position LON,LAT, not \"%2\"%3")
        .arg(option, ShownText(text.toUtf8()), numbers ? QString::fromUtf8(kGlobeHint) : QString());
}

QString OffGlobeRow(const QString& text)
{
    return QStringLiteral("\"%1\" is not a longitude and latitude%2.")
        .arg(ShownText(text.toUtf8()), QString::fromUtf8(kGlobeHint));
}

// The checked command line. Exactly one of from and pairsFile is set once ParseArgs succeeds, and
// to is filled only along with from. A null layerFormat means that no layer is written.
struct StreetArgs {
    QString streets;
    std::optional<QString> from, pairsFile;
    QStringList to;
    StreetProfile profile = StreetProfile::Car;
    double maxSnap = 500;
    QString crs;
    int threads = 0;
    QString layerOut;
    const ExchangeFormat* layerFormat = nullptr;
    GisStreetOptions gis; // a GIS line layer's --layer, --oneway-field, --label-field
};

// The arguments, or the exit code once the usage error is printed.
std::optional<StreetArgs> ParseArgs(const QStringList& args, int& exit)
{
    StreetArgs a;
    a.threads = DefaultThreadCount();
    QStringList positional;
    bool layerGiven = false, byExtension = false, profileGiven = false;
    // Set to the failure code in advance, so each early return already carries it; only the end of
    // the function changes it to success.
    exit = kExitUsage;
    // Prints the reason and yields the empty optional, so every refusal is a single return
    // statement.
    const auto fail = [&](const QString& why) {
        usage(why);
        return std::nullopt;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& o = args[i];
        const bool hasValue = i + 1 < args.size();
        // --geojson and --gis share one flag because there is a single layer. A second one of
        // either kind fails this test and ends up as an unknown option, as does one without a
        // value.
        if ((o == QLatin1String("--geojson") || o == QLatin1String("--gis")) && hasValue &&
            !layerGiven) {
            layerGiven = true;
            byExtension = o == QLatin1String("--gis");
            a.layerOut = args[++i];
            if (a.layerOut.isEmpty())
                return fail(QStringLiteral("the layer's path is empty"));
        } else if (o == QLatin1String("--from") && hasValue && !a.from) {
            a.from = args[++i];
        } else if (o == QLatin1String("--to") && hasValue) {
            a.to << args[++i];
        } else if (o == QLatin1String("--pairs") && hasValue && !a.pairsFile) {
            a.pairsFile = args[++i];
            if (a.pairsFile->isEmpty())
                return fail(QStringLiteral("the pairs file path is empty"));
        } else if (o == QLatin1String("--profile") && hasValue) {
            const std::optional<StreetProfile> p = StreetProfileNamed(args[++i]);
            // By now i has moved on to the value, so args[i] in the message is the text the user
            // gave.
            if (!p)
                return fail(QStringLiteral("--profile takes %1, not \"%2\"")
                                .arg(StreetProfileNames(), args[i]));
            a.profile = *p;
            profileGiven = true;
        } else if (o == QLatin1String("--max-snap") && hasValue) {
            bool ok = false;
            a.maxSnap = args[++i].toDouble(&ok);
            if (!ok || !std::isfinite(a.maxSnap) || a.maxSnap < 0)
                return fail(QStringLiteral("--max-snap takes a distance in metres, a number of "
                                           "0 or more, not \"%1\"")
                                .arg(args[i]));
        } else if (o == QLatin1String("--crs") && hasValue && a.crs.isEmpty()) {
            a.crs = args[++i];
            if (a.crs.trimmed().isEmpty())
                return fail(QStringLiteral("--crs takes a coordinate system, EPSG:N"));
        } else if ((o == QLatin1String("--layer") || o == QLatin1String("--oneway-field") ||
                    o == QLatin1String("--label-field")) &&
                   hasValue) {
            // The reference selects which field is filled, so the three options share one check
            // for an empty name.
            QString& value = o == QLatin1String("--layer")          ? a.gis.layer
                             : o == QLatin1String("--oneway-field") ? a.gis.onewayField
                                                                    : a.gis.nameField;
            value = args[++i];
            if (value.isEmpty())
                return fail(QStringLiteral("%1 takes a name").arg(o));
        } else if (o == QLatin1String("--threads") && hasValue) {
            bool ok = false;
            a.threads = args[++i].toInt(&ok);
            if (!ok || a.threads < 1 || a.threads > kMaxThreads)
                return fail(
                    QStringLiteral("--threads takes a whole number from 1 to %1").arg(kMaxThreads));
        } else if (o.startsWith(QLatin1String("--"))) {
            return fail(UnknownOptionText(u"routes", o));
        } else {
            positional << o;
        }
    }
    // Comparing the two has_value results refuses both cases at once: neither source of pairs
    // given, and both given. A --to beside --pairs is refused too, since the file already holds
    // the ends.
    if (positional.size() != 1 || a.from.has_value() == a.pairsFile.has_value() ||
        (a.pairsFile && !a.to.isEmpty()))
        return fail({});
    if (a.from && a.to.isEmpty())
        return fail(QStringLiteral("--from over streets needs at least one --to"));
    a.streets = positional[0];
    // Depends on which kind of file the streets are, so it waits until the loop has found the
    // path, wherever it stood among the options.
    if (IsOsmStreetFile(a.streets) &&
        !(a.gis.layer.isEmpty() && a.gis.onewayField.isEmpty() && a.gis.nameField.isEmpty()))
        return fail(QStringLiteral("--layer, --oneway-field and --label-field belong to GIS line "
                                   "layers; an OpenStreetMap file's streets come from its tags"));
    // A line layer's every line is a street, so a profile would pick nothing there.
    if (!IsOsmStreetFile(a.streets) && profileGiven)
        return fail(QStringLiteral("--profile belongs to OpenStreetMap files; every line of a GIS "
                                   "line layer is a street, one way by --oneway-field"));
    if (layerGiven) {
        // --geojson fixes the format whatever the file is called; --gis goes by the extension and
        // may find none, or one that cannot hold routes.
        a.layerFormat = byExtension ? FormatForPath(a.layerOut) : FindFormat(u"geojson");
        if (!a.layerFormat || !a.layerFormat->canWriteRoutes())
            return fail(QStringLiteral("cannot tell the format of %1: --gis writes %2")
                            .arg(QuotedPath(a.layerOut), RouteFormatNames()));
    }
    exit = kExitOk;
    return a;
}

// The pairs of the command line or of the pairs file; the exit code once a refusal is printed.
std::optional<std::vector<StreetPair>> ReadPairs(const StreetArgs& a, ToolOutput& io, int& exit)
{
    // Both sources yield the same list, so the search does not care where a pair came from. A bad
    // position on the command line is a usage error; one in the file is a file error that names
    // its row.
    std::vector<StreetPair> pairs;
    // Positions are longitude and latitude unless --crs names their system or the streets are a
    // GIS layer in its own.
    const bool lonLat = a.crs.isEmpty() && IsOsmStreetFile(a.streets);
    // A position that did not parse is not called off the globe here; the callers test for that
    // separately.
    const auto offGlobe = [&](const std::optional<Position>& p) {
        return lonLat && p && OffTheGlobe(p->point);
    };
    if (a.from) {
        const std::optional<Position> start = ParsePosition(*a.from);
        if (!start || offGlobe(start)) {
            exit = usage(OffGlobeOption(QStringLiteral("--from"), *a.from, start.has_value()));
            return std::nullopt;
        }
        // Every --to is paired with the same start, so two of them make two pairs, rows 1 and 2.
        for (int k = 0; k < a.to.size(); ++k) {
            const std::optional<Position> end = ParsePosition(a.to[k]);
            if (!end || offGlobe(end)) {
                exit = usage(OffGlobeOption(QStringLiteral("--to"), a.to[k], end.has_value()));
                return std::nullopt;
            }
            pairs.push_back({*start, *end, k + 1});
        }
        return pairs;
    }
    QByteArray bytes;
    if (const Result read = ReadInputFile(*a.pairsFile, bytes); !read) {
        exit = ReportFailure(InputRefusal(read, QStringLiteral("Cannot read"), shown(*a.pairsFile)),
                             io);
        return std::nullopt;
    }
    QString wrong;
    int wrongRow = 0;
    // Two kinds of trouble are kept apart: the result stands for text that cannot be split into
    // rows, while the lambda records a row with bad contents in wrong and wrongRow. The first wins
    // when the message is chosen.
    const int badRow = ForEachCsvRow(bytes, [&](int number, const QStringList& fields) {
        if (fields.size() != 4) {
            wrong = QStringLiteral("a row holds a start and an end position, lon,lat,lon,lat, "
                                   "not %1 fields.")
                        .arg(fields.size());
            wrongRow = number;
            return false;
        }
        const std::optional<StreetPoint> s = ParsePoint(fields[0], fields[1]);
        const std::optional<StreetPoint> e = ParsePoint(fields[2], fields[3]);
        if (!s || !e) {
            // Quotes only the half that failed. If the start parsed, the end must be the bad one;
            // if both are bad, the start is shown.
            wrong =
                QStringLiteral("\"%1\" is not a position of numbers.")
                    .arg(ShownText((s ? fields[2] + u',' + fields[3] : fields[0] + u',' + fields[1])
                                       .toUtf8()));
            wrongRow = number;
            return false;
        }
        if (lonLat && (OffTheGlobe(*s) || OffTheGlobe(*e))) {
            wrong = OffGlobeRow(OffTheGlobe(*s) ? fields[0] + u',' + fields[1]
                                                : fields[2] + u',' + fields[3]);
            wrongRow = number;
            return false;
        }
        // The text is joined from two fields, so the row 13.4,52.5,13.5,52.6 gives "13.4,52.5" and
        // "13.5,52.6", the same form as on the command line.
        pairs.push_back(
            {{fields[0] + u',' + fields[1], *s}, {fields[2] + u',' + fields[3], *e}, number});
        return true;
    });
    if (badRow || wrongRow) {
        io.err << QStringLiteral("\"%1\", row %2: %3")
                      .arg(shown(*a.pairsFile))
                      .arg(badRow ? badRow : wrongRow)
                      .arg(badRow ? QStringLiteral("not UTF-8 text, or a quote left open.") : wrong)
               << Qt::endl;
        exit = kExitFileError;
        return std::nullopt;
    }
    return pairs;
}

// A geographic line layer takes longitude and latitude too, which is known once it is read: the
// first position no place on Earth has is refused as it would be for OpenStreetMap.
int RefuseOffGlobe(const StreetArgs& a, const std::vector<StreetPair>& pairs, ToolOutput& io)
{
    // Goes through the pairs in order and through the start before the end, so the first offending
    // position is reported. With none, the exit code for success lets the caller carry on.
    for (const StreetPair& pair : pairs)
        for (const Position* p : {&pair.start, &pair.end}) {
            if (!OffTheGlobe(p->point))
                continue;
            // Repeats the split made in ReadPairs: a command-line position ends in a usage error,
            // a position from the file in a file error with its row.
            if (!a.pairsFile)
                return usage(OffGlobeOption(p == &pair.start ? QStringLiteral("--from")
                                                             : QStringLiteral("--to"),
                                            p->text, true));
            io.err << QStringLiteral("\"%1\", row %2: %3")
                          .arg(shown(*a.pairsFile))
                          .arg(pair.row)
                          .arg(OffGlobeRow(p->text))
                   << Qt::endl;
            return kExitFileError;
        }
    return kExitOk;
}

// The result of one pair as a worker leaves it. When both ends lie near a street but no way joins
// them, the note stays empty and the route is simply not found.
struct FoundPair {
    StreetRoute route;
    QString note; // why there is no route, when a position is off the streets
};

QString StreetsText(const StreetNetwork& net, const StreetRoute& route)
{
    QString text;
    for (size_t k = 0; k < route.names.size(); ++k) {
        if (k > 0)
            text += QLatin1String(" -> ");
        // The route holds indexes into the network's name table, so the network has to outlive any
        // use of them. Two names give "A -> B", and no names an empty text.
        text += net.names[route.names[k]];
    }
    return text;
}

// One CSV line with four columns: start, end, length and streets. Pairs without a route keep their
// line, so the output has as many rows as there are pairs.
QByteArray Row(const StreetNetwork& net, const StreetPair& pair, const FoundPair& found)
{
    QByteArray row = CsvField(pair.start.text);
    row += ',';
    row += CsvField(pair.end.text);
    row += ',';
    if (found.route.found) {
        row += LengthText(found.route.length);
        row += ',';
        row += CsvField(StreetsText(net, found.route));
    } else {
        // Together with the comma after the end position this leaves two empty columns: the line
        // ends in ",," and still has four fields.
        row += ',';
    }
    row += "\r\n";
    return row;
}

// True only if stdio took all the bytes; an empty array counts as success. The data may still be
// in the buffer, so a failing device can show up as late as the final flush.
bool WriteOut(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

int ReadOsm(const StreetArgs& a, StreetNetwork& net, ToolOutput& io)
{
    QByteArray bytes;
    if (const Result read = ReadInputFile(a.streets, bytes); !read)
        return ReportFailure(InputRefusal(read, QStringLiteral("Cannot read"), shown(a.streets)),
                             io);
    QString problem;
    const StreetBytesReader reader = OsmStreetReader(problem);
    // An empty reader means OpenStreetMap files cannot be read in this installation, which has an
    // exit code of its own, different from that of a bad file.
    if (!reader) {
        io.err << problem << Qt::endl;
        return kExitUnavailable;
    }
    StreetBuilder builder;
    QStringList notes;
    const Result read = reader(bytes, a.streets, a.profile, builder, notes);
    // Releases the file's contents before the network is built, so the two do not occupy memory
    // together.
    bytes = QByteArray();
    // Printed before the result is checked, so the notes also appear when reading failed.
    for (const QString& note : notes)
        io.err << note << Qt::endl;
    if (!read)
        return ReportFailure(read, io);
    net = builder.build(a.threads, false);
    return kExitOk;
}

// A GIS line layer: the lines split at every vertex they share (the same coordinates), lengths
// geodesic on longitude and latitude, in the layer's units otherwise.
int ReadGisLayer(const StreetArgs& a, const std::vector<StreetPair>& pairs, StreetNetwork& net,
                 QString& crs, ToolOutput& io)
{
    GisStreetLayer layer;
    QStringList notes;
    const Result read = ReadGisStreets(a.streets, a.gis, layer, notes);
    for (const QString& note : notes)
        io.err << note << Qt::endl;
    if (!read)
        return ReportFailure(read, io);
    crs = layer.crs;
    // Only without --crs are the positions taken to be in the layer's own system. With --crs the
    // numbers may be metres, far beyond 180, and the test would refuse good input.
    if (layer.geographic && a.crs.isEmpty())
        if (const int code = RefuseOffGlobe(a, pairs, io); code != kExitOk)
            return code;
    if (layer.geographic) {
        // Geodesic lengths come with the osm module.
        QString problem;
        // Loaded before the builder, which is told below to work on geographic coordinates. A
        // layer in plane units never needs the module.
        if (!LoadStreetMath(problem)) {
            io.err << problem << Qt::endl;
            return kExitUnavailable;
        }
    }
    StreetBuilder builder(layer.geographic);
    // Gives each distinct coordinate pair one id, and equal ids are what joins lines. If one line
    // runs (0,0) to (1,0) and another (1,0) to (1,1), they get the ids 0, 1 and 1, 2 and meet at
    // 1. The match is exact: ends a hair apart stay unconnected.
    QHash<QPair<double, double>, int64_t> ids;
    std::vector<int64_t> lineIds;
    std::vector<StreetPoint> points;
    for (const GisStreetLine& line : layer.lines) {
        // The two buffers are reused from line to line and must be filled in step, since addStreet
        // reads both with a single count.
        lineIds.clear();
        points.clear();
        for (const QPointF& p : line.points) {
            const auto key = qMakePair(p.x() + 0.0, p.y() + 0.0); // -0 and 0 are one place
            auto it = ids.constFind(key);
            if (it == ids.constEnd())
                it = ids.insert(key, int64_t(ids.size()));
            lineIds.push_back(*it);
            points.push_back({p.x(), p.y()});
        }
        // Only the sign of the line's direction counts, and zero leaves the street open both ways.
        const StreetDirection direction = line.direction > 0   ? StreetDirection::Forward
                                          : line.direction < 0 ? StreetDirection::Backward
                                                               : StreetDirection::Both;
        builder.addStreet(lineIds.data(), points.data(), points.size(), direction, line.name);
    }
    net = builder.build(a.threads, false);
    return kExitOk;
}

} // namespace

// Decides by the first argument that is neither an option nor an option's value. Later ones are
// not looked at, and without any such argument the answer is false.
bool IsStreetRoutes(const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--"))) {
            ++i; // every option of routes takes a value
            continue;
        }
        if (IsOsmStreetFile(args[i]))
            return true;
        // Any other source a GIS reads: its line layer.
        const ExchangeFormat* format = FormatForPath(args[i]);
        return format && format->has(ExchangeFormat::Network);
    }
    return false;
}

// Runs the cheap refusals first: arguments, clashing paths, the coordinate system and the pairs
// are all checked before the streets are read, which can take long. The one check on positions
// that must wait is that of a geographic layer, made in ReadGisLayer.
int RunStreetRoutes(const QStringList& args, ToolOutput& io)
{
    int exit = kExitOk;
    const std::optional<StreetArgs> parsed = ParseArgs(args, exit);
    if (!parsed)
        return exit;
    const StreetArgs& a = *parsed;
    // Reading and building a city makes and drops arrays of tens of megabytes one after the
    // other. Handed back to the kernel when dropped, each next one faults in every page anew:
    // kept in the heap instead, they are reused, and the pages cost once.
    mallopt(M_MMAP_MAX, 0);
    // With mmap ruled out, large blocks come from the heap too, and this threshold stops free from
    // trimming its top. Both settings hold for the whole process and help only allocations made
    // after them.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    if (a.layerFormat) {
        QStringList inputs{a.streets};
        if (a.pairsFile)
            inputs << *a.pairsFile;
        // A layer can consist of several files, and none of them may be one of the inputs, or
        // saving the layer would overwrite the streets or the pairs.
        if (const Result apart = CheckOutputsApart(inputs, a.layerFormat->routeFiles(a.layerOut));
            !apart) {
            return ReportFailure(apart, io);
        }
    }
    PositionCrs crs;
    if (!a.crs.isEmpty()) {
        QString why;
        // Opened early so that a wrong --crs is refused before any file is read. It targets
        // longitude and latitude, and is opened again below if the layer turns out to use another
        // system.
        if (!crs.open(a.crs, why))
            return usage(QStringLiteral("--crs: %1").arg(why));
    }
    std::optional<std::vector<StreetPair>> pairs = ReadPairs(a, io, exit);
    if (!pairs)
        return exit;

    StreetNetwork net;
    // Holds for OpenStreetMap files; ReadGisLayer replaces it with the layer's own system, which
    // may be empty.
    QString layerCrs = QStringLiteral("EPSG:4326"); // the streets' system, for the layer
    if (IsOsmStreetFile(a.streets)) {
        if (const int code = ReadOsm(a, net, io); code != kExitOk)
            return code;
    } else if (const int code = ReadGisLayer(a, *pairs, net, layerCrs, io); code != kExitOk) {
        return code;
    }
    if (!a.crs.isEmpty() && layerCrs != QLatin1String("EPSG:4326")) {
        QString why;
        // The emptiness test comes first, so open is not called without a target system, and the
        // message below repeats the test to tell the two failures apart.
        if (layerCrs.isEmpty() || !crs.open(a.crs, why, layerCrs))
            return usage(layerCrs.isEmpty()
                             ? QStringLiteral("--crs: the layer has no coordinate system to "
                                              "bring the positions to")
                             : QStringLiteral("--crs: %1").arg(why));
    }
    // The searches measure only the pieces they reach, led by lower bounds that cost a
    // fraction of the lengths. A few positions are snapped by passes over the segments, each a
    // fraction of the grid's making.
    BoundStreetPieces(net, a.threads);
    // Each pair has two positions: four pairs make 8 and do without the grid, five make 10 and get
    // it.
    const StreetIndex index(net, pairs->size() * 2 > kPositionsWithoutGrid);

    // Positions that PROJ cannot bring over are off every street.
    std::vector<uint8_t> unplaced(pairs->size() * 2, 0);
    if (!a.crs.isEmpty())
        for (size_t k = 0; k < pairs->size(); ++k) {
            // Flags lie in pairs, 2k for the start and 2k + 1 for the end; solve reads them with
            // the same arithmetic. The point is converted where it stands, so this has to be
            // finished before any search starts.
            unplaced[2 * k] = !crs.toLonLat((*pairs)[k].start.point);
            unplaced[2 * k + 1] = !crs.toLonLat((*pairs)[k].end.point);
        }

    const int count = int(pairs->size());
    const double scratch =
        double(std::max<uint32_t>(net.junctionCount, 1)) * 32; // on the way there and back
    // Ten million junctions take 3.2e8 bytes per search, and 1.5e9 / 3.2e8 = 4.7 allows 4 threads.
    // The junction count is held at 1 or more to avoid a division by zero, and the upper bound
    // too, because clamp needs its bounds in order even when there are no pairs.
    const int threads =
        std::clamp(int(kSearchScratchBytes / scratch), 1, std::min(a.threads, std::max(count, 1)));
    // One search per worker, made at its first use and kept for the worker's later pairs. There is
    // no lock, so this relies on a worker number not being used by two tasks at once.
    std::vector<std::unique_ptr<StreetSearch>> searches(static_cast<size_t>(threads));
    const bool keepRoutes = a.layerFormat != nullptr;
    std::vector<FoundPair> kept(keepRoutes ? size_t(count) : 0);
    QStringList offNotes;
    int offCount = 0;

    // Runs on the worker threads. It only reads the pairs, the flags and the index, and the one
    // shared thing it changes is the worker's own slot in searches.
    const auto solve = [&](int task, int worker) {
        const StreetPair& pair = (*pairs)[size_t(task)];
        FoundPair found;
        std::optional<StreetSnap> ends[2];
        for (int k = 0; k < 2; ++k) {
            const Position& p = k == 0 ? pair.start : pair.end;
            if (!unplaced[size_t(task) * 2 + size_t(k)])
                ends[k] = index.snap(p.point, a.maxSnap);
            // Both ends may be off the streets, but a pair gets one note, and the start takes
            // precedence.
            if (!ends[k] && found.note.isEmpty())
                found.note = QStringLiteral("Note: row %1: the %2 position %3 is farther than %4 "
                                            "m from every street; no route.")
                                 .arg(pair.row)
                                 .arg(k == 0 ? QStringLiteral("start") : QStringLiteral("end"))
                                 .arg(p.text, QString::fromUtf8(LengthText(a.maxSnap)));
        }
        if (ends[0] && ends[1]) {
            std::unique_ptr<StreetSearch>& search = searches[size_t(worker)];
            if (!search)
                search = std::make_unique<StreetSearch>(net);
            found.route = search->route(*ends[0], *ends[1]);
        }
        return found;
    };
    QByteArray rows;
    ProgressLine progress(io.err, QStringLiteral("Finding the routes"), count,
                          StandardErrorIsTerminal());
    // Carries each note from the worker to the callback that receives the row. Every task writes
    // only its own element and the vector is never resized, so no lock is needed.
    std::vector<QString> noteOf(static_cast<size_t>(count));
    bool writeFailed = false;
    const bool done = RunInOrder(
        count, threads,
        [&](int task, int worker, QByteArray& out) {
            FoundPair found = solve(task, worker);
            out = Row(net, (*pairs)[size_t(task)], found);
            noteOf[size_t(task)] = found.note;
            if (keepRoutes)
                kept[size_t(task)] = std::move(found);
        },
        [&](int task, const QByteArray& row) {
            if (!noteOf[size_t(task)].isEmpty()) {
                // The counter goes on past the limit: with 103 such rows, 100 notes are kept and
                // the closing line speaks of 3 more.
                if (++offCount <= kMaxNotes)
                    offNotes << noteOf[size_t(task)];
                noteOf[size_t(task)].clear();
            }
            progress.update(task + 1);
            if (keepRoutes) {
                // Rows are collected, not printed, when a layer is wanted; if saving it fails,
                // nothing has gone to the standard output.
                rows += row;
                return true;
            }
            if (!WriteOut(row)) {
                writeFailed = true;
                // Stops the remaining work, since further routes would have nowhere to go.
                return false;
            }
            return true;
        });
    // Wipes the progress line before the notes are printed on the same stream.
    progress.finish();
    for (const QString& note : offNotes)
        io.err << note << Qt::endl;
    if (offCount > kMaxNotes)
        io.err << (offCount - kMaxNotes == 1
                       ? QStringLiteral("Note: 1 more row has a position off the streets.")
                       : QStringLiteral("Note: %1 more rows have a position off the streets.")
                             .arg(offCount - kMaxNotes))
               << Qt::endl;

    if (keepRoutes) {
        std::vector<GisRoute> layer;
        layer.reserve(size_t(count));
        for (int k = 0; k < count; ++k) {
            const FoundPair& f = kept[size_t(k)];
            GisRoute r;
            r.start = (*pairs)[size_t(k)].start.text;
            r.end = (*pairs)[size_t(k)].end.text;
            // A pair without a route stays in the layer, with NaN standing for the length it does
            // not have, so it is not mistaken for a route of length 0.
            r.length = f.route.found ? f.route.length : std::nan("");
            for (const StreetPoint& p : f.route.points)
                r.exactPoints.emplace_back(p.x, p.y);
            // Start and end can snap to the same spot, which leaves one point; repeating it gives
            // the line the two points it needs.
            if (r.exactPoints.size() == 1)
                r.exactPoints.push_back(r.exactPoints.front()); // a route of no length
            r.streets = StreetsText(net, f.route);
            layer.push_back(std::move(r));
        }
        // The routes have been copied into the layer, so their memory is released before saving.
        kept = {};
        GisPlacement placement;
        // The route points are in the streets' system and not in that of --crs, so the layer is
        // labelled with the former.
        placement.crs = layerCrs;
        QStringList layerNotes;
        const Result written = a.layerFormat->saveRoutes(layer, a.layerOut, placement, layerNotes);
        for (const QString& note : layerNotes)
            io.err << note << Qt::endl;
        if (!written)
            return ReportFailure(written, io);
        writeFailed = !WriteOut(rows);
    }
    errno = 0;
    // Rows can wait in stdio's buffer, so a full disk may go unnoticed until they are flushed;
    // success is returned only after that.
    if (writeFailed || std::fflush(stdout) != 0 || std::ferror(stdout) || !done) {
        const int code = errno;
        io.err << QStringLiteral("Cannot write the routes to the standard output: %1.")
                      .arg(code == EBADF ? QStringLiteral("it is closed") : FileErrorReason(code))
               << Qt::endl;
        return kExitFileError;
    }
    return kExitOk;
}
