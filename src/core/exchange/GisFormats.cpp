#include "exchange/ExchangeFormats.h"

// The GIS entries of the format table: GDAL writes and reads them, and each opens and replaces
// its own files (a Shapefile is a layer and its sidecars, a pair of layers for a drawing).

namespace
{

template <GisFormat format> QStringList DrawingFiles(const QString& path)
{
    return GisDrawingFiles(path, format);
}

template <GisFormat format> QStringList RouteFiles(const QString& path)
{
    return GisRouteFiles(path, format);
}

template <GisFormat format>
Result SaveDrawing(const ExportSource& source, const QString& out, QStringList& notes)
{
    return ExportGisDrawing(source.model, out, format, source.placement, notes);
}

template <GisFormat format>
Result SaveRoutes(const std::vector<GisRoute>& routes, const QString& out,
                  const GisPlacement& placement, QStringList& notes)
{
    return ExportGisRoutes(routes, out, format, placement, notes);
}

// Any extension GDAL reads that no entry before "gis" claims.
QStringList OtherGisExtensions()
{
    QStringList extensions = GisImportExtensions();
    extensions.removeIf([](const QString& e) { return GisFormatNamed(e).has_value(); });
    return extensions;
}

constexpr const char* kGisOptions =
    "--layer --snap --length-field --oneway-field --label-field --source-crs";

template <GisFormat format>
constexpr ExchangeFormat GisEntry(const char* name, const char* title,
                                  std::array<const char*, 2> extensions)
{
    ExchangeFormat f{name, title, extensions, ExchangeFormat::Placed, &DrawingFiles<format>};
    f.save = &SaveDrawing<format>;
    f.load = &ImportGis;
    f.loadOptions = kGisOptions;
    f.sources = &GisSourceFiles;
    f.saveRoutes = &SaveRoutes<format>;
    f.routeFiles = &RouteFiles<format>;
    return f;
}

// A .gml of the geography kind is XML; the other kind is the graph formats'.
bool ClaimsGisFile(QStringView suffix, QByteArrayView head)
{
    return suffix.compare(QLatin1String("gml"), Qt::CaseInsensitive) != 0 || LooksLikeXml(head);
}

constexpr ExchangeFormat AnyGisEntry()
{
    ExchangeFormat f{"gis", "GIS", {nullptr, nullptr}, 0, &OneFile};
    f.claims = &ClaimsGisFile;
    f.load = &ImportGis;
    f.loadOptions = kGisOptions;
    f.sources = &GisSourceFiles;
    f.moreExtensions = &OtherGisExtensions;
    return f;
}

// GeoJSON first: the lists of formats in messages and help name it next to the graph formats,
// before the formats only GIS tools read.
const ExchangeFormat kGisFormats[] = {
    GisEntry<GisFormat::GeoJson>("geojson", "GeoJSON", {"geojson", "json"}),
    GisEntry<GisFormat::GeoPackage>("gpkg", "GeoPackage", {"gpkg", nullptr}),
    GisEntry<GisFormat::Shapefile>("shp", "Shapefile", {"shp", nullptr}),
    GisEntry<GisFormat::FlatGeobuf>("fgb", "FlatGeobuf", {"fgb", nullptr}),
    AnyGisEntry(),
};

} // namespace

std::span<const ExchangeFormat> GisFormats() { return kGisFormats; }
