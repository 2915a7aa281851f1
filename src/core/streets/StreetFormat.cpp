/*
 * Turns a street file into a drawing: the format object gathers the job's options, the import
 * reads the bytes through the osm module into a builder, and StreetDrawing makes numbered nodes
 * and labelled lines of the built network. StreetDrawing picks the lines first, so a network too
 * large for a drawing is refused before anything is projected. It then places the junctions in
 * metres, fits them into a window where needed and builds the model. The notes say what was left
 * out and how drawing positions lead back to the plane.
 */
#include "streets/StreetFormat.h"

#include "exchange/ExchangeFields.h"
#include "exchange/GisImport.h"
#include "exchange/ImportedDrawing.h"
#include "exchange/ReadableFit.h"
#include "model/InputFile.h"
#include "model/LengthText.h"
#include "model/NumberText.h"
#include "streets/OsmModule.h"
#include "streets/PositionCrs.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The path as messages show it. ImportStreets also searches the reader's notes for this form, so a
// path quoted differently there would stay in the note.
QString Shown(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Junctions in metres of a plane of the streets' middle, x east and y north, less the whole
// metres of the middle itself: the UTM zone there, which every GIS knows by its code, or an
// azimuthal equidistant projection of the middle for streets wider than a zone or two or near
// a pole. False when PROJ cannot make it.
bool ProjectJunctions(const StreetNetwork& net, std::vector<StreetPoint>& out, QString& plane,
                      StreetPoint& origin)
{
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const StreetPoint& p : net.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double lon0 = std::round((minX + maxX) / 2 * 1e4) / 1e4;
    const double lat0 = std::round((minY + maxY) / 2 * 1e4) / 1e4;
    if (std::abs(lat0) <= 84 && maxX - minX <= 12) {
        // Zones are six degrees wide, counted from 180 west: a middle of 13.4 east gives
        // floor(193.4 / 6) + 1 = 33, hence EPSG:32633 in the north and EPSG:32733 in the south.
        // The clamp catches a middle of exactly 180, which would give 61.
        const int zone = std::clamp(int(std::floor((lon0 + 180) / 6)) + 1, 1, 60);
        plane = QStringLiteral("EPSG:%1").arg((lat0 >= 0 ? 32600 : 32700) + zone);
    } else {
        plane = QStringLiteral("+proj=aeqd +lat_0=%1 +lon_0=%2 +datum=WGS84 +units=m +type=crs")
                    .arg(lat0)
                    .arg(lon0);
    }
    PositionCrs toPlane;
    QString error;
    bool ok = toPlane.open(QStringLiteral("EPSG:4326"), error, plane);
    if (ok) {
        std::vector<uint8_t> placed(net.junctionCount, 0);
        out.assign(net.junctionCount, {});
        for (uint32_t p = 0; p < net.pieces.size() && ok; ++p) {
            const StreetPiece& piece = net.pieces[p];
            for (const auto& [j, k] : {std::pair{piece.from, piece.firstPoint},
                                       std::pair{piece.to, net.pointEnd(p) - 1}}) {
                // The first piece that touches a junction places it, from its first or last point;
                // later pieces ending there are skipped, so each junction is transformed once.
                if (placed[j])
                    continue;
                placed[j] = 1;
                out[j] = net.points[k];
                // Despite its name, the call goes from degrees to metres here, because open was
                // given the plane as its target. After one failure ok stays false and the outer
                // loop ends.
                ok = ok && toPlane.toLonLat(out[j]);
            }
        }
    }
    if (ok && !out.empty()) {
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (const StreetPoint& p : out) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // The middle is rounded to whole metres, so that it can be written out exactly and added
        // back. Junctions between 389000 and 391000 east get the origin 390000 and lie from -1000
        // to 1000.
        origin = {std::round((x0 + x1) / 2), std::round((y0 + y1) / 2)};
        for (StreetPoint& p : out)
            p = {p.x - origin.x, p.y - origin.y};
    }
    return ok;
}

Result ImportStreets(const QString& in, const GisImportOptions& options, GraphModel& model,
                     ImportNotes& notes)
{
    // Options meant for other imports are refused before the module is loaded or the file read.
    // When both are given, the message names --flip-y.
    if (options.flipY || !options.layout.isEmpty())
        return Result::Usage(
            QStringLiteral("%1 is not an option of an import from OpenStreetMap: it takes "
                           "--profile, and the streets are drawn north up as a map is")
                .arg(options.flipY ? QStringLiteral("--flip-y") : QStringLiteral("--layout")));
    QString problem;
    // The module is asked for before the profile is checked, so when both are wrong the user hears
    // about the module.
    const StreetBytesReader reader = OsmStreetReader(problem);
    if (!reader)
        return Result::BadInput(problem);
    const std::optional<StreetProfile> profile =
        StreetProfileNamed(options.profile.isEmpty() ? QStringLiteral("car") : options.profile);
    if (!profile)
        return Result::Usage(QStringLiteral("--profile takes %1, not \"%2\".")
                                 .arg(StreetProfileNames(), options.profile));
    QByteArray bytes;
    if (const Result read = ReadInputFile(in, bytes); !read)
        return Result::BadInput(
            QStringLiteral("Cannot read \"%1\": %2.").arg(Shown(in), read.reason));
    StreetBuilder builder;
    QStringList readNotes;
    Result read = reader(bytes, in, *profile, builder, readNotes);
    // Lets go of the file's bytes before the network is built, as both can be large.
    bytes = QByteArray();
    // The reader's notes are whole sentences naming the file; each import note names it first
    // and ends the sentence itself.
    const QString quoted = QLatin1Char('"') + Shown(in) + QLatin1Char('"');
    // A note such as: Note: 3 ways of "/a/b.osm" lack a point. is passed on as: 3 ways lack a
    // point
    for (QString note : readNotes) {
        if (note.startsWith(QLatin1String("Note: ")))
            note.remove(0, 6);
        if (note.endsWith(QLatin1Char('.')))
            note.chop(1);
        // The form with "of" has to go first; otherwise the next replacement would leave "of the
        // file" behind.
        note.replace(QLatin1String(" of ") + quoted, QString());
        note.replace(quoted, QStringLiteral("the file"));
        notes.add(in, 0, note);
    }
    // Checked only after the notes are passed on, so a failed read still delivers what the reader
    // had to say.
    if (!read)
        return read;
    const StreetNetwork net = builder.build(4);
    return StreetDrawing(net, in, options.fit, model, notes);
}

const FormatOption kStreetOptions[] = {
    {"--profile", "P",
     "the streets of an OpenStreetMap file (.osm, .osm.pbf, .osm.bz2)\n"
     "for car (default), bike or foot, as routes takes them"},
};

// The streets come from the tags: no layer, field or snap.
class StreetFormat final : public ExchangeFormat
{
public:
    StreetFormat() : ExchangeFormat({"osm", "OpenStreetMap", {"osm", "pbf"}, Reads | Network}) {}

    std::span<const FormatOption> importOptions() const override { return kStreetOptions; }
    Result read(ImportJob& job) const override
    {
        // Starts from the request's source options and adds the three settings the request keeps
        // apart. flipY and layout go along only so that ImportStreets can refuse them.
        GisImportOptions options = job.request.source;
        options.fit = job.request.fit;
        options.flipY = job.request.flipY;
        options.layout = job.request.layout;
        return ImportStreets(job.request.in, options, job.model, job.notes);
    }

protected:
    QStringList moreExtensions() const override { return {QStringLiteral("bz2")}; }
};

const StreetFormat kStreets;
const ExchangeFormat* const kStreetFormats[] = {&kStreets};

} // namespace

