#pragma once

#include "model/GraphModel.h"
#include "model/Result.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The GIS formats a drawing and its routes go out in, written by GDAL.
//   GeoPackage  one file, layers "nodes" (Point) and "lines" (LineString)
//   Shapefile   a pair of layers, NAME.nodes.shp and NAME.lines.shp (each with .shx, .dbf,
//               .prj and .cpg beside it)
//   GeoJSON     one FeatureCollection holding both, as GeoJSON has one layer per file
//   FlatGeobuf  a pair like the Shapefile, NAME.nodes.fgb and NAME.lines.fgb
enum class GisFormat { GeoPackage, Shapefile, GeoJson, FlatGeobuf };

// The format of a file name by its extension (.gpkg, .shp, .geojson or .json, .fgb), or of a
// format name ("gpkg", "shp", "geojson", "fgb"); empty for any other.
std::optional<GisFormat> GisFormatOfName(const QString& path);
std::optional<GisFormat> GisFormatNamed(const QString& name);

// Where the drawing's coordinates lie. Without a crs: on a local Cartesian plane, as they
// are, written as an engineering coordinate system where the format can say so (GeoPackage,
// Shapefile, FlatGeobuf). With one ("EPSG:32633"): a point of the drawing lies at
// origin + scale x (x, y) in it, and GeoJSON is written in WGS 84 longitude and latitude as
// RFC 7946 asks, reprojected by GDAL.
struct GisPlacement {
    QString crs;
    double originX = 0;
    double originY = 0;
    double scale = 1;
    bool placed() const { return !crs.isEmpty(); }
    // Moved or scaled: without a crs, written in an undefined coordinate system (a layer that
    // had none goes back to its own coordinates).
    bool shifted() const { return originX != 0 || originY != 0 || scale != 1; }
};

// The range --scale takes: beyond it a drawing unit is below a nanometre or above a million
// kilometres, and the coordinates lose the drawing's precision.
inline constexpr double kMinGisScale = 1e-9, kMaxGisScale = 1e9;

// Why GDAL cannot place a drawing in the placement's crs ("EPSG:99999 is not a coordinate
// system GDAL knows", a geocentric one, an origin not finite, a scale out of its range); empty
// when it can.
QString GisPlacementProblem(const GisPlacement& placement);

// Every file an export of a drawing to path writes, for the check that no output is an input.
QStringList GisDrawingFiles(const QString& path, GisFormat format);
// The same for the routes, one layer "routes" (a single Shapefile or FlatGeobuf).
QStringList GisRouteFiles(const QString& path, GisFormat format);

// Writes the drawing: a Point per live node and a LineString from centre to centre per line
// that joins two of them, with every field of ExchangeFields.h (x and y the drawing's own
// position, whatever the placement). The files are made in memory and replaced together
// through AtomicSave, so a failure leaves every old file as it was. notes receives what the
// user should know (GeoJSON on the local plane, texts a Shapefile shortens). GeoJSON on the
// local plane is GeoJsonDocument's, which GDAL's writer is over ten times slower than.
Result ExportGisDrawing(const GraphModel& model, const QString& path, GisFormat format,
                        const GisPlacement& placement, QStringList& notes);

// One route: the labels of its ends, its length, and the drawing positions of its nodes from
// start to end (a route of one node has one; a pair without a route none, and a length that is
// not finite, written as null).
struct GisRoute {
    QString start;
    QString end;
    double length = 0;
    std::vector<QPoint> points;
    // A street route: its points as they are (used in place of points) and the streets passed,
    // which give the layer a field "streets".
    std::vector<QPointF> exactPoints = {};
    std::optional<QString> streets = {};
};

// The routes as a layer "routes" of LineStrings with the fields start, end and length, placed
// as the drawing is (the same rules as ExportGisDrawing); a route of fewer than two nodes gets
// no geometry.
Result ExportGisRoutes(const std::vector<GisRoute>& routes, const QString& path, GisFormat format,
                       const GisPlacement& placement, QStringList& notes);
