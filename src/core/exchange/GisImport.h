#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/GraphModel.h"

#include <QString>
#include <QStringList>

#include <optional>

// A drawing from any vector source the installed GDAL reads (GeoPackage, Shapefile, GeoJSON,
// GML, KML, FlatGeobuf, CSV with WKT, ...).
//
// Our own export (layers "nodes" and "lines" with the fields of ExchangeFields.h, a pair of
// files NAME.nodes.shp and NAME.lines.shp or .fgb, or one GeoJSON collection of both) comes
// back as the drawing it was, field for field. Any other line layer becomes a network (see
// GisNetwork.h): nodes labelled with their numbers, each line labelled with its length
// (geodesic metres on a geographic coordinate system, its units otherwise, or the number of
// the length field), one line each way unless the one-way field says otherwise, positions
// fitted into the 16-bit world keeping their shape. Longitude and latitude are drawn in metres
// of a projection of the layer's centre (its UTM zone on WGS 84); a layer without a coordinate
// system is read as plain units, x then y.

struct GisImportOptions {
    QString layer;       // the layer to read as a network; the only line layer when empty
    double snap = 0;     // line ends this close become one node: metres on longitude and latitude,
                         // the layer's units otherwise
    QString lengthField; // a field holding each line's length
    QString onewayField; // yes/1/true one way along the line, -1 against it, no/0/false both
    QString labelField;  // a text the lines carry after their length
    QString sourceCrs;   // the coordinate system of a layer that has none ("EPSG:4326")
    QString profile;     // who an OpenStreetMap source's streets are for: car, bike or foot
    std::optional<FitWindow> fit; // the window a network is fitted into; the whole 16-bit
                                  // world when empty
    bool flipY = false;           // our own export only: as the graph formats take them
    QString layout;
};

// The extensions of files that only GDAL reads here, for a caller choosing a reader by name.
QStringList GisImportExtensions();

// Every file a read of path opens, for the check that the output is none of them: our own pair
// (NAME.shp or either of its layers names NAME.nodes.shp and NAME.lines.shp, .fgb the same),
// a Shapefile with its sidecars, or the file itself.
QStringList GisSourceFiles(const QString& path);

// Reads the source at path into model; GDAL only reads it, with the drivers of the formats
// above, and nothing is written beside it. Refused, with model untouched and nothing written:
// a source GDAL cannot open, a layer or field that is not there, several line layers and no
// --layer, a coordinate that is not finite or a latitude beyond the poles (naming the feature
// and the value), a length beyond a line's weight, a layer with no line left, two nodes that
// rounding would put on one point (naming both, with the --snap that joins them), more than
// 32767 nodes or lines after splitting (with the counts), the refusals of BuildDrawing for our
// own export. Refused as wrong usage (Result::usage): --flip-y or --layout on a line layer,
// the network options on our own export, --source-crs on a layer that has a system. notes
// receive what was left out (points, polygons, empty geometries, rings with no other node),
// how the layer was read (no coordinate system, heights, a unit other than the metre, texts
// that were not UTF-8) and, for a network, the transform of the fit: the projection, origin
// and scale exactly as used, so that an export with them puts results back.
Result ImportGis(const QString& path, const GisImportOptions& options, GraphModel& model,
                 ImportNotes& notes);
