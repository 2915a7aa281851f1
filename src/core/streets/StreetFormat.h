#pragma once

#include "exchange/ExchangeFormats.h"
#include "streets/StreetFiles.h"

#include <span>

// OpenStreetMap files as a format of the table: import makes a drawing of the streets, read
// by the osm module.
std::span<const ExchangeFormat* const> StreetFormats();

// The network as a drawing: a node at each junction, in metres east and north of the
// network's middle (an azimuthal equidistant projection on WGS 84) when the streets fit in the
// 16-bit world, fitted into it keeping their shape otherwise, or into fit when one is given;
// a line for each way a piece may be travelled, labelled with its length in metres and its
// street's name. Refused past 32767 nodes or lines, with the counts. notes receive the
// projection and what was left out.
Result StreetDrawing(const StreetNetwork& net, const QString& path,
                     const std::optional<FitWindow>& fit, GraphModel& model, ImportNotes& notes);
