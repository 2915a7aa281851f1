#pragma once

#include "model/Result.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

// A line layer of a GIS source as streets for routes: its lines with their vertices as they
// are, one way by a field as import reads it, named by a field, in the layer's own system.
// Read by the gis module.
struct GisStreetOptions {
    QString layer;       // the line layer; the only one when empty
    QString onewayField; // yes/1/true along the line, -1 against it, else both ways
    QString nameField;   // the street names routes prints
};

struct GisStreetLine {
    std::vector<QPointF> points;
    int direction = 0; // 0 both ways, 1 along the vertices, -1 against them
    QString name;
};

struct GisStreetLayer {
    std::vector<GisStreetLine> lines;
    bool geographic = false; // longitude and latitude
    QString crs;             // the layer's system as --crs takes it (EPSG:N or WKT); empty: none
};

// Refused, with the reason: a source GDAL cannot open, a layer or field that is not there,
// several line layers and no layer named, a coordinate that is not finite, no gis module.
Result ReadGisStreets(const QString& path, const GisStreetOptions& options, GisStreetLayer& out,
                      QStringList& notes);
