/*
 * Reads one line layer of a GDAL source into plain polylines that carry a direction and a name.
 * The layer and the wanted fields are settled first, then the coordinate system is noted, and only
 * then are the features walked. Each feature's attributes go into a pointless base line, which
 * AddLines copies for every line string it finds in the geometry. Failures return at once with a
 * reason, so the output may hold lines of earlier features and is meant for use only after
 * success; odd one-way values merely add a note.
 */
#include "gis/GisStreetLayer.h"

#include "gis/GisGdal.h"

#include <QFileInfo>

#include <ogrsf_frmts.h>

#include <cmath>

namespace
{

QString Shown(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

Result Refuse(const QString& path, const QString& why)
{
    return Result::BadInput(QStringLiteral("Cannot read \"%1\": %2.").arg(Shown(path), why));
}

// Flattening drops the Z and M variants, so a 3D line layer counts as well. Plain line strings are
// covered by the curve test.
bool IsLines(OGRwkbGeometryType type)
{
    const OGRwkbGeometryType flat = wkbFlatten(type);
    return OGR_GT_IsCurve(flat) || flat == wkbMultiLineString || flat == wkbMultiCurve;
}

// The line strings of a geometry (curves made linear, collections taken apart), each as a
// polyline like base; points and surfaces give none. False for a coordinate that is not finite.
bool AddLines(const OGRGeometry* g, const GisStreetLine& base, std::vector<GisStreetLine>& out)
{
    if (!g || g->IsEmpty())
        return true;
    const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
    if (OGR_GT_IsSubClassOf(type, wkbPoint) || OGR_GT_IsSubClassOf(type, wkbMultiPoint) ||
        OGR_GT_IsSurface(type) || OGR_GT_IsSubClassOf(type, wkbMultiSurface))
        return true;
    // Only a plain collection is taken apart here, part by part and to any depth; multi-line and
    // multi-curve types go on to the conversion below.
    if (type == wkbGeometryCollection) {
        const OGRGeometryCollection* parts = g->toGeometryCollection();
        for (int i = 0; i < parts->getNumGeometries(); ++i)
            if (!AddLines(parts->getGeometryRef(i), base, out))
                return false;
        return true;
    }
    // forceToMultiLineString takes ownership of what it is given, while g still belongs to its
    // feature, hence the clone.
    const std::unique_ptr<OGRGeometry> lines(
        OGRGeometryFactory::forceToMultiLineString(g->clone()));
    if (!lines || wkbFlatten(lines->getGeometryType()) != wkbMultiLineString)
        return true;
    // Each part becomes a line of its own with the same name and direction, so a gap between two
    // parts is not bridged.
    for (const OGRLineString* part : *lines->toMultiLineString()) {
        GisStreetLine line = base;
        for (int i = 0; i < part->getNumPoints(); ++i) {
            const double x = part->getX(i), y = part->getY(i);
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
            line.points.emplace_back(x, y);
        }
        out.push_back(std::move(line));
    }
    return true;
}

} // namespace

Result ReadGisStreetLayer(const QString& path, const GisStreetOptions& options, GisStreetLayer& out,
                          QStringList& notes)
{
    QString reason;
    DatasetPtr ds = OpenVectorSource(path, reason);
    if (!ds)
        return Refuse(path, reason);
    OGRLayer* layer = nullptr;
    QStringList names;
    // A named layer is taken whatever its geometry type. Without a name, layers of unknown type
    // are candidates too, as they may hold lines: one line layer beside a point layer is a clear
    // choice, but a further layer of unknown type makes it ambiguous. The last match stays in
    // layer, which matters only when it is the sole one.
    for (OGRLayer* l : ds->GetLayers()) {
        const QString name = QString::fromUtf8(l->GetName());
        if (!options.layer.isEmpty()
                ? name == options.layer
                : IsLines(l->GetGeomType()) || wkbFlatten(l->GetGeomType()) == wkbUnknown) {
            layer = l;
            names << name;
        }
    }
    if (!layer)
        return Refuse(path, options.layer.isEmpty()
                                ? QStringLiteral("it holds no line layer")
                                : QStringLiteral("it has no layer \"%1\"").arg(options.layer));
    if (names.size() > 1)
        return Refuse(path, QStringLiteral("it holds several layers that may hold lines (%1): "
                                           "name one with --layer")
                                .arg(names.join(QStringLiteral(", "))));
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    // An empty name is fine and gives -1, which later means that the field is not read; only a
    // name that the layer lacks fails.
    const auto field = [&](const QString& name, int& index) {
        index = name.isEmpty() ? -1 : defn->GetFieldIndex(name.toUtf8().constData());
        return name.isEmpty() || index >= 0;
    };
    int oneway = -1, label = -1;
    for (const auto& [name, index] :
         {std::pair{&options.onewayField, &oneway}, std::pair{&options.nameField, &label}})
        if (!field(*name, *index))
            return Refuse(path, QStringLiteral("the layer \"%1\" has no field \"%2\"")
                                    .arg(QString::fromUtf8(layer->GetName()), *name));

    if (const OGRSpatialReference* crs = layer->GetSpatialRef()) {
        out.geographic = crs->IsGeographic();
        const char* authority = crs->GetAuthorityName(nullptr);
        const char* code = crs->GetAuthorityCode(nullptr);
        // An EPSG code is the short form; any other system is written out as WKT. Without a
        // system, crs and geographic keep the values they came with.
        if (authority && code && QByteArray(authority) == "EPSG") {
            out.crs = QStringLiteral("EPSG:%1").arg(QString::fromLatin1(code));
        } else {
            char* wkt = nullptr;
            if (crs->exportToWkt(&wkt) == OGRERR_NONE && wkt)
                out.crs = QString::fromUtf8(wkt);
            // The text is allocated by GDAL and must be freed by its own function, also after a
            // failed export; a null pointer is accepted.
            CPLFree(wkt);
        }
    }
    qsizetype unknownOneway = 0;
    layer->ResetReading();
    for (FeaturePtr f(layer->GetNextFeature()); f; f.reset(layer->GetNextFeature())) {
        GisStreetLine base;
        if (oneway >= 0 && f->IsFieldSetAndNotNull(oneway)) {
            // Compared as trimmed lower-case text, so " Yes " and an integer 1 both mean along the
            // line. A null or empty value leaves the line open both ways without being counted as
            // unknown.
            const QString v = QString::fromUtf8(f->GetFieldAsString(oneway)).trimmed().toLower();
            if (v == QLatin1String("yes") || v == QLatin1String("1") || v == QLatin1String("true"))
                base.direction = 1;
            else if (v == QLatin1String("-1"))
                base.direction = -1;
            else if (v != QLatin1String("no") && v != QLatin1String("0") &&
                     v != QLatin1String("false") && !v.isEmpty())
                ++unknownOneway;
        }
        if (label >= 0 && f->IsFieldSetAndNotNull(label))
            base.name = QString::fromUtf8(f->GetFieldAsString(label)).trimmed();
        if (!AddLines(f->GetGeometryRef(), base, out.lines))
            return Refuse(path, QStringLiteral("feature %1 has a coordinate that is not a finite "
                                               "number")
                                    .arg(f->GetFID()));
    }
    // One note gives the total, rather than one for each feature.
    if (unknownOneway > 0)
        notes << QStringLiteral("Note: \"%1\": %2 one-way values are none of yes, 1, true, -1, "
                                "no, 0, false: those lines are taken both ways.")
                     .arg(Shown(path))
                     .arg(unknownOneway);
    return {};
}
