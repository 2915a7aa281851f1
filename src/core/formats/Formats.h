#pragma once

#include "exchange/ExchangeFormats.h"

#include <QString>
#include <QStringView>
#include <span>

// The pictures of a drawing: SVG and PDF, which export writes, and PNG, which is drawn by the
// raster path and not exported (it is listed so that its name is known).
std::span<const ExchangeFormat* const> PictureFormats();

// Every format a front end offers, the pictures first, then the formats of the graph, the
// OpenStreetMap streets and the GIS formats.
const FormatTable& Formats();
const ExchangeFormat* FindFormat(QStringView name);
const ExchangeFormat* FormatForPath(const QString& path);
