#pragma once

#include "exchange/GisExport.h"

#include <QString>
#include <QStringList>

// --crs EPSG:N [--origin X,Y] [--scale S], shared by export and routes: where a GIS format
// places the drawing's coordinates.
struct PlacementOptions {
    GisPlacement placement;
    bool originOrScale = false; // --origin or --scale given

    // Takes the option at args[i] and its value when it is one of the three, moving i past
    // them; false when it is none. A value that does not parse sets error.
    bool take(const QStringList& args, int& i, QString& error);
    bool given() const { return placement.placed() || originOrScale; }
    // Why the options cannot be used (a coordinate system GDAL does not know, a geocentric
    // one), empty when they can. --origin and --scale without --crs place the drawing in an
    // undefined system: that of a layer that had none.
    QString problem() const;
};

// What usage errors say of a format that cannot take them.
QString PlacementOptionsBelongTo(const QString& formats);