std::span<const ExchangeFormat* const> StreetFormats() { return kStreetFormats; }

// model is first handed on at BuildDrawing, so the refusals before it leave the drawing as it was,
// though notes may already have been added.
Result StreetDrawing(const StreetNetwork& net, const QString& path,
                     const std::optional<FitWindow>& fit, GraphModel& model, ImportNotes& notes)
{
    // One line per pair of junctions and way, as a drawing holds: the shortest of parallel
    // pieces, and none for a piece that comes back to its own junction.
    QHash<quint64, uint32_t> lineOf;
    std::vector<std::pair<uint32_t, uint32_t>> lines; // piece, reversed
    qsizetype loops = 0, parallel = 0;
    for (uint32_t p = 0; p < net.pieces.size(); ++p) {
        const StreetPiece& piece = net.pieces[p];
        // Skipped before the directions are tried, so a loop counts once even when it is open both
        // ways.
        if (piece.from == piece.to) {
            ++loops;
            continue;
        }
        // A piece open both ways makes two lines, one for each direction.
        for (const bool reversed : {false, true}) {
            if (!net.allows(p, reversed))
                continue;
            const uint32_t a = reversed ? piece.to : piece.from,
                           b = reversed ? piece.from : piece.to;
            // The ordered pair packs into one key with the start in the high half. Junctions 1 to
            // 2 and 2 to 1 give different keys, so opposite directions never count as parallel.
            const quint64 key = quint64(a) << 32 | b;
            const auto found = lineOf.constFind(key);
            if (found == lineOf.constEnd()) {
                lineOf.insert(key, uint32_t(lines.size()));
                lines.emplace_back(p, reversed);
            } else {
                ++parallel;
                // The shorter piece takes over the slot, so the lines keep the order in which
                // their pairs first appeared; at equal length the earlier piece stays. Of pieces
                // of 120 and 80 metres the second is drawn, and parallel grows by one whichever
                // comes first.
                if (piece.length < net.pieces[lines[*found].first].length)
                    lines[*found] = {p, reversed};
            }
        }
    }
    if (net.junctionCount > uint32_t(kMaxEntries) || lines.size() > size_t(kMaxEntries))
        return ImportRefusal(path, 0,
                             QStringLiteral("the streets make %1 junctions and %2 lines, and a "
                                            "drawing holds at most 32767 of each (routes reads "
                                            "them at any size)")
                                 .arg(net.junctionCount)
                                 .arg(lines.size()));
    std::vector<StreetPoint> at;
    QString projection;
    StreetPoint origin;
    // A network without junctions skips the projection, as it has no middle to project around, and
    // goes on to build an empty drawing.
    if (net.junctionCount > 0 && !ProjectJunctions(net, at, projection, origin))
        return ImportRefusal(path, 0, QStringLiteral("PROJ cannot place the streets in metres"));
    if (loops > 0)
        notes.add(path, 0,
                  loops == 1 ? QStringLiteral("1 piece of street that returns to its own junction "
                                              "was left out")
                             : QStringLiteral("%1 pieces of street that return to their own "
                                              "junction were left out")
                                   .arg(loops));
    if (parallel > 0)
        notes.add(path, 0,
                  parallel == 1 ? QStringLiteral("1 piece of street that joins the same two "
                                                 "junctions the same way as a shorter one was left "
                                                 "out")
                                : QStringLiteral("%1 pieces of street that join the same two "
                                                 "junctions the same way as a shorter one were "
                                                 "left out")
                                      .arg(parallel));

    // The farthest a junction lies from the origin along either axis, in metres.
    double extent = 0;
    for (const StreetPoint& p : at)
        extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
    std::optional<FitWindow> window = fit;
    // Without a window asked for, one drawing unit stays one metre as long as the streets fit.
    // Streets 60 km across reach 30000 from their middle and keep their metres; at 70 km they
    // reach 35000 and are fitted into the whole range.
    if (!window && extent > 32767)
        window = FitWindow{-32768, -32768, 32767, 32767};
    // Fitted, the junctions go in at a scale and origin that read well, for the note to give
    // an export that puts results back.
    std::optional<ReadableFit> fitted;
    if (window && net.junctionCount > 0) {
        // The fit works on full plane coordinates, so the origin is added back first. Its scale
        // and origin then relate the drawing directly to the plane, as the note at the end states
        // them.
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const StreetPoint& p : at) {
            minX = std::min(minX, p.x + origin.x);
            maxX = std::max(maxX, p.x + origin.x);
            minY = std::min(minY, p.y + origin.y);
            maxY = std::max(maxY, p.y + origin.y);
        }
        fitted = FitReadably(minX, minY, maxX, maxY, *window);
        if (!fitted)
            return ImportRefusal(path, 0,
                                 QStringLiteral("the streets span more than the drawing holds"));
        // From here on the positions are drawing units, no longer metres from the origin. The
        // clamp holds a junction inside the window when rounding carries it over the edge.
        for (StreetPoint& p : at)
            p = {std::clamp(RoundHalfEven(fitted->x(p.x + origin.x)), double(window->xmin),
                            double(window->xmax)),
                 std::clamp(RoundHalfEven(fitted->y(p.y + origin.y)), double(window->ymin),
                            double(window->ymax))};
    }
    ImportedDrawing drawing;
    drawing.numbered = true;
    drawing.nodesFile = drawing.linesFile = path;
    // Junction j becomes node j + 1, in number and label alike. Each node gets its record in the
    // same pass, which keeps the two lists in step.
    for (uint32_t j = 0; j < net.junctionCount; ++j) {
        ImportedNode node;
        node.number = int32_t(j + 1);
        node.x = at[j].x;
        node.y = at[j].y;
        drawing.nodes.push_back(node);
        NodeRecord record = DefaultNode();
        record.Label = QString::number(j + 1);
        drawing.nodeRecords.push_back(std::move(record));
    }
    for (const auto& [p, reversed] : lines) {
        const StreetPiece& piece = net.pieces[p];
        LineRecord record = DefaultLine();
        // The length is the piece's own, not the distance between its placed ends, so neither
        // fitting nor rounding changes it. A name index of 0 means no name, and the label is then
        // the length alone.
        record.Label = QString::fromLatin1(LengthText(piece.length));
        if (piece.name != 0)
            record.Label += QLatin1Char(' ') + net.names[piece.name];
        ImportedLine line;
        // Uses the same shift by one as the nodes, and swaps the ends of a reversed entry: a piece
        // from junction 4 to 7 runs from 5 to 8, or reversed from 8 to 5.
        line.fromNumber = int32_t((reversed ? piece.to : piece.from) + 1);
        line.toNumber = int32_t((reversed ? piece.from : piece.to) + 1);
        drawing.lines.push_back(line);
        drawing.lineRecords.push_back(std::move(record));
    }
    ImportPlacement placement;
    placement.fitted = fitted.has_value();
    // drawing is moved away here; the notes below need only the fit, the projection and the
    // origin.
    if (Result built = BuildDrawing(std::move(drawing), placement, model, notes); !built)
        return built;
    if (net.junctionCount == 0)
        return {}; // nothing was placed: no plane to name
    // Either note gives the way back to the plane. Fitted with origin 389000 and scale 2, a
    // drawing x of 100 stands at 389000 + 2 * 100 = 389200. Unfitted, the scale is 1 and the
    // origin is whole metres, so printing it without decimals loses nothing.
    if (fitted)
        notes.add(
            path, 0,
            QStringLiteral("junctions were fitted into the drawing keeping their shape: the "
                           "drawing's (x, y) stands at (%1 + %3 x, %2 + %3 y) in metres of "
                           "%4 (the lengths are geodesic); export with --crs %4 --origin "
                           "%1,%2 --scale %3 to put results back there")
                .arg(fitted->originXText, fitted->originYText, fitted->scaleText, projection));
    else
        notes.add(path, 0,
                  QStringLiteral("junctions are drawn in whole metres of %1 (the lengths are "
                                 "geodesic): export with --crs %1 --origin %2,%3 to put results "
                                 "back there")
                      .arg(projection)
                      .arg(origin.x, 0, 'f', 0)
                      .arg(origin.y, 0, 'f', 0));
    return {};
}
