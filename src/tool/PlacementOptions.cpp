/*
 * Parses --crs, --origin and --scale into one placement and words the refusals for them. A
 * command's argument loop offers each argument to take, stops when error is set, and calls problem
 * once the loop is over, because only then is the placement complete.
 */
#include "tool/PlacementOptions.h"

#include <cmath>
#include <optional>

namespace
{

std::optional<double> FiniteNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The parser accepts "inf" and "nan" as numbers, so finiteness needs its own test.
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

bool PlacementOptions::take(const QStringList& args, int& i, QString& error)
{
    const QString& a = args[i];
    if (i + 1 >= args.size())
        return false;
    const QString& value = args[i + 1];
    if (a == QLatin1String("--crs")) {
        placement.crs = value;
        if (value.trimmed().isEmpty())
            error = QStringLiteral("--crs takes a coordinate system, EPSG:N");
    } else if (a == QLatin1String("--origin")) {
        // Exactly two parts: "1,5,2" has three and is refused.
        const QStringList parts = value.split(QLatin1Char(','));
        const std::optional<double> x = parts.size() == 2 ? FiniteNumber(parts[0]) : std::nullopt;
        const std::optional<double> y = parts.size() == 2 ? FiniteNumber(parts[1]) : std::nullopt;
        if (x && y) {
            placement.originX = *x;
            placement.originY = *y;
        } else {
            error = QStringLiteral("--origin takes X,Y, two finite numbers");
        }
        // Set even for a bad value, which is harmless since callers stop on error.
        originOrScale = true;
    } else if (a == QLatin1String("--scale")) {
        const std::optional<double> s = FiniteNumber(value);
        if (s && *s >= kMinGisScale && *s <= kMaxGisScale)
            placement.scale = *s;
        else
            error = QStringLiteral("--scale takes a number from 1e-9 to 1e9 (layer units to a "
                                   "drawing unit)");
        originOrScale = true;
    } else {
        return false;
    }
    // Ends on the value; the caller's loop steps past it.
    ++i;
    return true;
}

QString PlacementOptions::problem() const { return GisPlacementProblem(placement); }

QString PlacementOptionsBelongTo(const QString& formats)
{
    return QStringLiteral("--crs, --origin and --scale belong to the GIS formats (%1)")
        .arg(formats);
}
