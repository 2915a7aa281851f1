#include "exchange/GisImport.h"

#include "exchange/ExchangeFields.h"
#include "exchange/GisExport.h"
#include "exchange/ReadableFit.h"
#include "gis/GisGdal.h"
#include "gis/GisNetwork.h"
#include "model/ByteText.h"
#include "model/FileMessages.h"
#include "model/FileName.h"
#include "model/LengthText.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <QFileInfo>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace
{

QString LayerName(OGRLayer& layer) { return QString::fromUtf8(layer.GetName()); }

bool HasFields(OGRLayer& layer, std::initializer_list<const char*> names)
{
    const OGRFeatureDefn* defn = layer.GetLayerDefn();
    return std::all_of(names.begin(), names.end(),
                       [&](const char* n) { return defn->GetFieldIndex(n) >= 0; });
}

bool IsNodeLayer(OGRLayer& layer) { return HasFields(layer, {"num", "radius", "fillstyle"}); }
bool IsLineLayer(OGRLayer& layer) { return HasFields(layer, {"num", "from", "to", "spare2"}); }

DatasetPtr OpenSource(const QString& path, Result& result)
{
    QString reason;
    DatasetPtr ds = OpenVectorSource(path, reason);
    if (!ds)
        result = ImportRefusal(path, 0, reason);
    return ds;
}

// What messages call the format of a source: its driver's long name ("GeoPackage").
QString DriverTitle(GDALDataset& ds)
{
    GDALDriver* driver = ds.GetDriver();
    const char* name = driver ? driver->GetMetadataItem(GDAL_DMD_LONGNAME) : nullptr;
    return name ? QString::fromUtf8(name) : QStringLiteral("GIS");
}

// Our own export: where its node and line features are.
struct OwnLayers {
    OGRLayer* nodes = nullptr;
    OGRLayer* lines = nullptr; // the same layer as nodes in one GeoJSON collection
    QString nodesFile;
    QString linesFile;
};

// Reads one field of the exchange table from a feature: the integer within its range, or the
// record's default when the field is absent or null.
class FieldReader
{
public:
    FieldReader(OGRLayer& layer, const GisField* table, int count)
    {
        for (int k = 0; k < count; ++k)
            index.push_back(layer.GetLayerDefn()->GetFieldIndex(table[k].name));
    }
    bool has(OGRFeature& f, int k) const
    {
        return index[size_t(k)] >= 0 && f.IsFieldSetAndNotNull(index[size_t(k)]);
    }
    bool present(int k) const { return index[size_t(k)] >= 0; }
    // False with the reason when the value is not a whole number in range.
    bool integer(OGRFeature& f, const GisField& field, int k, int64_t& value, QString& reason) const
    {
        const int i = index[size_t(k)];
        const OGRFieldType type = f.GetFieldDefnRef(i)->GetType();
        bool whole = true;
        if (type == OFTInteger || type == OFTInteger64) {
            value = f.GetFieldAsInteger64(i);
        } else if (type == OFTReal) {
            const double d = f.GetFieldAsDouble(i);
            whole = std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e18;
            value = whole ? int64_t(d) : 0;
        } else {
            bool ok = false;
            value = QString::fromUtf8(f.GetFieldAsString(i)).trimmed().toLongLong(&ok);
            whole = ok;
        }
        if (whole && value >= field.min && value <= field.max)
            return true;
        reason = QStringLiteral("feature %1: the %2 \"%3\" is not a whole number from %4 to %5")
                     .arg(f.GetFID())
                     .arg(QLatin1String(field.name), QString::fromUtf8(f.GetFieldAsString(i)))
                     .arg(field.min)
                     .arg(field.max);
        return false;
    }
    QString text(OGRFeature& f, int k) const
    {
        return QString::fromUtf8(f.GetFieldAsString(index[size_t(k)]));
    }

private:
    std::vector<int> index;
};

OGRwkbGeometryType FlatType(const OGRGeometry* g)
{
    return g ? wkbFlatten(g->getGeometryType()) : wkbNone;
}

Result ReadOwnNodes(const OwnLayers& own, ImportedDrawing& drawing)
{
    const FieldReader fields(*own.nodes, kGisNodeFields, kGisNodeFieldCount);
    own.nodes->ResetReading();
    qsizetype position = 0;
    for (FeaturePtr f(own.nodes->GetNextFeature()); f; f.reset(own.nodes->GetNextFeature())) {
        ++position;
        const OGRGeometry* g = f->GetGeometryRef();
        if (own.lines == own.nodes && FlatType(g) != wkbPoint)
            continue; // a line of the collection
        NodeRecord record = DefaultNode();
        ImportedNode node;
        node.line = position;
        if (FlatType(g) == wkbPoint) {
            node.x = g->toPoint()->getX();
            node.y = g->toPoint()->getY();
        }
        QString reason;
        for (int k = 0; k < kGisNodeFieldCount; ++k) {
            if (!fields.has(*f, k)) {
                if (k == 0)
                    return ImportRefusal(
                        own.nodesFile, 0,
                        QStringLiteral("feature %1 has no node number (num)").arg(f->GetFID()));
                continue;
            }
            const GisField& field = kGisNodeFields[k];
            if (field.kind == GisFieldKind::Text) {
                *NodeText(record, k) = fields.text(*f, k);
                continue;
            }
            int64_t value = 0;
            if (!fields.integer(*f, field, k, value, reason))
                return ImportRefusal(own.nodesFile, 0, reason);
            if (k == 0)
                node.number = int32_t(value);
            else if (k == 1)
                node.x = double(value); // the drawing's own position, whatever the placement
            else if (k == 2)
                node.y = double(value);
            else
                SetNodeInteger(record, k, value);
        }
        drawing.nodes.push_back(node);
        drawing.nodeRecords.push_back(std::move(record));
    }
    return {};
}

Result ReadOwnLines(const OwnLayers& own, ImportedDrawing& drawing)
{
    const FieldReader fields(*own.lines, kGisLineFields, kGisLineFieldCount);
    own.lines->ResetReading();
    qsizetype position = 0;
    for (FeaturePtr f(own.lines->GetNextFeature()); f; f.reset(own.lines->GetNextFeature())) {
        ++position;
        if (own.lines == own.nodes && FlatType(f->GetGeometryRef()) == wkbPoint)
            continue; // a node of the collection
        LineRecord record = DefaultLine();
        ImportedLine line;
        line.line = position;
        QString reason;
        for (int k = 0; k < kGisLineFieldCount; ++k) {
            const GisField& field = kGisLineFields[k];
            if (!fields.has(*f, k)) {
                if (k == 1 || k == 2)
                    return ImportRefusal(own.linesFile, 0,
                                         QStringLiteral("feature %1 has no %2 node")
                                             .arg(f->GetFID())
                                             .arg(QLatin1String(field.name)));
                continue;
            }
            if (k == 3) {
                record.Label = fields.text(*f, k);
                continue;
            }
            if (k == 4) {
                // The label wins where the layer has one (an empty text may read as null).
                if (!fields.present(3))
                    record.Label = FormatPlainNumber(float(
                        f->GetFieldAsDouble(own.lines->GetLayerDefn()->GetFieldIndex("weight"))));
                continue;
            }
            int64_t value = 0;
            if (!fields.integer(*f, field, k, value, reason))
                return ImportRefusal(own.linesFile, 0, reason);
            if (k == 1)
                line.fromNumber = int32_t(value);
            else if (k == 2)
                line.toNumber = int32_t(value);
            else
                SetLineInteger(record, k, value);
        }
        drawing.lines.push_back(line);
        drawing.lineRecords.push_back(std::move(record));
    }
    return {};
}

Result ReadOwnExport(const OwnLayers& own, const ImportPlacement& placement, GraphModel& model,
                     ImportNotes& notes)
{
    ImportedDrawing drawing;
    drawing.numbered = true;
    drawing.nodesFile = own.nodesFile;
    drawing.linesFile = own.linesFile;
    if (Result r = ReadOwnNodes(own, drawing); !r)
        return r;
    if (Result r = ReadOwnLines(own, drawing); !r)
        return r;
    return BuildDrawing(std::move(drawing), placement, model, notes);
}

// "roads.shp" stands for the pair roads.nodes.shp and roads.lines.shp when it is not a file
// of its own, and either of the two names the pair as well.
std::optional<std::pair<QString, QString>> OwnPair(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("shp") && suffix != QLatin1String("fgb"))
        return std::nullopt;
    const QString ext = QLatin1Char('.') + QFileInfo(path).suffix();
    QString base = path;
    base.chop(ext.size());
    if (base.endsWith(QLatin1String(".nodes")) || base.endsWith(QLatin1String(".lines")))
        base.chop(6);
    else if (FileNameIsTaken(path))
        return std::nullopt;
    const QString nodes = base + QStringLiteral(".nodes") + ext;
    const QString lines = base + QStringLiteral(".lines") + ext;
    if (!FileNameIsTaken(nodes) || !FileNameIsTaken(lines))
        return std::nullopt;
    return std::make_pair(nodes, lines);
}

