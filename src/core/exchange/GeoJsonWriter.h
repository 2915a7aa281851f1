#pragma once

#include "model/GraphModel.h"

#include <QByteArray>

// The drawing as one GeoJSON FeatureCollection (RFC 7946 structure) in drawing coordinates: a
// Point feature per live node and a LineString feature, from centre to centre, per line that
// joins two of them, each with the fields of ExchangeFields.h as its properties. Feature ids
// are "n" and the node number, "e" and the line number, as in GraphML.
QByteArray GeoJsonDocument(const GraphModel& model);
