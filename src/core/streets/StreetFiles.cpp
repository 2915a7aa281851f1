/*
 * Matches profile names exactly, letter case included, and tells street files by the ending of
 * their name alone, in any letter case, without opening them.
 */
#include "streets/StreetFiles.h"

std::optional<StreetProfile> StreetProfileNamed(const QString& name)
{
    if (name == QLatin1String("car"))
        return StreetProfile::Car;
    if (name == QLatin1String("bike"))
        return StreetProfile::Bike;
    if (name == QLatin1String("foot"))
        return StreetProfile::Foot;
    return std::nullopt;
}

QString StreetProfileNames() { return QStringLiteral("car, bike or foot"); }

bool IsOsmStreetFile(const QString& path)
{
    // The .pbf ending covers .osm.pbf as well.
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".osm")) || lower.endsWith(QLatin1String(".pbf")) ||
           lower.endsWith(QLatin1String(".osm.bz2"));
}
