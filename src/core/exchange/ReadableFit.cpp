/*
 * Fits an extent into a window by choosing a scale and then an origin. The axis that needs more
 * room sets the scale, and the origin follows because its rounding and centring depend on that
 * scale. Both are turned into text and read back, so the numbers used are exactly the ones
 * printed.
 */
#include "exchange/ReadableFit.h"

#include "exchange/GisExport.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QString DecimalText(double v, double step)
{
    // A step of 0.01 gives 2 decimals, 0.25 gives 1, and 1 or more gives none.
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

std::optional<ReadableFit> FitReadably(double minX, double minY, double maxX, double maxY,
                                       const FitWindow& w)
{
    // Two units of room on each side: the origin is rounded to a multiple of a power of ten no
    // larger than the scale, and the positions to whole numbers.
    const double width = std::max(1, w.xmax - w.xmin - 4);
    const double height = std::max(1, w.ymax - w.ymin - 4);
    const double needed = std::max((maxX - minX) / width, (maxY - minY) / height);
    if (!std::isfinite(needed) || needed > kMaxGisScale)
        return std::nullopt;
    ReadableFit t;
    double power = 1;
    t.scale = kMinGisScale;
    if (needed > kMinGisScale) {
        power = std::pow(10.0, std::floor(std::log10(needed)));
        static const double steps[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
        for (const double s : steps)
            if (s * power >= needed * (1 - 1e-12)) {
                t.scale = s * power;
                break;
            }
        // Needing 8.5 gives scale 10, so the origin then goes to multiples of 10, not 1.
        if (t.scale >= 10 * power * (1 - 1e-12))
            power *= 10;
    } else {
        power = kMinGisScale;
    }
    // A tenth of the power keeps the second digit of steps like 1.5: 0.15 needs two decimals.
    t.scaleText = DecimalText(t.scale, power / 10);
    t.scale = t.scaleText.toDouble();
    const double centreX = (w.xmin + w.xmax) / 2.0, centreY = (w.ymin + w.ymax) / 2.0;
    const auto origin = [&](double lo, double hi, double centre, QString& text) {
        // Puts the extent's middle on the window's: for 0 to 1000 at scale 10 and centre 52, 500 -
        // 520 = -20, so the ends land on 2 and 102. Halving before adding keeps large bounds from
        // overflowing.
        const double raw = lo / 2 + hi / 2 - centre * t.scale;
        text = DecimalText(std::round(raw / power) * power, power);
        return text.toDouble();
    };
    t.originX = origin(minX, maxX, centreX, t.originXText);
    t.originY = origin(minY, maxY, centreY, t.originYText);
    return t;
}
