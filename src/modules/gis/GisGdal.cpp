#include "gis/GisGdal.h"

#include <cpl_error.h>

#include <mutex>

void EnsureGdalDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

GdalErrors::GdalErrors()
{
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

GdalErrors::~GdalErrors() { CPLPopErrorHandler(); }

QString GdalErrors::message(const QString& fallback) const
{
    QString text = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? fallback : text;
}

SpatialReferencePtr LocalPlaneCrs()
{
    SpatialReferencePtr crs(new OGRSpatialReference);
    crs->SetLocalCS("Vectrana drawing plane");
    crs->SetLinearUnits("drawing unit", 1.0);
    crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return crs;
}

SpatialReferencePtr NamedCrs(const QString& name, QString& error)
{
    EnsureGdalDrivers();
    GdalErrors errors;
    SpatialReferencePtr crs(new OGRSpatialReference);
    const QByteArray text = name.toUtf8();
    if (name.trimmed().isEmpty() ||
        crs->SetFromUserInput(text.constData(),
                              OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS) !=
            OGRERR_NONE) {
        error = QStringLiteral("%1 is not a coordinate system GDAL knows").arg(name);
        return {};
    }
    crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return crs;
}

int64_t NodeInteger(const NodeRecord& n, int k)
{
    switch (k) {
    case 0:
        return n.Num;
    case 1:
        return n.X;
    case 2:
        return n.Y;
    case 3:
        return n.Radius;
    case 4:
        return n.Color;
    case 5:
        return n.DrawStyle;
    case 6:
        return n.FillColor;
    case 7:
        return n.FillStyle;
    default:
        return 0;
    }
}

void SetNodeInteger(NodeRecord& n, int k, int64_t v)
{
    switch (k) {
    case 0:
        n.Num = int16_t(v);
        break;
    case 1:
        n.X = int16_t(v);
        break;
    case 2:
        n.Y = int16_t(v);
        break;
    case 3:
        n.Radius = int16_t(v);
        break;
    case 4:
        n.Color = int32_t(v);
        break;
    case 5:
        n.DrawStyle = int16_t(v);
        break;
    case 6:
        n.FillColor = int32_t(v);
        break;
    case 7:
        n.FillStyle = int16_t(v);
        break;
    default:
        break;
    }
}

const QString* NodeText(const NodeRecord& n, int k)
{
    switch (k) {
    case 8:
        return &n.Label;
    case 9:
        return &n.Extra1;
    case 10:
        return &n.Extra2;
    case 11:
        return &n.Extra3;
    case 12:
        return &n.Extra4;
    default:
        return nullptr;
    }
}

QString* NodeText(NodeRecord& n, int k)
{
    return const_cast<QString*>(NodeText(static_cast<const NodeRecord&>(n), k));
}

int64_t LineInteger(const LineRecord& l, int k)
{
    switch (k) {
    case 0:
        return l.Num;
    case 5:
        return l.Color;
    case 6:
        return l.DrawStyle;
    case 7:
        return l.Spare1;
    case 8:
        return l.Spare2;
    default:
        return 0;
    }
}

void SetLineInteger(LineRecord& l, int k, int64_t v)
{
    switch (k) {
    case 0:
        l.Num = int16_t(v);
        break;
    case 5:
        l.Color = int32_t(v);
        break;
    case 6:
        l.DrawStyle = int16_t(v);
        break;
    case 7:
        l.Spare1 = int16_t(v);
        break;
    case 8:
        l.Spare2 = int16_t(v);
        break;
    default:
        break;
    }
}
