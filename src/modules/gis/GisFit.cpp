// Fitting a layer's positions into the drawing's 16-bit world, and the numbers its notes print.
#include "gis/GisImportSteps.h"

#include <algorithm>
#include <cmath>

namespace gisimport
{

QString ValueText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("infinity") : QStringLiteral("minus infinity");
    return QString::number(v, 'g', 10);
}

QString RoundedUp(double v)
{
    // The negated test also catches NaN, so log10 below gets only positive finite values.
    if (!(v > 0) || !std::isfinite(v))
        return QStringLiteral("0");
    // Two significant digits are kept: 0.01234 gives a step of 0.001, 12.34 steps become 13, and
    // the result is 0.013.
    const double step = std::pow(10.0, std::floor(std::log10(v)) - 1);
    // The tiny shrink stops rounding noise in the division from lifting an exact multiple a whole
    // step.
    return QString::number(std::ceil(v / step * (1 - 1e-12)) * step, 'g', 3);
}

std::optional<ReadableFit> FitInto(const std::vector<GisPoint>& points, const FitWindow& w)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GisPoint& p : points) {
        // With the running bound as first argument, a NaN coordinate compares false and leaves it
        // unchanged.
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return FitReadably(minX, minY, maxX, maxY, w);
}

} // namespace gisimport