// What a line feature becomes: its parts as polylines, or the kind of feature left out.
// Coordinates are taken as GDAL gives them in its traditional GIS order: east, then north.
void AddLines(const OGRGeometry* g, GisPolyline&& base, std::vector<GisPolyline>& lines, bool& hasZ,
              QString& leftOut)
{
    const OGRwkbGeometryType type = FlatType(g);
    if (!g || g->IsEmpty()) {
        leftOut = QStringLiteral("features without a geometry were left out");
        return;
    }
    hasZ = hasZ || g->Is3D();
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        const OGRGeometryCollection* parts = g->toGeometryCollection();
        for (int i = 0; i < parts->getNumGeometries(); ++i) {
            GisPolyline part = base;
            AddLines(parts->getGeometryRef(i), std::move(part), lines, hasZ, leftOut);
        }
        return;
    }
    if (OGR_GT_IsCurve(type)) {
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

// A number as a message shows it: never "nan" or "inf", which read as program output.
QString ValueText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("infinity") : QStringLiteral("minus infinity");
    return QString::number(v, 'g', 10);
}

// A number for a note or an option: the decimals of step (a power of ten) and no more, in
// exponent form only where a plain one would be long; it reads back as the same double.
// A distance rounded up to two significant digits, so that a snap of it joins what lies at it.
QString RoundedUp(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return QStringLiteral("0");
    const double step = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return QString::number(std::ceil(v / step * (1 - 1e-12)) * step, 'g', 3);
}

