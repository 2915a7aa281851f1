#pragma once

// What the GIS readers and writers share of GDAL: drivers registered once, errors caught as
// English messages instead of printed, datasets closed by their owners, the coordinate
// systems a drawing is placed in, and the fields of the exchange table as GDAL fields.
// Only the exchange sources include it; the headers of the folder stay free of GDAL.

#include "exchange/ExchangeFields.h"
#include "exchange/GisExport.h"
#include "model/Records.h"

#include <QByteArray>
#include <QString>

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdint>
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

// A field of the exchange table (ExchangeFields.h) as a GDAL field: a text, the weight a real,
// every other an integer.
template <typename Field> OGRFieldType GdalFieldType(const Field& f)
{
    return f.isText() ? OFTString : f.type == FieldType::Weight ? OFTReal : OFTInteger;
}

// The range a layer's value of a whole-number field is read within: its record member's, and
// from 1 for the numbers that name nodes and lines.
template <typename Field> int64_t GdalFieldMin(const Field& f) { return f.numbering ? 1 : f.min(); }
