#pragma once

#include "streets/StreetNetwork.h"

#include <QString>

#include <memory>
#include <vector>

// Positions given in another coordinate system ("EPSG:32633") brought to the streets' own by
// PROJ (WGS 84 longitude and latitude unless said otherwise), x east and y north whatever the
// systems' own axis orders.
class PositionCrs
{
public:
    PositionCrs();
    ~PositionCrs();
    // False, with the reason, when PROJ does not know the system or the osm module that brings
    // PROJ cannot be loaded.
    bool open(const QString& crs, QString& error,
              const QString& target = QStringLiteral("EPSG:4326"));
    // False when a position cannot be brought over (outside the system's area of use, say).
    // Without a system opened, positions stay as they are.
    bool toLonLat(StreetPoint& p) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
