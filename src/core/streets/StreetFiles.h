#pragma once

#include "model/Result.h"
#include "streets/StreetNetwork.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Who a street network is for: which ways are streets and which of them are one way.
//   car   highway motorway, trunk, primary, secondary, tertiary (each with its _link),
//         unclassified, residential, living_street, service, road; not area=yes; not access,
//         motor_vehicle or motorcar = no or private. One way by oneway yes/true/1 (along),
//         -1/reverse (against), no (both ways); else junction roundabout/circular and highway
//         motorway/motorway_link are one way along.
//   foot  the car roads but motorway and trunk (and their links), and footway, path,
//         pedestrian, steps, track, cycleway, bridleway; not access or foot = no or private;
//         every way both ways.
//   bike  the foot ways but steps, one way as for cars unless oneway:bicycle=no; not
//         bicycle=no.
enum class StreetProfile { Car, Bike, Foot };

std::optional<StreetProfile> StreetProfileNamed(const QString& name);
QString StreetProfileNames(); // "car, bike or foot"

// OpenStreetMap files by their names: .osm, .osm.pbf (or .pbf), .osm.bz2.
bool IsOsmStreetFile(const QString& path);

// The reader of street files: the bytes of a file (read with the one input reader and its
// cap) and the name it goes by, into the builder. Notes gather what the user should know.
// Provided by the OpenStreetMap module.
using StreetBytesReader = Result (*)(const QByteArray& bytes, const QString& path,
                                     StreetProfile profile, StreetBuilder& builder,
                                     QStringList& notes);
