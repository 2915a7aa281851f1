#include "exchange/GisImport.h"

#include "exchange/ExchangeFields.h"
#include "gis/GisGdal.h"
#include "gis/GisNetwork.h"
#include "model/AtomicSave.h"
#include "model/LengthText.h"
#include "model/NumberText.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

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

// A file that GDAL should open: it must be there and be a file.
QString InputProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("No such file");
    if (info.isDir())
        return QStringLiteral("it is a folder");
    return {};
}

DatasetPtr OpenSource(const QString& path, Result& result)
{
    EnsureGdalDrivers();
    if (const QString problem = InputProblem(path); !problem.isEmpty()) {
        result = ImportRefusal(path, 0, problem);
        return {};
    }
    GdalErrors errors;
    const QByteArray name = path.toUtf8();
    DatasetPtr ds(GDALDataset::Open(name.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds)
        result = ImportRefusal(path, 0,
                               QStringLiteral("GDAL cannot read it as a vector source (%1)")
                                   .arg(errors.message(QStringLiteral("no driver recognises it"))));
    return ds;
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

Result ReadOwnExport(const OwnLayers& own, GraphModel& model)
{
    ImportedDrawing drawing;
    drawing.numbered = true;
    drawing.nodesFile = own.nodesFile;
    drawing.linesFile = own.linesFile;
    if (Result r = ReadOwnNodes(own, drawing); !r)
        return r;
    if (Result r = ReadOwnLines(own, drawing); !r)
        return r;
    return BuildDrawing(std::move(drawing), std::nullopt, model);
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
    else if (QFileInfo::exists(path))
        return std::nullopt;
    const QString nodes = base + QStringLiteral(".nodes") + ext;
    const QString lines = base + QStringLiteral(".lines") + ext;
    if (!QFileInfo::exists(nodes) || !QFileInfo::exists(lines))
        return std::nullopt;
    return std::make_pair(nodes, lines);
}

// What a line feature becomes: its parts as polylines, or the kind of feature left out.
void AddLines(const OGRGeometry* g, GisPolyline&& base, std::vector<GisPolyline>& lines,
              bool lonFirst, QString& leftOut)
{
    const OGRwkbGeometryType type = FlatType(g);
    if (!g || g->IsEmpty()) {
        leftOut = QStringLiteral("features without a geometry were left out");
        return;
    }
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        const OGRGeometryCollection* parts = g->toGeometryCollection();
        for (int i = 0; i < parts->getNumGeometries(); ++i) {
            GisPolyline part = base;
            AddLines(parts->getGeometryRef(i), std::move(part), lines, lonFirst, leftOut);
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
            base.points.push_back(lonFirst ? GisPoint{curve->getX(i), curve->getY(i)}
                                           : GisPoint{curve->getY(i), curve->getX(i)});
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

// Drawing positions for layer positions: a step that reads well (1, 1.2, 1.5, 2, 2.5, 3, 4,
// 5, 6 or 8 times a power of ten), the network centred in the window.
struct FitTransform {
    double originX = 0, originY = 0, scale = 1;
    double x(double v) const { return (v - originX) / scale; }
    double y(double v) const { return (v - originY) / scale; }
};

FitTransform FitInto(const std::vector<GisPoint>& points, const FitWindow& w)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GisPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    FitTransform t;
    // One unit of room on each side: the origin is not rounded, but the positions are.
    const double width = std::max(1, w.xmax - w.xmin - 2);
    const double height = std::max(1, w.ymax - w.ymin - 2);
    const double needed = std::max((maxX - minX) / width, (maxY - minY) / height);
    if (needed > 0 && std::isfinite(needed)) {
        const double power = std::pow(10.0, std::floor(std::log10(needed)));
        static const double steps[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
        for (const double s : steps)
            if (s * power >= needed * (1 - 1e-12)) {
                t.scale = s * power;
                break;
            }
    }
    const double centreX = (w.xmin + w.xmax) / 2.0, centreY = (w.ymin + w.ymax) / 2.0;
    t.originX = (minX + maxX) / 2 - centreX * t.scale;
    t.originY = (minY + maxY) / 2 - centreY * t.scale;
    return t;
}

QString Decimal(double v)
{
    QString text = QString::number(v, 'f', 9);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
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

Result ReadNetwork(const QString& path, OGRLayer& layer, const GisImportOptions& options,
                   GraphModel& model, ImportNotes& notes)
{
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
                    .arg(LayerName(layer), *name, FieldNames(layer).join(QStringLiteral(", "))));

    GisNetworkOptions network;
    network.snap = options.snap;
    const OGRSpatialReference* crs = layer.GetSpatialRef();
    bool lonFirst = true;
    if (crs && crs->IsGeographic()) {
        OGRErr err = OGRERR_NONE;
        const double inverse = crs->GetInvFlattening(&err);
        network.geodesic = GisEllipsoid{crs->GetSemiMajor(&err), inverse > 0 ? 1 / inverse : 0};
        // The data's first axis: longitude unless the mapping puts latitude there.
        const std::vector<int> mapping = crs->GetDataAxisToSRSAxisMapping();
        const bool latFirstCrs = crs->EPSGTreatsAsLatLong() != 0;
        lonFirst = mapping.empty() || (latFirstCrs ? mapping[0] == 2 : mapping[0] == 1);
    }

    std::vector<GisPolyline> lines;
    layer.ResetReading();
    for (FeaturePtr f(layer.GetNextFeature()); f; f.reset(layer.GetNextFeature())) {
        GisPolyline line;
        if (onewayField >= 0) {
            const QString value = f->IsFieldSetAndNotNull(onewayField)
                                      ? QString::fromUtf8(f->GetFieldAsString(onewayField))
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
            bool ok = false;
            const double length =
                QString::fromUtf8(f->GetFieldAsString(lengthField)).trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(length))
                return ImportRefusal(
                    path, 0,
                    QStringLiteral("feature %1: the length \"%2\" in field \"%3\" is not a number")
                        .arg(f->GetFID())
                        .arg(QString::fromUtf8(f->GetFieldAsString(lengthField)),
                             options.lengthField));
            line.length = length;
        }
        if (labelField >= 0 && f->IsFieldSetAndNotNull(labelField))
            line.text = QString::fromUtf8(f->GetFieldAsString(labelField)).trimmed();
        QString leftOut;
        AddLines(f->GetGeometryRef(), std::move(line), lines, lonFirst, leftOut);
        if (!leftOut.isEmpty())
            notes.add(path, 0, leftOut);
    }

    const GisNetwork built = BuildGisNetwork(lines, network);
    qsizetype lineCount = 0;
    for (const GisSegment& s : built.segments)
        lineCount += s.direction == GisDirection::Both ? 2 : 1;
    if (built.nodes.size() > size_t(kMaxEntries) || lineCount > kMaxEntries)
        return ImportRefusal(path, 0,
                             QStringLiteral("the layer \"%1\" makes %2 nodes and %3 lines once "
                                            "split, and a drawing holds at most 32767 of each")
                                 .arg(LayerName(layer))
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

    const FitWindow window = options.fit.value_or(FitWindow{-32768, -32768, 32767, 32767});
    const FitTransform fit = FitInto(built.nodes, window);
    ImportedDrawing drawing;
    drawing.numbered = true;
    drawing.nodesFile = drawing.linesFile = path;
    drawing.nodes.reserve(built.nodes.size());
    drawing.nodeRecords.reserve(built.nodes.size() + 1);
    for (size_t i = 0; i < built.nodes.size(); ++i) {
        ImportedNode node;
        node.number = int32_t(i + 1);
        node.x = fit.x(built.nodes[i].x);
        node.y = fit.y(built.nodes[i].y);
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
    if (Result r = BuildDrawing(std::move(drawing), std::nullopt, model); !r)
        return r;
    const QString name = CrsName(crs);
    notes.add(path, 0,
              QStringLiteral("positions were fitted into the drawing keeping their shape: the "
                             "drawing's (x, y) stands at (%1 + %3 x, %2 + %3 y) in %4; export "
                             "with --crs %5 --origin %1,%2 --scale %3 to put results back there")
                  .arg(Decimal(fit.originX), Decimal(fit.originY), Decimal(fit.scale),
                       name.isEmpty() ? QStringLiteral("the layer's coordinates") : name,
                       name.isEmpty() ? QStringLiteral("CRS") : name));
    return {};
}

bool IsLineGeometryType(OGRwkbGeometryType type)
{
    const OGRwkbGeometryType flat = wkbFlatten(type);
    return OGR_GT_IsCurve(flat) || flat == wkbMultiLineString || flat == wkbMultiCurve;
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
                return ReadOwnExport({n, l, pair->first, pair->second}, model);
        }
    }
    DatasetPtr ds = OpenSource(path, result);
    if (!ds)
        return result;
    if (options.layer.isEmpty()) {
        OGRLayer* nodes = ds->GetLayerByName("nodes");
        OGRLayer* lines = ds->GetLayerByName("lines");
        if (nodes && lines && IsNodeLayer(*nodes) && IsLineLayer(*lines))
            return ReadOwnExport({nodes, lines, path, path}, model);
        if (ds->GetLayerCount() == 1) {
            OGRLayer* only = ds->GetLayer(0);
            if (IsNodeLayer(*only) && IsLineLayer(*only))
                return ReadOwnExport({only, only, path, path}, model);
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
        return ReadNetwork(path, *layer, options, model, notes);
    } catch (const std::bad_alloc&) {
        return ImportRefusal(path, 0, QStringLiteral("there is not enough memory to read it"));
    }
}
