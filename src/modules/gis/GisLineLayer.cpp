// A line layer as a network: its features as polylines with their fields, split into nodes and
// lines, fitted into the drawing.
#include "gis/GisImportSteps.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteText.h"
#include "model/FileMessages.h"
#include "model/LengthText.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace gisimport
{

namespace
{

// What a line feature becomes: its parts as polylines, or the kind of feature left out.
// Coordinates are taken as GDAL gives them in its traditional GIS order: east, then north.
void AddLines(const OGRGeometry* g, GisPolyline&& base, std::vector<GisPolyline>& lines, bool& hasZ,
              QString& leftOut)
{
    // FlatType strips the Z and M flags, so the comparisons below hold for 3D and measured
    // geometries too. It also accepts null, which is why it may come before the null check.
    const OGRwkbGeometryType type = FlatType(g);
    if (!g || g->IsEmpty()) {
        leftOut = QStringLiteral("features without a geometry were left out");
        return;
    }
    hasZ = hasZ || g->Is3D();
    // Multi-lines, multi-points and multi-polygons are all subclasses of a collection. Each part
    // goes through the same function with its own copy of base, so one feature can add several
    // polylines. If parts of several kinds are left out, leftOut names the last one.
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        const OGRGeometryCollection* parts = g->toGeometryCollection();
        for (int i = 0; i < parts->getNumGeometries(); ++i) {
            GisPolyline part = base;
            AddLines(parts->getGeometryRef(i), std::move(part), lines, hasZ, leftOut);
        }
        return;
    }
    if (OGR_GT_IsCurve(type)) {
        // Owns the straight-line version of an arc or compound curve. It is declared outside the
        // branch because curve points into it until the points are copied.
        std::unique_ptr<OGRGeometry> linear;
        const OGRSimpleCurve* curve = nullptr;
        if (type == wkbLineString || type == wkbLinearRing) {
            curve = g->toSimpleCurve();
        } else {
            linear.reset(g->getLinearGeometry());
            if (linear && OGR_GT_IsSubClassOf(FlatType(linear.get()), wkbLineString))
                curve = linear->toSimpleCurve();
        }
        if (!curve)
            return;
        // Only x and y are copied. A height leaves its trace in hasZ alone, from which the caller
        // makes a note.
        base.points.reserve(size_t(curve->getNumPoints()));
        for (int i = 0; i < curve->getNumPoints(); ++i)
            base.points.push_back(GisPoint{curve->getX(i), curve->getY(i)});
        lines.push_back(std::move(base));
        return;
    }
    if (OGR_GT_IsSubClassOf(type, wkbPoint))
        leftOut = QStringLiteral("point features were left out: a network is made of lines");
    else
        leftOut = QStringLiteral("polygon features were left out: a network is made of lines");
}

// Case and surrounding blanks do not matter: " Yes " reads as Forward. An empty value means both
// ways, whereas an unknown word gives no value, so that the caller can report it before taking the
// line both ways.
std::optional<GisDirection> DirectionOf(const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("1") || v == QLatin1String("true"))
        return GisDirection::Forward;
    if (v == QLatin1String("-1"))
        return GisDirection::Backward;
    if (v.isEmpty() || v == QLatin1String("no") || v == QLatin1String("0") ||
        v == QLatin1String("false"))
        return GisDirection::Both;
    return std::nullopt;
}

// -1 stands both for an option that was not given and for a field the layer lacks. ReadNetwork
// tells them apart by looking at the name again.
int FieldIndex(OGRLayer& layer, const QString& name)
{
    return name.isEmpty() ? -1 : layer.GetLayerDefn()->GetFieldIndex(name.toUtf8().constData());
}

QStringList FieldNames(OGRLayer& layer)
{
    QStringList names;
    const OGRFeatureDefn* defn = layer.GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i)
        names << QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef());
    return names;
}

// What the layer's texts read as: UTF-8 where they are (GDAL recodes a layer whose encoding it
// knows), else GB18030 once a text proves not to be UTF-8, with one note for the layer.
class LayerTexts
{
public:
    QString read(const char* text)
    {
        const QByteArrayView bytes(text);
        // A negative result means that no bad byte was found, so plain ASCII and UTF-8 never reach
        // the fallback.
        if (FirstBadUtf8(bytes) < 0)
            return QString::fromUtf8(bytes.data(), bytes.size());
        // Each text is judged on its own, so one GB18030 value does not change how valid UTF-8 in
        // the next feature is read. If GB18030 fails as well, the bytes are read as UTF-8 with
        // replacement characters, and fellBack is not set by that text.
        FileTextCodec codec;
        QString decoded = codec.decode(bytes);
        if (codec.hasError())
            decoded = QString::fromUtf8(bytes.data(), bytes.size());
        else
            fellBack = true;
        return decoded;
    }
    bool fellBack = false;
};

