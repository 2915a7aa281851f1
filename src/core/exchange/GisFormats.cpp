#include "exchange/ExchangeFormats.h"

// The GIS formats: GDAL writes and reads them through the gis module, and each opens and
// replaces its own files (a Shapefile is a layer and its sidecars, a pair of layers for a
// drawing).

namespace
{

using E = ExchangeFormat;

const FormatOption kSourceOptions[] = {
    {"--layer", "NAME", "the line layer to read ({sources})"},
    {"--snap", "D",
     "join line ends within D: metres on longitude and latitude,\n"
     "the layer's units otherwise (default 0)"},
    {"--length-field", "F", "the field that holds each line's length"},
    {"--oneway-field", "F", "yes/1/true one way along the line, -1 against it, else both ways"},
    {"--label-field", "F", "a text of the layer each line carries after its length"},
    {"--source-crs", "CRS",
     "the coordinate system of a layer that names none (EPSG:4326 for\n"
     "longitude and latitude); without it, plain units, x then y"},
};

const FormatOption kPlacementOptions[] = {
    {"--crs", "EPSG:N",
     "the coordinate system the drawing is placed in ({placed});\n"
     "without it, the drawing's own plane (GeoJSON: read as degrees)"},
    {"--origin", "X,Y",
     "where the drawing's point 0,0 lies in it (default 0,0); without\n"
     "--crs, in a system left undefined (a layer that had none)"},
    {"--scale", "S", "its units per drawing unit, 1e-9 to 1e9 (default 1)"},
};

constexpr unsigned kWritten = E::Placed | E::Reads | E::Writes | E::Routes | E::Network;

// "gis": any source GDAL reads whose extension no format before it claims, or one named by
// --format gis.
class AnyGisFormat final : public DatasetFormat
{
public:
    AnyGisFormat()
        : DatasetFormat({"gis", "GIS", {nullptr, nullptr}, E::Reads | E::Network}, std::nullopt)
    {
    }

    // A .gml of the geography kind is XML; the other kind is the graph formats'.
    bool claims(QStringView suffix, const FileHeadOf& head) const override
    {
        return suffix.compare(QLatin1StringView("gml"), Qt::CaseInsensitive) != 0 ||
               LooksLikeXml(head.bytes());
    }

protected:
    QStringList moreExtensions() const override
    {
        QStringList extensions = GisImportExtensions();
        extensions.removeIf([](const QString& e) { return GisFormatNamed(e).has_value(); });
        return extensions;
    }
};

// GeoJSON first: the lists of formats in messages and help name it next to the graph formats,
// before the formats only GIS tools read.
const DatasetFormat kGeoJson({"geojson", "GeoJSON", {"geojson", "json"}, kWritten},
                             GisFormat::GeoJson);
const DatasetFormat kGeoPackage({"gpkg", "GeoPackage", {"gpkg", nullptr}, kWritten},
                                GisFormat::GeoPackage);
const DatasetFormat kShapefile({"shp", "Shapefile", {"shp", nullptr}, kWritten},
                               GisFormat::Shapefile);
const DatasetFormat kFlatGeobuf({"fgb", "FlatGeobuf", {"fgb", nullptr}, kWritten},
                                GisFormat::FlatGeobuf);
const AnyGisFormat kAnyGis;

const ExchangeFormat* const kGisFormats[] = {&kGeoJson, &kGeoPackage, &kShapefile, &kFlatGeobuf,
                                             &kAnyGis};

} // namespace

QStringList DatasetFormat::files(const QString& path) const
{
    return format_ ? GisDrawingFiles(path, *format_) : QStringList{path};
}

QStringList DatasetFormat::inputs(const QString& path) const { return GisSourceFiles(path); }

std::span<const FormatOption> DatasetFormat::importOptions() const { return kSourceOptions; }

std::span<const FormatOption> DatasetFormat::exportOptions() const
{
    return format_ ? std::span<const FormatOption>(kPlacementOptions)
                   : std::span<const FormatOption>();
}

Result DatasetFormat::read(ImportJob& job) const
{
    const ImportRequest& request = job.request;
    GisImportOptions options = request.source;
    options.fit = request.fit;
    options.flipY = request.flipY;
    options.layout = request.layout;
    return ImportGis(request.in, options, job.model, job.notes);
}

Result DatasetFormat::write(ExportJob& job) const
{
    if (!format_)
        return ExchangeFormat::write(job);
    return ExportGisDrawing(job.model, job.out, *format_, job.placement, job.notes);
}

Result DatasetFormat::saveRoutes(const std::vector<GisRoute>& routes, const QString& out,
                                 const GisPlacement& placement, QStringList& notes) const
{
    if (!format_)
        return ExchangeFormat::saveRoutes(routes, out, placement, notes);
    return ExportGisRoutes(routes, out, *format_, placement, notes);
}

QStringList DatasetFormat::routeFiles(const QString& out) const
{
    return format_ ? GisRouteFiles(out, *format_) : QStringList{out};
}

std::span<const ExchangeFormat* const> GisFormats() { return kGisFormats; }
