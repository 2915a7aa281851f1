#pragma once

#include "exchange/ImportedDrawing.h"

#include <QString>

#include <optional>

// Drawing positions for positions in a plane (a layer's, or metres of a projection), fitted
// into a window keeping their shape: a scale that reads well (1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6
// or 8 times a power of ten) and an origin on a multiple of that power, both exactly as a note
// prints them for an export to put results back, the extent centred in the window.
struct ReadableFit {
    double originX = 0, originY = 0, scale = 1;
    QString originXText, originYText, scaleText;
    double x(double v) const { return (v - originX) / scale; }
    double y(double v) const { return (v - originY) / scale; }
};

// The fit of the extent, or empty when it spans more than the window holds at the largest
// scale an export takes.
std::optional<ReadableFit> FitReadably(double minX, double minY, double maxX, double maxY,
                                       const FitWindow& window);

// v with the decimals that step needs, no trailing zeros, in the C locale.
QString DecimalText(double v, double step);
