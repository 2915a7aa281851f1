// Fitting a layer's positions into the drawing's 16-bit world, and the numbers its notes print.
#include "gis/GisImportSteps.h"

#include <QLocale>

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

QString Decimal(double v, double step)
{
    const int decimals = std::clamp(int(-std::floor(std::log10(step))), 0, 17);
    QString text = std::abs(v) < 1e15 ? QString::number(v, 'f', decimals)
                                      : QString::number(v, 'e', QLocale::FloatingPointShortest);
    if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString RoundedUp(double v)
{
    if (!(v > 0) || !std::isfinite(v))
        return QStringLiteral("0");
    const double step = std::pow(10.0, std::floor(std::log10(v)) - 1);
    return QString::number(std::ceil(v / step * (1 - 1e-12)) * step, 'g', 3);
}

std::optional<FitTransform> FitInto(const std::vector<GisPoint>& points, const FitWindow& w)
{
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GisPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Two units of room on each side: the origin is rounded to a multiple of a power of ten no
    // larger than the scale, and the positions to whole numbers.
    const double width = std::max(1, w.xmax - w.xmin - 4);
    const double height = std::max(1, w.ymax - w.ymin - 4);
    const double needed = std::max((maxX - minX) / width, (maxY - minY) / height);
    if (!std::isfinite(needed) || needed > kMaxScale)
        return std::nullopt;
    FitTransform t;
    double power = 1;
    t.scale = kMinScale;
    if (needed > kMinScale) {
        power = std::pow(10.0, std::floor(std::log10(needed)));
        static const double steps[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
        for (const double s : steps)
            if (s * power >= needed * (1 - 1e-12)) {
                t.scale = s * power;
                break;
            }
        if (t.scale >= 10 * power * (1 - 1e-12))
            power *= 10;
    } else {
        power = kMinScale;
    }
    t.scaleText = Decimal(t.scale, power / 10);
    t.scale = t.scaleText.toDouble();
    const double centreX = (w.xmin + w.xmax) / 2.0, centreY = (w.ymin + w.ymax) / 2.0;
    const auto origin = [&](double lo, double hi, double centre, QString& text) {
        const double raw = lo / 2 + hi / 2 - centre * t.scale;
        text = Decimal(std::round(raw / power) * power, power);
        return text.toDouble();
    };
    t.originX = origin(minX, maxX, centreX, t.originXText);
    t.originY = origin(minY, maxY, centreY, t.originYText);
    return t;
}

} // namespace gisimport