// The fit of the drawing's positions, or empty when they span more than the window holds.
std::optional<ReadableFit> FitInto(const std::vector<GisPoint>& points, const FitWindow& w)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GisPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return FitReadably(minX, minY, maxX, maxY, w);
}

QString CrsName(const OGRSpatialReference* crs)
{
    if (!crs)
        return {};
    const char* authority = crs->GetAuthorityName(nullptr);
    const char* code = crs->GetAuthorityCode(nullptr);
    if (authority && code)
        return QStringLiteral("%1:%2").arg(QString::fromUtf8(authority), QString::fromUtf8(code));
    return {};
}

// The layer's coordinate system says nothing: none, or the placeholders a GeoPackage gives for
// srs_id 0 and -1 ("Undefined geographic SRS", "Undefined cartesian SRS").
bool IsUndefinedCrs(const OGRSpatialReference* crs)
{
    if (!crs || crs->IsEmpty())
        return true;
    const char* name = crs->GetName();
    return !crs->GetAuthorityCode(nullptr) && name &&
           QByteArray(name).startsWith(QByteArrayLiteral("Undefined "));
}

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
        if (FirstBadUtf8(bytes) < 0)
            return QString::fromUtf8(bytes.data(), bytes.size());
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
    for (size_t i = from; i < lines.size(); ++i)
        for (const GisPoint& p : lines[i].points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return QStringLiteral("the coordinate (%1, %2) is not a finite number")
                    .arg(ValueText(p.x), ValueText(p.y));
            if (geographic && std::abs(p.y) > 90)
                return QStringLiteral("the latitude %1 lies beyond the poles (-90 to 90)")
                    .arg(ValueText(p.y));
            if (geographic && std::abs(p.x) > 360)
                return QStringLiteral("the longitude %1 lies beyond a full turn (-360 to 360)")
                    .arg(ValueText(p.x));
        }
    return {};
}

