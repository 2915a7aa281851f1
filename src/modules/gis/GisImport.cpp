// Opening a GIS source and choosing what to read of it: our own export, or one line layer.
#include "exchange/GisImport.h"

#include "gis/GisImportSteps.h"
#include "model/FileMessages.h"

using namespace gisimport;

namespace
{

// A null dataset means result already holds the refusal, so callers return it at once. On success
// result is left as it was.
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
    // Both the driver and its long name may be missing. The text then falls back to "GIS", so a
    // message can still be put together.
    const char* name = driver ? driver->GetMetadataItem(GDAL_DMD_LONGNAME) : nullptr;
    return name ? QString::fromUtf8(name) : QStringLiteral("GIS");
}

// Flattening drops the Z and M variants first, so a 3D line string counts as a line string.
// OGR_GT_IsCurve covers single lines and arcs. The two multi types are collections, not curves,
// and have to be named.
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

// A name that gives no known format stands for itself alone. Otherwise OwnPair decides whether the
// files of a drawing or those of a route export are listed.
QStringList GisSourceFiles(const QString& path)
{
    const std::optional<GisFormat> format = GisFormatOfName(path);
    if (!format)
        return {path};
    return OwnPair(path) ? GisDrawingFiles(path, *format) : GisRouteFiles(path, *format);
}

// Our own export is tried first, as a pair of files and then inside one source, and only when no
// layer was asked for. Naming a layer goes straight to the line layer path.
Result ImportGis(const QString& path, const GisImportOptions& options, GraphModel& model,
                 ImportNotes& notes)
{
    EnsureGdalDrivers();
    const GdalErrors quiet; // what GDAL says while reading features reaches no terminal
    Result result;
    if (options.layer.isEmpty()) {
        // The pair comes before path itself is opened, because "roads.shp" may stand for two files
        // without existing. If either file fails to open, the import ends there. If both open but
        // lack the expected fields, path is tried as an ordinary source.
        if (const auto pair = OwnPair(path)) {
            DatasetPtr nodes = OpenSource(pair->first, result);
            if (!nodes)
                return result;
            DatasetPtr lines = OpenSource(pair->second, result);
            if (!lines)
                return result;
            // The layers belong to their datasets, so nodes and lines must stay open until ReadOwn
            // returns.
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
            // One layer may carry the fields of both kinds, as in a single GeoJSON collection. It
            // is then passed as nodes and lines alike.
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
        // A sole layer is taken whatever its geometry type, so ReadNetwork can say what its
        // features are instead of lines.
        layer = ds->GetLayer(0);
    } else {
        QStringList names;
        // A layer of unknown type may hold lines, so it counts as a candidate. The variable layer
        // keeps the last candidate, which is used only when there was exactly one: "points" and
        // "roads" give roads, while "roads" and "rivers" are refused with both names.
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
    // ReadNetwork gathers all the lines of the layer in memory, so running out on a large source
    // becomes a refusal like the others.
    try {
        return ReadNetwork(path, DriverTitle(*ds), *layer, options, model, notes);
    } catch (const std::bad_alloc&) {
        return ImportRefusal(path, 0, QStringLiteral("there is not enough memory to read it"));
    }
}
