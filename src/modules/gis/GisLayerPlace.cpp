/*
 * Settles which coordinate system a line layer's numbers are in, finds a flat plane in metres for
 * a layer in degrees, and words the notes that let a user put results back in place. The functions
 * work on one LayerPlace: ReadLayerCrs fills its crs, ProjectOntoPlane needs that crs to add the
 * plane, the transformation and their texts, and AddPlaceNotes reads the outcome. A layer without
 * any system is no error: crs stays null and the coordinates count as plain units. Wrong options
 * come back as usage errors, while a failed projection refuses the file.
 */
#include "gis/GisImportSteps.h"

#include "model/FileMessages.h"

#include <algorithm>
#include <cmath>

namespace gisimport
{

namespace
{

// The layer's coordinate system says nothing: none, or the placeholders a GeoPackage gives for
// srs_id 0 and -1 ("Undefined geographic SRS", "Undefined cartesian SRS").
bool IsUndefinedCrs(const OGRSpatialReference* crs)
{
    if (!crs || crs->IsEmpty())
        return true;
    const char* name = crs->GetName();
    // Both conditions are needed: a system with an authority's code counts as defined even if its
    // name begins with "Undefined ".
    return !crs->GetAuthorityCode(nullptr) && name &&
           QByteArray(name).startsWith(QByteArrayLiteral("Undefined "));
}

} // namespace

QString CrsName(const OGRSpatialReference* crs)
{
    if (!crs)
        return {};
    // The null argument asks for the authority of the whole system, not of a part such as its
    // datum. "EPSG" and "25832" give "EPSG:25832"; one without the other gives an empty string.
    const char* authority = crs->GetAuthorityName(nullptr);
    const char* code = crs->GetAuthorityCode(nullptr);
    if (authority && code)
        return QStringLiteral("%1:%2").arg(QString::fromUtf8(authority), QString::fromUtf8(code));
    return {};
}

// Success with place.crs still null means that the layer has no system and none was named, so
// callers must test the pointer before using it.
Result ReadLayerCrs(const QString& path, OGRLayer& layer, const GisImportOptions& options,
                    LayerPlace& place)
{
    const QString layerName = LayerName(layer);
    const OGRSpatialReference* given = layer.GetSpatialRef();
    const bool undefined = IsUndefinedCrs(given);
    if (!undefined && !options.sourceCrs.isEmpty())
        return Result::Usage(QStringLiteral("--source-crs names the coordinate system of a layer "
                                            "that has none, and \"%1\" in %2 has %3")
                                 .arg(layerName, QuotedPath(path),
                                      CrsName(given).isEmpty() ? QString::fromUtf8(given->GetName())
                                                               : CrsName(given)));
    if (!undefined) {
        // The layer owns the system it returns. The copy belongs to place, so its axis order can
        // be changed below without touching the layer's.
        place.crs.reset(given->Clone());
    } else if (!options.sourceCrs.isEmpty()) {
        QString error;
        place.crs = NamedCrs(options.sourceCrs, error);
        if (!place.crs)
            return Result::Usage(error);
    }
    // EPSG:4326 by its authority's definition puts latitude first. This setting makes x the
    // longitude or easting and y the latitude or northing, which the range checks and the
    // projection rely on.
    if (place.crs)
        place.crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return {};
}

// The lines must hold at least one point and finite coordinates only. Without a point the bounds
// stay infinite and no centre can be computed.
Result ProjectOntoPlane(const QString& path, const QString& layerName,
                        const std::vector<GisPolyline>& lines, LayerPlace& place)
{
    // Drawn in degrees, a layer away from the equator is stretched east-west: it is drawn
    // on an azimuthal equidistant projection of its centre instead, true to scale near it.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GisPolyline& l : lines)
        for (const GisPoint& p : l.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // The centre is rounded to four decimals, so that the projection's text stays short and names
    // exactly the plane used. Longitudes from 10.00002 to 10.00016 have their middle at 10.00009,
    // which becomes 10.0001.
    const double lon0 = std::round((minX + maxX) / 2 * 1e4) / 1e4;
    const double lat0 = std::round((minY + maxY) / 2 * 1e4) / 1e4;
    // Declared before any projection call, so that the refusal below can quote what GDAL reported.
    GdalErrors errors;
    if (CrsName(place.crs.get()) == QLatin1String("EPSG:4326") && std::abs(lat0) <= 84 &&
        maxX - minX <= 12) {
        // On WGS 84, the UTM zone of the centre, which every GIS knows by its code, for a
        // layer about as wide as a zone or two.
        const int zone = std::clamp(int(std::floor((lon0 + 180) / 6)) + 1, 1, 60);
        // A centre at longitude 9.5 and latitude 48 gives floor(189.5 / 6) + 1 = 32, hence
        // EPSG:32632; at latitude -48 it is EPSG:32732. Longitude 180 would give zone 61, which
        // the clamp turns into 60.
        place.planeText = QStringLiteral("EPSG:%1").arg((lat0 >= 0 ? 32600 : 32700) + zone);
        place.planeTitle = QStringLiteral("UTM zone %1%2")
                               .arg(zone)
                               .arg(lat0 >= 0 ? QLatin1Char('N') : QLatin1Char('S'));
        QString error;
        place.plane = NamedCrs(place.planeText, error);
    } else {
        // Else an azimuthal equidistant projection of the centre on the layer's own datum.
        place.plane.reset(new OGRSpatialReference);
        place.plane->CopyGeogCSFrom(place.crs.get());
        // SetAE takes the latitude before the longitude. The zero false easting and northing put
        // the layer's centre at (0, 0) of the plane.
        place.plane->SetAE(lat0, lon0, 0, 0);
        place.plane->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        place.planeTitle =
            QStringLiteral("an azimuthal equidistant projection centred on the layer "
                           "(latitude %1, longitude %2)")
                .arg(lat0)
                .arg(lon0);
        char* proj = nullptr;
        if (place.plane->exportToProj4(&proj) == OGRERR_NONE && proj) {
            // Without the terms that say the defaults, it reads the same and prints shorter.
            place.planeText = QString::fromUtf8(proj).trimmed();
            for (const char* term : {" +x_0=0", " +y_0=0", " +no_defs"})
                place.planeText.remove(QLatin1String(term));
        }
        // GDAL allocates the text and the caller has to free it, whether or not the export
        // succeeded. CPLFree accepts null.
        CPLFree(proj);
    }
    if (place.plane)
        place.toPlane.reset(OGRCreateCoordinateTransformation(place.crs.get(), place.plane.get()));
    // A plane that could not be made leaves toPlane null, so this one test covers both failures.
    // An empty planeText is refused too, since the notes need it as the value of --crs.
    if (!place.toPlane || place.planeText.isEmpty())
        return ImportRefusal(
            path, 0,
            QStringLiteral("GDAL cannot project the layer \"%1\" onto a plane "
                           "(%2)")
                .arg(layerName, errors.message(QStringLiteral("no transformation"))));
    return {};
}

void AddPlaceNotes(const PlaceNotes& what, const std::vector<GisPoint>& nodes, ImportNotes& notes)
{
    // The names bind by position and must follow the order of the fields in PlaceNotes.
    const auto& [path, layerName, place, geographic, hasZ, planeName, units, fit] = what;
    if (!place.crs) {
        // A single node outside the ranges is enough to drop the hint about degrees. (500000,
        // 5400000) does so, while (9.5, 48.1) keeps it.
        bool degreesLike = true;
        for (const GisPoint& p : nodes)
            degreesLike = degreesLike && std::abs(p.x) <= 180 && std::abs(p.y) <= 90;
        notes.add(path, 0,
                  QStringLiteral("the layer \"%1\" has no coordinate system: its coordinates "
                                 "were read as plain units, x then y, and the lengths measured "
                                 "in them%2")
                      .arg(layerName, degreesLike
                                          ? QStringLiteral("; every coordinate lies within +-180 "
                                                           "and +-90: if they are longitude and "
                                                           "latitude in degrees, import with "
                                                           "--source-crs EPSG:4326")
                                          : QStringLiteral(" (--source-crs names its system)")));
    } else if (!geographic) {
        // GetLinearUnits gives the metres in one unit: 1 for metres, where no note is needed, and
        // 0.3048 for the international foot. The tolerance absorbs rounding in the stored factor.
        const double metres = place.crs->GetLinearUnits(nullptr);
        if (std::abs(metres - 1) > 1e-9)
            notes.add(path, 0,
                      QStringLiteral("the lengths are in the layer's unit, the %1 (%2 m), as "
                                     "--snap is")
                          .arg(units, QString::number(metres, 'g', 10)));
    }
    if (hasZ)
        notes.add(path, 0,
                  QStringLiteral("the layer has heights (z), which a drawing has no place for: "
                                 "lengths were measured on the map, in 2D"));
    const QString where =
        geographic ? QStringLiteral("metres of %1 (the lengths are geodesic)").arg(place.planeTitle)
        : !place.crs          ? QStringLiteral("the layer's coordinates")
        : planeName.isEmpty() ? QString::fromUtf8(place.crs->GetName())
                              : planeName;
    // The trailing space belongs to the option, so that --origin can follow directly or stand
    // alone when there is no system. A PROJ text contains spaces and is quoted to stay one
    // argument on a command line.
    const QString crsOption = !place.crs ? QString()
                              : planeName.isEmpty()
                                  ? QStringLiteral("--crs CRS ")
                                  : QStringLiteral("--crs %1 ")
                                        .arg(planeName.contains(QLatin1Char(' '))
                                                 ? QLatin1Char('"') + planeName + QLatin1Char('"')
                                                 : planeName);
    // With an origin of (500000, 5400000) and a scale of 2, the drawing's (100, 50) stands at
    // (500200, 5400100). All the texts go through one arg call, so a percent sign inside one of
    // them is not taken for a placeholder.
    notes.add(path, 0,
              QStringLiteral("positions were fitted into the drawing keeping their shape: the "
                             "drawing's (x, y) stands at (%1 + %3 x, %2 + %3 y) in %4; export "
                             "with %5--origin %1,%2 --scale %3 to put results back there")
                  .arg(fit.originXText, fit.originYText, fit.scaleText, where, crsOption));
}

} // namespace gisimport