// Where the layer's coordinates lie, and the plane a geographic layer is drawn on.
struct LayerPlace {
    SpatialReferencePtr crs;   // east-north; null when the layer has none
    SpatialReferencePtr plane; // a geographic layer's local projection
    std::unique_ptr<OGRCoordinateTransformation> toPlane;
    QString planeText;  // the projection as --crs takes it
    QString planeTitle; // what a note calls it
};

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
    for (const auto& [name, index] : asked)
        if (!name->isEmpty() && index < 0)
            return ImportRefusal(
                path, 0,
                QStringLiteral("the layer \"%1\" has no field \"%2\" (its fields: %3)")
                    .arg(layerName, *name, FieldNames(layer).join(QStringLiteral(", "))));

    LayerPlace place;
    const OGRSpatialReference* given = layer.GetSpatialRef();
    const bool undefined = IsUndefinedCrs(given);
    if (!undefined && !options.sourceCrs.isEmpty())
        return Result::Usage(QStringLiteral("--source-crs names the coordinate system of a layer "
                                            "that has none, and \"%1\" in %2 has %3")
                                 .arg(layerName, QuotedPath(path),
                                      CrsName(given).isEmpty() ? QString::fromUtf8(given->GetName())
                                                               : CrsName(given)));
    if (!undefined) {
        place.crs.reset(given->Clone());
    } else if (!options.sourceCrs.isEmpty()) {
        QString error;
        place.crs = NamedCrs(options.sourceCrs, error);
        if (!place.crs)
            return Result::Usage(error);
    }
    if (place.crs)
        place.crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const bool geographic = place.crs && place.crs->IsGeographic();

    GisNetworkOptions network;
    network.snap = options.snap;
    if (geographic) {
        OGRErr err = OGRERR_NONE;
        const double inverse = place.crs->GetInvFlattening(&err);
        network.geodesic =
            GisEllipsoid{place.crs->GetSemiMajor(&err), inverse > 0 ? 1 / inverse : 0};
    }

    std::vector<GisPolyline> lines;
    std::vector<GIntBig> fids; // of each polyline's feature
    LayerTexts texts;
    bool hasZ = false;
    qsizetype features = 0;
    layer.ResetReading();
    for (FeaturePtr f(layer.GetNextFeature()); f; f.reset(layer.GetNextFeature())) {
        ++features;
        const auto refuse = [&](const QString& what) {
            return ImportRefusal(path, 0,
                                 QStringLiteral("feature %1 of the layer \"%2\": %3")
                                     .arg(f->GetFID())
                                     .arg(layerName, what));
        };
        // The geometry first: a feature left out (no geometry, points) is not read further, so
        // its fields cannot refuse the layer.
        QString leftOut;
        const size_t before = lines.size();
        AddLines(f->GetGeometryRef(), GisPolyline{}, lines, hasZ, leftOut);
        if (!leftOut.isEmpty())
            notes.add(path, 0, leftOut);
        if (lines.size() == before)
            continue;
        GisPolyline line;
        if (onewayField >= 0) {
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
            if (!number)
                return refuse(
                    number.kind == FieldNumber::Absent
                        ? QStringLiteral("it has no length in field \"%1\"")
                              .arg(options.lengthField)
                        : QStringLiteral("the length \"%1\" in field \"%2\" is %3")
                              .arg(ShownText(text), options.lengthField, FieldNumberFault(text)));
            const double length = number.value;
            if (std::abs(length) > std::numeric_limits<float>::max())
                return refuse(QStringLiteral("the length %1 in field \"%2\" is larger than a "
                                             "line's weight holds")
                                  .arg(ValueText(length), options.lengthField));
            line.length = length;
        }
        if (labelField >= 0 && f->IsFieldSetAndNotNull(labelField))
            line.text = texts.read(f->GetFieldAsString(labelField)).trimmed();
        for (size_t k = before; k < lines.size(); ++k) {
            lines[k].direction = line.direction;
            lines[k].length = line.length;
            lines[k].text = line.text;
        }
        if (const QString problem = GeometryProblem(lines, before, geographic); !problem.isEmpty())
            return refuse(problem);
        fids.resize(lines.size(), f->GetFID());
    }
    if (texts.fellBack)
        notes.add(path, 0,
                  QStringLiteral("the texts of the layer \"%1\" are not UTF-8, which its encoding "
                                 "(a .cpg file, or the format) says; they were read as GB18030")
                      .arg(layerName));

    if (geographic && !lines.empty()) {
        // Drawn in degrees, a layer away from the equator is stretched east-west: it is drawn
        // on an azimuthal equidistant projection of its centre instead, true to scale near it.
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const GisPolyline& l : lines)
            for (const GisPoint& p : l.points) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        const double lon0 = std::round((minX + maxX) / 2 * 1e4) / 1e4;
        const double lat0 = std::round((minY + maxY) / 2 * 1e4) / 1e4;
        GdalErrors errors;
        if (CrsName(place.crs.get()) == QLatin1String("EPSG:4326") && std::abs(lat0) <= 84 &&
            maxX - minX <= 12) {
            // On WGS 84, the UTM zone of the centre, which every GIS knows by its code, for a
            // layer about as wide as a zone or two.
            const int zone = std::clamp(int(std::floor((lon0 + 180) / 6)) + 1, 1, 60);
            place.planeText = QStringLiteral("EPSG:%1").arg((lat0 >= 0 ? 32600 : 32700) + zone);
            place.planeTitle = QStringLiteral("UTM zone %1%2")
                                   .arg(zone)
                                   .arg(lat0 >= 0 ? QLatin1Char('N') : QLatin1Char('S'));
            QString error;
            place.plane = NamedCrs(place.planeText, error);
        } else {
            // Else an azimuthal equidistant projection of the centre on the layer's own datum.
            place.plane.reset(new OGRSpatialReference);
            place.plane->CopyGeogCSFrom(place.crs.get());
            place.plane->SetAE(lat0, lon0, 0, 0);
            place.plane->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            place.planeTitle =
                QStringLiteral("an azimuthal equidistant projection centred on the layer "
                               "(latitude %1, longitude %2)")
                    .arg(lat0)
                    .arg(lon0);
            char* proj = nullptr;
            if (place.plane->exportToProj4(&proj) == OGRERR_NONE && proj) {
                // Without the terms that say the defaults, it reads the same and prints shorter.
                place.planeText = QString::fromUtf8(proj).trimmed();
                for (const char* term : {" +x_0=0", " +y_0=0", " +no_defs"})
                    place.planeText.remove(QLatin1String(term));
            }
            CPLFree(proj);
        }
        if (place.plane)
            place.toPlane.reset(
                OGRCreateCoordinateTransformation(place.crs.get(), place.plane.get()));
        if (!place.toPlane || place.planeText.isEmpty())
            return ImportRefusal(
                path, 0,
                QStringLiteral("GDAL cannot project the layer \"%1\" onto a plane "
                               "(%2)")
                    .arg(layerName, errors.message(QStringLiteral("no transformation"))));
        network.plane = [&place](const GisPoint& p) {
            double x = p.x, y = p.y;
            if (!place.toPlane->Transform(1, &x, &y))
                return GisPoint{NAN, NAN};
            return GisPoint{x, y};
        };
    }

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
        lineCount += s.direction == GisDirection::Both ? 2 : 1;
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
    if (network.plane)
        for (GisPoint& p : shown)
            p = network.plane(p);
    const QString planeName = geographic ? place.planeText : CrsName(place.crs.get());
    // The unit of the plane's coordinates, as a message names a distance in it.
    const char* unitName = nullptr;
    if (place.crs && !geographic)
        place.crs->GetLinearUnits(&unitName);
    const QString units = geographic ? QStringLiteral("m")
                          : unitName ? QString::fromUtf8(unitName)
                                     : QStringLiteral("units");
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
        node.number = int32_t(i + 1);
        // Within the window by the fit's margin, so within 16 bits.
        node.x =
            std::clamp(RoundHalfEven(fit.x(shown[i].x)), double(window.xmin), double(window.xmax));
        node.y =
            std::clamp(RoundHalfEven(fit.y(shown[i].y)), double(window.ymin), double(window.ymax));
        const uint32_t key = uint32_t(uint16_t(int16_t(node.x))) << 16 | uint16_t(int16_t(node.y));
        if (const auto [it, added] = taken.try_emplace(key, i); !added) {
            const GisPoint& a = shown[it->second];
            const GisPoint& b = shown[i];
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
        record.Label = QString::fromLatin1(LengthText(s.length));
        if (const QString& text = lines[size_t(s.polyline)].text; !text.isEmpty())
            record.Label += QLatin1Char(' ') + text;
        const auto add = [&](int from, int to) {
            ImportedLine line;
            line.fromNumber = from + 1;
            line.toNumber = to + 1;
            drawing.lines.push_back(line);
            drawing.lineRecords.push_back(record);
        };
        if (s.direction != GisDirection::Backward)
            add(s.from, s.to);
        if (s.direction != GisDirection::Forward)
            add(s.to, s.from);
    }
    // Whole positions: nothing for the drawing to refit.
    if (Result r = BuildDrawing(std::move(drawing), ImportPlacement{}, model, notes); !r)
        return r;

    if (!place.crs) {
        bool degreesLike = true;
        for (const GisPoint& p : built.nodes)
            degreesLike = degreesLike && std::abs(p.x) <= 180 && std::abs(p.y) <= 90;
        notes.add(path, 0,
                  QStringLiteral("the layer \"%1\" has no coordinate system: its coordinates "
                                 "were read as plain units, x then y, and the lengths measured "
                                 "in them%2")
                      .arg(layerName, degreesLike
                                          ? QStringLiteral("; every coordinate lies within +-180 "
                                                           "and +-90: if they are longitude and "
                                                           "latitude in degrees, import with "
                                                           "--source-crs EPSG:4326")
                                          : QStringLiteral(" (--source-crs names its system)")));
    } else if (!geographic) {
        const double metres = place.crs->GetLinearUnits(nullptr);
        if (std::abs(metres - 1) > 1e-9)
            notes.add(path, 0,
                      QStringLiteral("the lengths are in the layer's unit, the %1 (%2 m), as "
                                     "--snap is")
                          .arg(units, QString::number(metres, 'g', 10)));
    }
    if (hasZ)
        notes.add(path, 0,
                  QStringLiteral("the layer has heights (z), which a drawing has no place for: "
                                 "lengths were measured on the map, in 2D"));
    const QString where =
        geographic ? QStringLiteral("metres of %1 (the lengths are geodesic)").arg(place.planeTitle)
        : !place.crs          ? QStringLiteral("the layer's coordinates")
        : planeName.isEmpty() ? QString::fromUtf8(place.crs->GetName())
                              : planeName;
    const QString crsOption = !place.crs ? QString()
                              : planeName.isEmpty()
                                  ? QStringLiteral("--crs CRS ")
                                  : QStringLiteral("--crs %1 ")
                                        .arg(planeName.contains(QLatin1Char(' '))
                                                 ? QLatin1Char('"') + planeName + QLatin1Char('"')
                                                 : planeName);
    notes.add(path, 0,
              QStringLiteral("positions were fitted into the drawing keeping their shape: the "
                             "drawing's (x, y) stands at (%1 + %3 x, %2 + %3 y) in %4; export "
                             "with %5--origin %1,%2 --scale %3 to put results back there")
                  .arg(fit.originXText, fit.originYText, fit.scaleText, where, crsOption));
    return {};
}

