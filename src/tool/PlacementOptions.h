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
    // Why the options cannot be used ("--origin and --scale place the drawing in --crs"),
    // empty when they can.
    QString problem() const;
};

// What usage errors say of a format that cannot take them.
QString PlacementOptionsBelongTo(const QString& formats);
