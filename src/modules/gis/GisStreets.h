#pragma once

#include "gis/GisNetwork.h"
#include "model/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

// A line layer of a GIS source as streets for routes: its lines with their vertices as they
// are, one way by a field as import reads it, named by a field, in the layer's own system.
struct GisStreetOptions {
    QString layer;       // the line layer; the only one when empty
    QString onewayField; // yes/1/true along the line, -1 against it, else both ways
    QString nameField;   // the street names routes prints
};

struct GisStreetLayer {
    std::vector<GisPolyline> lines;
    bool geographic = false; // longitude and latitude on WGS 84 or another datum
    QString crs;             // the layer's system as --crs takes it (EPSG:N or WKT); empty: none
};

// Refused, with the reason: a source GDAL cannot open, a layer or field that is not there,
// several line layers and no layer named, a coordinate that is not finite.
Result ReadGisStreets(const QString& path, const GisStreetOptions& options, GisStreetLayer& out,
                      QStringList& notes);
