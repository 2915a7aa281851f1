#pragma once

// What the GIS readers and writers share of GDAL: drivers registered once, errors caught as
// English messages instead of printed, datasets closed by their owners, the coordinate
// systems a drawing is placed in, and the field table of the exchange formats as GDAL fields.
// Only the exchange sources include it; the headers of the folder stay free of GDAL.

#include "exchange/GisExport.h"
#include "model/Records.h"

#include <QByteArray>
#include <QString>

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>

void EnsureGdalDrivers();

// Closes the dataset, then removes the copy in memory it was read from, when it has one.
struct DatasetClose {
    QByteArray memoryCopy;
    void operator()(GDALDataset* ds) const;
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetClose>;

// Keeps GDAL's messages from the terminal while alive; message() is the first error raised
// while it was, since the errors after it are mostly what followed from it.
class GdalErrors
{
public:
    GdalErrors();
    ~GdalErrors();
    GdalErrors(const GdalErrors&) = delete;
    GdalErrors& operator=(const GdalErrors&) = delete;
    // The first error as a phrase without its final stop, or fallback when GDAL said nothing.
    // A message that quotes the SQL a driver ran says fallback instead: it tells a user nothing.
    QString message(const QString& fallback) const;

private:
    static void CPL_STDCALL Collect(CPLErr kind, CPLErrorNum number, const char* text);
    QByteArray first_;
};

// The source at path opened read-only by the drivers of the formats we read, with nothing
// written beside it (no GML .gfs, no cache); null with the reason when none of them reads it.
DatasetPtr OpenVectorSource(const QString& path, QString& reason);

struct FeatureFree {
    void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using FeaturePtr = std::unique_ptr<OGRFeature, FeatureFree>;

struct SpatialReferenceRelease {
    void operator()(OGRSpatialReference* s) const { s->Release(); }
};
using SpatialReferencePtr = std::unique_ptr<OGRSpatialReference, SpatialReferenceRelease>;

// The plane the drawing's own coordinates lie in, as an engineering coordinate system.
SpatialReferencePtr LocalPlaneCrs();
// A plane whose system nobody knows, as a GeoPackage names its srs_id -1: the coordinates of a
// layer that had no coordinate system, put back.
inline constexpr const char* kUndefinedPlaneName = "Undefined cartesian SRS";
SpatialReferencePtr UndefinedPlaneCrs();
// The coordinate system a user names ("EPSG:32633", a WKT or PROJ string), x first and y
// second whatever its axis order says (longitude first for a geographic one); empty with the
// reason in error when GDAL does not know it.
SpatialReferencePtr NamedCrs(const QString& name, QString& error);

// The exchange table's fields as GDAL fields. Node fields: num x y radius color drawstyle
// fillcolor fillstyle label extra1..4; line fields: num from to label weight color drawstyle
// spare1 spare2. Integers carry the range of their record field, which reading checks.
enum class GisFieldKind { Integer, Text, Real };
struct GisField {
    const char* name;
    GisFieldKind kind;
    int64_t min;
    int64_t max;
};
inline constexpr int64_t k16Min = -32768, k16Max = 32767;
inline constexpr int64_t k32Min = -2147483648LL, k32Max = 2147483647LL;
inline constexpr GisField kGisNodeFields[] = {
    {"num", GisFieldKind::Integer, 1, k16Max},
    {"x", GisFieldKind::Integer, k16Min, k16Max},
    {"y", GisFieldKind::Integer, k16Min, k16Max},
    {"radius", GisFieldKind::Integer, k16Min, k16Max},
    {"color", GisFieldKind::Integer, k32Min, k32Max},
    {"drawstyle", GisFieldKind::Integer, k16Min, k16Max},
    {"fillcolor", GisFieldKind::Integer, k32Min, k32Max},
    {"fillstyle", GisFieldKind::Integer, k16Min, k16Max},
    {"label", GisFieldKind::Text, 0, 0},
    {"extra1", GisFieldKind::Text, 0, 0},
    {"extra2", GisFieldKind::Text, 0, 0},
    {"extra3", GisFieldKind::Text, 0, 0},
    {"extra4", GisFieldKind::Text, 0, 0},
};
inline constexpr GisField kGisLineFields[] = {
    {"num", GisFieldKind::Integer, 1, k16Max},
    {"from", GisFieldKind::Integer, 1, k16Max},
    {"to", GisFieldKind::Integer, 1, k16Max},
    {"label", GisFieldKind::Text, 0, 0},
    {"weight", GisFieldKind::Real, 0, 0},
    {"color", GisFieldKind::Integer, k32Min, k32Max},
    {"drawstyle", GisFieldKind::Integer, k16Min, k16Max},
    {"spare1", GisFieldKind::Integer, k16Min, k16Max},
    {"spare2", GisFieldKind::Integer, k16Min, k16Max},
};
inline constexpr int kGisNodeFieldCount = int(std::size(kGisNodeFields));
inline constexpr int kGisLineFieldCount = int(std::size(kGisLineFields));

// A record's value of field k of the tables above (x, y, from and to are not in the records:
// the caller has them). Texts through nodeText/lineText.
int64_t NodeInteger(const NodeRecord& n, int k);
void SetNodeInteger(NodeRecord& n, int k, int64_t v);
const QString* NodeText(const NodeRecord& n, int k);
QString* NodeText(NodeRecord& n, int k);
int64_t LineInteger(const LineRecord& l, int k);
void SetLineInteger(LineRecord& l, int k, int64_t v);
