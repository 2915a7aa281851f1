#pragma once

// The steps of a GIS import that its sources share (GisImport.cpp opens the source and picks
// the layers; GisOwnExport.cpp reads our own export back; GisLineLayer.cpp makes a network of a
// line layer, GisLayerPlace.cpp says where its coordinates lie, GisFit.cpp fits them into the
// drawing). Only the module's sources include it.

#include "exchange/GisExport.h"
#include "exchange/GisImport.h"
#include "exchange/ReadableFit.h"
#include "gis/GisGdal.h"
#include "gis/GisNetwork.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gisimport
{

inline QString LayerName(OGRLayer& layer) { return QString::fromUtf8(layer.GetName()); }

inline OGRwkbGeometryType FlatType(const OGRGeometry* g)
{
    return g ? wkbFlatten(g->getGeometryType()) : wkbNone;
}

// Our own export: where its node and line features are.
struct OwnLayers {
    OGRLayer* nodes = nullptr;
    OGRLayer* lines = nullptr; // the same layer as nodes in one GeoJSON collection
    QString nodesFile;
    QString linesFile;
};

// Whether the layer has the fields of our own export's nodes, or of its lines.
bool IsNodeLayer(OGRLayer& layer);
bool IsLineLayer(OGRLayer& layer);

// "roads.shp" stands for the pair roads.nodes.shp and roads.lines.shp when it is not a file
// of its own, and either of the two names the pair as well.
std::optional<std::pair<QString, QString>> OwnPair(const QString& path);

// Our own export back as the drawing it was; the options of line layers are wrong usage here.
Result ReadOwn(const OwnLayers& own, const GisImportOptions& options, GraphModel& model,
               ImportNotes& notes);

// A line layer as a network (format: what messages call the source's format).
Result ReadNetwork(const QString& path, const QString& format, OGRLayer& layer,
                   const GisImportOptions& options, GraphModel& model, ImportNotes& notes);

// A number as a message shows it: never "nan" or "inf", which read as program output.
QString ValueText(double v);

// A distance rounded up to two significant digits, so that a snap of it joins what lies at it.
QString RoundedUp(double v);

// The fit of the layer's positions, or empty when they span more than the window holds.
std::optional<ReadableFit> FitInto(const std::vector<GisPoint>& points, const FitWindow& w);

// "EPSG:4326", or empty for a system without an authority's code.
QString CrsName(const OGRSpatialReference* crs);

// Where the layer's coordinates lie, and the plane a geographic layer is drawn on.
struct LayerPlace {
    SpatialReferencePtr crs;   // east-north; null when the layer has none
    SpatialReferencePtr plane; // a geographic layer's local projection
    std::unique_ptr<OGRCoordinateTransformation> toPlane;
    QString planeText;  // the projection as --crs takes it
    QString planeTitle; // what a note calls it
};

// The layer's coordinate system into place.crs: its own, or the one --source-crs names for a
// layer that has none (wrong usage for a layer that has one, or a name GDAL does not know).
Result ReadLayerCrs(const QString& path, OGRLayer& layer, const GisImportOptions& options,
                    LayerPlace& place);

// The plane a geographic layer is drawn on, into place: refused when GDAL cannot project onto it.
Result ProjectOntoPlane(const QString& path, const QString& layerName,
                        const std::vector<GisPolyline>& lines, LayerPlace& place);

// What the notes say of where a network's coordinates came from and how they were fitted.
struct PlaceNotes {
    const QString& path;
    const QString& layerName;
    const LayerPlace& place;
    bool geographic;
    bool hasZ;
    const QString& planeName;
    const QString& units;
    const ReadableFit& fit;
};
void AddPlaceNotes(const PlaceNotes& what, const std::vector<GisPoint>& nodes, ImportNotes& notes);

} // namespace gisimport