// The feature's coordinates, refused when one is not finite or a latitude lies beyond the poles.
QString GeometryProblem(const std::vector<GisPolyline>& lines, size_t from, bool geographic)
{
    // Starts at from, the count of polylines before the current feature, so that earlier ones are
    // not checked again and a problem is reported under the right feature.
    for (size_t i = from; i < lines.size(); ++i)
        for (const GisPoint& p : lines[i].points) {
            // This comes first because comparisons with NaN are false, so the range checks below
            // would let it through.
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return QStringLiteral("the coordinate (%1, %2) is not a finite number")
                    .arg(ValueText(p.x), ValueText(p.y));
            if (geographic && std::abs(p.y) > 90)
                return QStringLiteral("the latitude %1 lies beyond the poles (-90 to 90)")
                    .arg(ValueText(p.y));
            // The limit is a full turn, not 180, so layers counted from 0 to 360 or running on
            // past the 180 degree meridian are accepted.
            if (geographic && std::abs(p.x) > 360)
                return QStringLiteral("the longitude %1 lies beyond a full turn (-360 to 360)")
                    .arg(ValueText(p.x));
        }
    return {};
}

} // namespace

// Options and fields are checked before any feature is read. Then the features become polylines,
// BuildGisNetwork splits them into nodes and segments, the nodes are fitted into the window, and
// BuildDrawing fills the model last. Refusals up to that point leave the model untouched, though
// notes may already have been added.
Result ReadNetwork(const QString& path, const QString& format, OGRLayer& layer,
                   const GisImportOptions& options, GraphModel& model, ImportNotes& notes)
{
    const QString layerName = LayerName(layer);
    if (options.flipY || !options.layout.isEmpty())
        return Result::Usage(
            QStringLiteral("%1 belongs to drawings (GraphML, CSV, our own GIS export), and the "
                           "layer \"%2\" of %3 is a %4 line layer, drawn north up as a map is")
                .arg(options.flipY ? QStringLiteral("--flip-y") : QStringLiteral("--layout"),
                     layerName, QuotedPath(path), format));
    const int lengthField = FieldIndex(layer, options.lengthField);
    const int onewayField = FieldIndex(layer, options.onewayField);
    const int labelField = FieldIndex(layer, options.labelField);
    const std::pair<const QString*, int> asked[] = {{&options.lengthField, lengthField},
                                                    {&options.onewayField, onewayField},
                                                    {&options.labelField, labelField}};
    // An index below zero is an error only if the option named a field. An option left empty
    // simply switches its field off.
    for (const auto& [name, index] : asked)
        if (!name->isEmpty() && index < 0)
            return ImportRefusal(
                path, 0,
                QStringLiteral("the layer \"%1\" has no field \"%2\" (its fields: %3)")
                    .arg(layerName, *name, FieldNames(layer).join(QStringLiteral(", "))));

    LayerPlace place;
    if (Result r = ReadLayerCrs(path, layer, options, place); !r)
        return r;
    const bool geographic = place.crs && place.crs->IsGeographic();

    GisNetworkOptions network;
    network.snap = options.snap;
    if (geographic) {
        OGRErr err = OGRERR_NONE;
        // A sphere has an inverse flattening of 0, which would make the division infinite, so its
        // flattening is set to 0. An inverse of 298.257 gives about 0.00335.
        const double inverse = place.crs->GetInvFlattening(&err);
        network.geodesic =
            GisEllipsoid{place.crs->GetSemiMajor(&err), inverse > 0 ? 1 / inverse : 0};
    }

    std::vector<GisPolyline> lines;
    // Runs parallel to lines: a segment names its polyline by index, and the same index finds the
    // feature's ID for a message.
    std::vector<GIntBig> fids; // of each polyline's feature
    LayerTexts texts;
    bool hasZ = false;
    qsizetype features = 0;
    // Puts the reading cursor back to the first feature, wherever an earlier use of the layer left
    // it.
    layer.ResetReading();
    for (FeaturePtr f(layer.GetNextFeature()); f; f.reset(layer.GetNextFeature())) {
        ++features;
        // Captures f by reference, so it must be called while the loop still holds the feature it
        // reports.
        const auto refuse = [&](const QString& what) {
            return ImportRefusal(path, 0,
                                 QStringLiteral("feature %1 of the layer \"%2\": %3")
                                     .arg(f->GetFID())
                                     .arg(layerName, what));
        };
        // The geometry first: a feature left out (no geometry, points) is not read further, so
        // its fields cannot refuse the layer.
        QString leftOut;
        // The polylines from this index on belong to the current feature. The same mark serves to
        // spot a feature that added none, to hand out the fields and to check the coordinates.
        const size_t before = lines.size();
        AddLines(f->GetGeometryRef(), GisPolyline{}, lines, hasZ, leftOut);
        // Noted before the skip below, because a mixed collection can leave some parts out and
        // still contribute lines.
        if (!leftOut.isEmpty())
            notes.add(path, 0, leftOut);
        if (lines.size() == before)
            continue;
        GisPolyline line;
        if (onewayField >= 0) {
            // A field that is unset or null reads as an empty text, which DirectionOf takes as
            // both ways without a note.
            const QString value = f->IsFieldSetAndNotNull(onewayField)
                                      ? texts.read(f->GetFieldAsString(onewayField))
                                      : QString();
            const std::optional<GisDirection> direction = DirectionOf(value);
            if (!direction)
                notes.add(path, 0,
                          QStringLiteral("the one-way value \"%1\" is none of yes, 1, true, -1, "
                                         "no, 0, false: the line is taken both ways")
                              .arg(value));
            line.direction = direction.value_or(GisDirection::Both);
        }
        if (lengthField >= 0) {
            // The number rule of every reader's fields; GDAL gives a real field as its text.
            const QByteArray text = f->IsFieldSetAndNotNull(lengthField)
                                        ? QByteArray(f->GetFieldAsString(lengthField))
                                        : QByteArray();
            const FieldNumber number = ReadFieldNumber(text);
            // Once a length field is named, each feature that gives lines must have a number
            // there. A missing value refuses the layer instead of being replaced by a measured
            // length, which would mix two sources of lengths unnoticed.
            if (!number)
                return refuse(
                    number.kind == FieldNumber::Absent
                        ? QStringLiteral("it has no length in field \"%1\"")
                              .arg(options.lengthField)
                        : QStringLiteral("the length \"%1\" in field \"%2\" is %3")
                              .arg(ShownText(text), options.lengthField, FieldNumberFault(text)));
            const double length = number.value;
            // The value is read as a double but has to fit a float, whose largest value is about
            // 3.4e38. A length of 1e39 is refused here.
            if (std::abs(length) > std::numeric_limits<float>::max())
                return refuse(QStringLiteral("the length %1 in field \"%2\" is larger than a "
                                             "line's weight holds")
                                  .arg(ValueText(length), options.lengthField));
            line.length = length;
        }
        if (labelField >= 0 && f->IsFieldSetAndNotNull(labelField))
            line.text = texts.read(f->GetFieldAsString(labelField)).trimmed();
        // Fields belong to the feature, so the parts of a multi-line all receive the same
        // direction, length and text.
        for (size_t k = before; k < lines.size(); ++k) {
            lines[k].direction = line.direction;
            lines[k].length = line.length;
            lines[k].text = line.text;
        }
        if (const QString problem = GeometryProblem(lines, before, geographic); !problem.isEmpty())
            return refuse(problem);
        // Fills only the new entries: if lines grew from 3 to 5, fids[3] and fids[4] get this
        // feature's ID and the earlier ones keep theirs.
        fids.resize(lines.size(), f->GetFID());
    }
    if (texts.fellBack)
        notes.add(path, 0,
                  QStringLiteral("the texts of the layer \"%1\" are not UTF-8, which its encoding "
                                 "(a .cpg file, or the format) says; they were read as GB18030")
                      .arg(layerName));

    // Without lines there is no centre to project around. Such a layer goes on to the refusal for
    // an empty network, which can say why nothing was found.
    if (geographic && !lines.empty()) {
        if (Result r = ProjectOntoPlane(path, layerName, lines, place); !r)
            return r;
        // Holds a reference to place, which must therefore outlive each call through
        // network.plane. A point that GDAL cannot transform becomes NaN in both coordinates, not a
        // plausible wrong position.
        network.plane = [&place](const GisPoint& p) {
            double x = p.x, y = p.y;
            if (!place.toPlane->Transform(1, &x, &y))
                return GisPoint{NAN, NAN};
            return GisPoint{x, y};
        };
    }

    // Segments refer back to lines by index, for the text and the feature ID, so lines must not be
    // reordered or cleared after this call.
    const GisNetwork built = BuildGisNetwork(lines, network);
    if (built.segments.empty())
        return ImportRefusal(
            path, 0,
            QStringLiteral("the layer \"%1\" gives nothing to import: %2")
                .arg(layerName,
                     features == 0 ? QStringLiteral("it has no features")
                     : lines.empty()
                         ? (features == 1
                                ? QStringLiteral("its one feature is no line")
                                : QStringLiteral("none of its %1 features is a line").arg(features))
                         : QStringLiteral("no piece of its lines joins two nodes "
                                          "(each returns to its start, or --snap "
                                          "joins its ends)")));
    qsizetype lineCount = 0;
    for (const GisSegment& s : built.segments) {
        // A line taken both ways becomes two drawing lines, one each way. Ten such segments and
        // three one-way ones make 23, and that total is what the limit below applies to. It must
        // agree with the loop that adds the lines.
        lineCount += s.direction == GisDirection::Both ? 2 : 1;
        // Written as a negated "at most" so that a NaN length is refused too; a plain "greater
        // than" would be false for it.
        if (!(std::abs(s.length) <= std::numeric_limits<float>::max()))
            return ImportRefusal(path, 0,
                                 QStringLiteral("feature %1 of the layer \"%2\": its length %3 is "
                                                "larger than a line's weight holds")
                                     .arg(fids[size_t(s.polyline)])
                                     .arg(layerName, ValueText(s.length)));
    }
    if (built.nodes.size() > size_t(kMaxEntries) || lineCount > kMaxEntries)
        return ImportRefusal(path, 0,
                             QStringLiteral("the layer \"%1\" makes %2 nodes and %3 lines once "
                                            "split, and a drawing holds at most 32767 of each")
                                 .arg(layerName)
                                 .arg(built.nodes.size())
                                 .arg(lineCount));
    if (built.loopsLeftOut > 0)
        notes.add(path, 0,
                  QStringLiteral("%1 line pieces that return to their own start with no other "
                                 "node on them were left out")
                      .arg(built.loopsLeftOut));
    if (built.shortLeftOut > 0)
        notes.add(path, 0,
                  QStringLiteral("%1 line pieces whose two ends the snap distance joined were "
                                 "left out")
                      .arg(built.shortLeftOut));
    if (built.parallelSplit > 0)
        notes.add(path, 0,
                  QStringLiteral("%1 line pieces that join the same two nodes as another got a "
                                 "node of their own at a middle vertex")
                      .arg(built.parallelSplit));

    // The nodes where the drawing shows them: on the plane of a geographic layer.
    std::vector<GisPoint> shown = built.nodes;
    // The nodes of the network stay in the layer's own coordinates, degrees for a geographic
    // layer. Only this copy is projected, and it is what gets fitted and compared from here on.
    if (network.plane)
        for (GisPoint& p : shown)
            p = network.plane(p);
    const QString planeName = geographic ? place.planeText : CrsName(place.crs.get());
    // The unit of the plane's coordinates, as a message names a distance in it.
    const char* unitName = nullptr;
    if (place.crs && !geographic)
        place.crs->GetLinearUnits(&unitName);
    // Projected coordinates are in metres whatever the layer says. Without any system there is no
    // unit to name, hence the neutral word.
    const QString units = geographic ? QStringLiteral("m")
                          : unitName ? QString::fromUtf8(unitName)
                                     : QStringLiteral("units");
    // Without --fit the window is the whole signed 16-bit range, the most a drawing position can
    // take.
    const FitWindow window = options.fit.value_or(FitWindow{-32768, -32768, 32767, 32767});
    const std::optional<ReadableFit> fitted = FitInto(shown, window);
    if (!fitted)
        return ImportRefusal(path, 0,
                             QStringLiteral("the layer \"%1\" spans more than the drawing holds "
                                            "at a scale of up to %2 %3 to a drawing unit")
                                 .arg(layerName, DecimalText(kMaxGisScale, 1), units));
    const ReadableFit& fit = *fitted;

    ImportedDrawing drawing;
    drawing.numbered = true;
    drawing.nodesFile = drawing.linesFile = path;
    drawing.nodes.reserve(built.nodes.size());
    drawing.nodeRecords.reserve(built.nodes.size() + 1);
    std::unordered_map<uint32_t, size_t> taken; // the first node at each drawing position
    for (size_t i = 0; i < shown.size(); ++i) {
        ImportedNode node;
        // Numbers start at 1 while the network counts from 0. The lines below add the same 1 to
        // their ends, and the two must stay in step.
        node.number = int32_t(i + 1);
        // Within the window by the fit's margin, so within 16 bits.
        node.x =
            std::clamp(RoundHalfEven(fit.x(shown[i].x)), double(window.xmin), double(window.xmax));
        node.y =
            std::clamp(RoundHalfEven(fit.y(shown[i].y)), double(window.ymin), double(window.ymax));
        // Packs both positions into 32 bits, x in the upper half. Going through uint16_t keeps the
        // sign of a negative y out of the upper half: (1, -1) becomes 0x0001FFFF.
        const uint32_t key = uint32_t(uint16_t(int16_t(node.x))) << 16 | uint16_t(int16_t(node.y));
        // try_emplace keeps the first node at a position, so a clash finds its index in
        // it->second. Two nodes that round to one position are refused, not merged, as merging
        // would join lines that do not meet in the layer.
        if (const auto [it, added] = taken.try_emplace(key, i); !added) {
            const GisPoint& a = shown[it->second];
            const GisPoint& b = shown[i];
            // Measured between the unrounded positions, in the unit that --snap uses, so that the
            // distance can be offered as its value. RoundedUp makes the suggestion no smaller than
            // the gap.
            const double apart = std::hypot(a.x - b.x, a.y - b.y);
            return ImportRefusal(
                path, 0,
                QStringLiteral("nodes %1 and %2 of the layer \"%3\", at (%4, %5) and (%6, %7), "
                               "lie %8 %9 apart, closer than one drawing unit (%10 %9) %11: "
                               "--snap %12 joins them")
                    .arg(it->second + 1)
                    .arg(i + 1)
                    .arg(layerName, ValueText(a.x), ValueText(a.y), ValueText(b.x), ValueText(b.y),
                         ValueText(apart), units, fit.scaleText,
                         options.fit ? QStringLiteral("in the --fit window (a larger one keeps "
                                                      "them apart)")
                                     : QStringLiteral("even in the largest window"),
                         RoundedUp(apart)));
        }
        drawing.nodes.push_back(node);
        NodeRecord record = DefaultNode();
        record.Label = QString::number(i + 1);
        drawing.nodeRecords.push_back(std::move(record));
    }
    drawing.lines.reserve(size_t(lineCount));
    drawing.lineRecords.reserve(size_t(lineCount) + 1);
    for (const GisSegment& s : built.segments) {
        LineRecord record = DefaultLine();
        // The label begins with the length, and the feature's text follows after a blank if there
        // is one: a length shown as 120 with the text "Main St" reads "120 Main St".
        record.Label = QString::fromLatin1(LengthText(s.length));
        if (const QString& text = lines[size_t(s.polyline)].text; !text.isEmpty())
            record.Label += QLatin1Char(' ') + text;
        // Both directions of a segment get a copy of the same record, so lines and lineRecords
        // grow together and keep matching indices.
        const auto add = [&](int from, int to) {
            ImportedLine line;
            line.fromNumber = from + 1;
            line.toNumber = to + 1;
            drawing.lines.push_back(line);
            drawing.lineRecords.push_back(record);
        };
        // The two tests are not alternatives: Both passes each of them and adds two lines, Forward
        // only the first and Backward only the second.
        if (s.direction != GisDirection::Backward)
            add(s.from, s.to);
        if (s.direction != GisDirection::Forward)
            add(s.to, s.from);
    }
    // Whole positions: nothing for the drawing to refit.
    if (Result r = BuildDrawing(std::move(drawing), ImportPlacement{}, model, notes); !r)
        return r;
    // The struct holds references to locals of this function and lives only for the call. It comes
    // after BuildDrawing, so a refused drawing gets no notes on where its positions lie.
    AddPlaceNotes({path, layerName, place, geographic, hasZ, planeName, units, fit}, built.nodes,
                  notes);
    return {};
}

} // namespace gisimport
