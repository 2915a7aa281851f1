#pragma once

#include "streets/StreetFiles.h"

#include <functional>
#include <optional>

// OpenStreetMap files read by libosmium: the ways a profile keeps, with their tags and shared
// nodes exactly as the file has them. A way's vertices are its nodes; a node the file does not
// hold cuts the way there.

// Whether a way with these tags is a street for the profile, and which way it runs; tag(key)
// gives the value or null.
using OsmTag = std::function<const char*(const char* key)>;
std::optional<StreetDirection> OsmStreetDirection(StreetProfile profile, const OsmTag& tag);

// The file's format by its name: "osm", "pbf" or "osm.bz2".
std::string OsmFormatOfPath(const QString& path);

// A StreetBytesReader.
Result ReadOsmStreets(const QByteArray& bytes, const QString& path, StreetProfile profile,
                      StreetBuilder& builder, QStringList& notes);