bool IsLineGeometryType(OGRwkbGeometryType type)
{
    const OGRwkbGeometryType flat = wkbFlatten(type);
    return OGR_GT_IsCurve(flat) || flat == wkbMultiLineString || flat == wkbMultiCurve;
}

// The options that only a line layer takes, when a drawing of our own export is read.
QString NetworkOptionGiven(const GisImportOptions& o)
{
    if (o.snap > 0)
        return QStringLiteral("--snap");
    if (!o.lengthField.isEmpty())
        return QStringLiteral("--length-field");
    if (!o.onewayField.isEmpty())
        return QStringLiteral("--oneway-field");
    if (!o.labelField.isEmpty())
        return QStringLiteral("--label-field");
    if (!o.sourceCrs.isEmpty())
        return QStringLiteral("--source-crs");
    return {};
}

Result ReadOwn(const OwnLayers& own, const GisImportOptions& options, GraphModel& model,
               ImportNotes& notes)
{
    if (const QString option = NetworkOptionGiven(options); !option.isEmpty())
        return Result::Usage(QStringLiteral("%1 belongs to line layers, and %2 is a drawing as "
                                            "export writes it (its layers nodes and lines)")
                                 .arg(option, QuotedPath(own.nodesFile)));
    return ReadOwnExport(own, ImportPlacement{options.fit, options.flipY, options.layout}, model,
                         notes);
}

} // namespace

QStringList GisImportExtensions()
{
    return {QStringLiteral("gpkg"), QStringLiteral("shp"),   QStringLiteral("geojson"),
            QStringLiteral("json"), QStringLiteral("fgb"),   QStringLiteral("gml"),
            QStringLiteral("kml"),  QStringLiteral("osm"),   QStringLiteral("pbf"),
            QStringLiteral("gpx"),  QStringLiteral("sqlite")};
}

QStringList GisSourceFiles(const QString& path)
{
    const std::optional<GisFormat> format = GisFormatOfName(path);
    if (!format)
        return {path};
    return OwnPair(path) ? GisDrawingFiles(path, *format) : GisRouteFiles(path, *format);
}

Result ImportGis(const QString& path, const GisImportOptions& options, GraphModel& model,
                 ImportNotes& notes)
{
    EnsureGdalDrivers();
    const GdalErrors quiet; // what GDAL says while reading features reaches no terminal
    Result result;
    if (options.layer.isEmpty()) {
        if (const auto pair = OwnPair(path)) {
            DatasetPtr nodes = OpenSource(pair->first, result);
            if (!nodes)
                return result;
            DatasetPtr lines = OpenSource(pair->second, result);
            if (!lines)
                return result;
            OGRLayer* n = nodes->GetLayer(0);
            OGRLayer* l = lines->GetLayer(0);
            if (n && l && IsNodeLayer(*n) && IsLineLayer(*l))
                return ReadOwn({n, l, pair->first, pair->second}, options, model, notes);
        }
    }
    DatasetPtr ds = OpenSource(path, result);
    if (!ds)
        return result;
    if (options.layer.isEmpty()) {
        OGRLayer* nodes = ds->GetLayerByName("nodes");
        OGRLayer* lines = ds->GetLayerByName("lines");
        if (nodes && lines && IsNodeLayer(*nodes) && IsLineLayer(*lines))
            return ReadOwn({nodes, lines, path, path}, options, model, notes);
        if (ds->GetLayerCount() == 1) {
            OGRLayer* only = ds->GetLayer(0);
            if (IsNodeLayer(*only) && IsLineLayer(*only))
                return ReadOwn({only, only, path, path}, options, model, notes);
        }
    }
    OGRLayer* layer = nullptr;
    if (!options.layer.isEmpty()) {
        layer = ds->GetLayerByName(options.layer.toUtf8().constData());
        if (!layer) {
            QStringList names;
            for (OGRLayer* l : ds->GetLayers())
                names << LayerName(*l);
            return ImportRefusal(path, 0,
                                 QStringLiteral("it has no layer \"%1\" (its layers: %2)")
                                     .arg(options.layer, names.join(QStringLiteral(", "))));
        }
    } else if (ds->GetLayerCount() == 1) {
        layer = ds->GetLayer(0);
    } else {
        QStringList names;
        for (OGRLayer* l : ds->GetLayers())
            if (IsLineGeometryType(l->GetGeomType()) ||
                wkbFlatten(l->GetGeomType()) == wkbUnknown) {
                names << LayerName(*l);
                layer = l;
            }
        if (names.size() != 1)
            return ImportRefusal(
                path, 0,
                names.isEmpty()
                    ? QStringLiteral("it holds no line layer")
                    : QStringLiteral("it holds several layers that may hold lines (%1): name one "
                                     "with --layer")
                          .arg(names.join(QStringLiteral(", "))));
    }
    if (!layer)
        return ImportRefusal(path, 0, QStringLiteral("it holds no layer"));
    try {
        return ReadNetwork(path, DriverTitle(*ds), *layer, options, model, notes);
    } catch (const std::bad_alloc&) {
        return ImportRefusal(path, 0, QStringLiteral("there is not enough memory to read it"));
    }
}
