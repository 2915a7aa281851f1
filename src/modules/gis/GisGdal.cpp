#include "gis/GisGdal.h"

#include "model/FileName.h"
#include "model/InputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/stat.h>

void EnsureGdalDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // A driver that needs scratch files (OpenStreetMap's, a large one) makes them in the
        // system's temporary folder, never in the current one or beside the input.
        if (!CPLGetConfigOption("CPL_TMPDIR", nullptr))
            CPLSetConfigOption("CPL_TMPDIR", QDir::tempPath().toUtf8().constData());
    });
}

void DatasetClose::operator()(GDALDataset* ds) const
{
    GDALClose(GDALDataset::ToHandle(ds));
    if (!memoryCopy.isEmpty())
        VSIUnlink(memoryCopy.constData());
}

GdalErrors::GdalErrors()
{
    CPLPushErrorHandlerEx(&GdalErrors::Collect, this);
    CPLErrorReset();
}

GdalErrors::~GdalErrors() { CPLPopErrorHandler(); }

void CPL_STDCALL GdalErrors::Collect(CPLErr kind, CPLErrorNum, const char* text)
{
    auto* self = static_cast<GdalErrors*>(CPLGetErrorHandlerUserData());
    if (self && kind >= CE_Failure && self->first_.isEmpty() && text && *text)
        self->first_ = text;
}

QString GdalErrors::message(const QString& fallback) const
{
    QString text =
        QString::fromUtf8(first_.isEmpty() ? QByteArray(CPLGetLastErrorMsg()) : first_).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // SQL tells a user nothing, and a raw nan or inf reads as a number of ours.
    static const QRegularExpression unsaid(
        QStringLiteral("sqlite3_|\\b(SELECT|UPDATE|INSERT) |\\b(nan|inf)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (text.contains(unsaid))
        return fallback;
    // Causes we know, in our words, keeping where GDAL says it found them.
    static const std::pair<QLatin1String, QLatin1String> known[] = {
        {QLatin1String("GeoJSON object too complex/large"),
         QLatin1String("a GeoJSON object is larger than GDAL reads at once (the environment "
                       "variable OGR_GEOJSON_MAX_OBJ_SIZE sets that limit, in megabytes)")},
    };
    static const QRegularExpression where(QStringLiteral("^At line (\\d+), character (\\d+)"));
    for (const auto& [cause, words] : known)
        if (text.contains(cause)) {
            const QRegularExpressionMatch m = where.match(text);
            return m.hasMatch() ? QStringLiteral("line %1, character %2: %3")
                                      .arg(m.captured(1), m.captured(2), words)
                                : QString(words);
        }
    return text.isEmpty() ? fallback : text;
}

namespace
{

// The drivers of the formats we read. Left out on purpose: those that write beside their input
// (VFK keeps an SQLite cache NAME.db, which would replace a user's file of that name) and those
// of formats nobody names here.
const char* const kReadDrivers[] = {
    "GPKG", "ESRI Shapefile", "GeoJSON", "GeoJSONSeq", "FlatGeobuf", "GML", "KML", "LIBKML", "OSM",
    "GPX",  "SQLite",         "CSV",     nullptr};

// Why GDAL is not to open path: not there, a folder, or a loop of links; empty when it is a
// file (or a device, which the driver then refuses).
QString InputProblem(const QString& path)
{
    struct stat st {
    };
    if (::stat(FileNameBytes(path).constData(), &st) != 0) {
        if (errno == ELOOP)
            return QStringLiteral("its symbolic links lead round in a loop");
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("No such file");
        return QString::fromLocal8Bit(strerror(errno));
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    return {};
}

} // namespace

DatasetPtr OpenVectorSource(const QString& path, QString& reason)
{
    EnsureGdalDrivers();
    reason = InputProblem(path);
    if (!reason.isEmpty())
        return {};
    GdalErrors errors;
    const QByteArray name = FileNameBytes(path);
    const unsigned flags = GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR;
    GDALDriverH driver = GDALIdentifyDriverEx(name.constData(), flags, kReadDrivers, nullptr);
    if (driver && QByteArray(GDALGetDriverShortName(driver)) == "GML") {
        // The GML driver reads a NAME.gfs beside its input, which then decides what the layer
        // holds, and writes one when there is none: it reads a copy in memory instead, where
        // no file lies beside it.
        QByteArray bytes;
        if (const Result read = ReadInputFile(path, bytes); !read) {
            reason = read.reason;
            return {};
        }
        static std::atomic<int> counter{0};
        const QByteArray copy = QByteArrayLiteral("/vsimem/vectrana-import-") +
                                QByteArray::number(++counter) + QByteArrayLiteral(".gml");
        // The memory file owns its buffer and frees it when it is removed.
        auto* buffer = static_cast<GByte*>(VSIMalloc(size_t(std::max<qsizetype>(1, bytes.size()))));
        if (!buffer) {
            reason = QStringLiteral("there is not enough memory to read it");
            return {};
        }
        const auto size = vsi_l_offset(bytes.size());
        std::memcpy(buffer, bytes.constData(), size_t(size));
        bytes.clear();
        VSILFILE* f = VSIFileFromMemBuffer(copy.constData(), buffer, size, TRUE);
        if (!f) {
            VSIFree(buffer);
            reason = QStringLiteral("there is not enough memory to read it");
            return {};
        }
        VSIFCloseL(f);
        const char* const openOptions[] = {"WRITE_GFS=NO", nullptr};
        const char* const gml[] = {"GML", nullptr};
        DatasetPtr ds(GDALDataset::Open(copy.constData(), flags, gml, openOptions),
                      DatasetClose{copy});
        if (!ds) {
            VSIUnlink(copy.constData());
            reason = errors.message(QStringLiteral("GDAL's GML driver cannot read it"));
            return {};
        }
        return ds;
    }
    if (!driver) {
        reason = QStringLiteral("it is in none of the vector formats read here (GeoPackage, "
                                "Shapefile, GeoJSON, FlatGeobuf, GML, KML, OpenStreetMap, GPX, "
                                "SQLite, CSV)");
        return {};
    }
    // SQLite makes NAME-wal and NAME-shm beside a GeoPackage in WAL mode even to read it; an
    // immutable one is read as it lies. Unless a NAME-wal is there already: the last writes
    // may lie in it, and only a reader that takes it reads them.
    const bool geopackage = QByteArray(GDALGetDriverShortName(driver)) == "GPKG";
    const char* const immutable[] = {"IMMUTABLE=YES", nullptr};
    const bool walThere = QFileInfo::exists(path + QStringLiteral("-wal"));
    const char* const* openOptions = geopackage && !walThere ? immutable : nullptr;
    const char* const gpkg[] = {"GPKG", nullptr};
    DatasetPtr ds(
        GDALDataset::Open(name.constData(), flags, geopackage ? gpkg : kReadDrivers, openOptions));
    if (!ds)
        reason = QStringLiteral("GDAL cannot read it as a vector source (%1)")
                     .arg(errors.message(QStringLiteral("no driver recognises it")));
    return ds;
}

SpatialReferencePtr LocalPlaneCrs()
{
    SpatialReferencePtr crs(new OGRSpatialReference);
    crs->SetLocalCS("Vectrana drawing plane");
    crs->SetLinearUnits("drawing unit", 1.0);
    crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return crs;
}

SpatialReferencePtr UndefinedPlaneCrs()
{
    SpatialReferencePtr crs(new OGRSpatialReference);
    crs->SetLocalCS(kUndefinedPlaneName);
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
    if (crs->IsGeocentric()) {
        error = QStringLiteral("%1 is geocentric (x, y and z from the earth's centre): name a "
                               "geographic or projected coordinate system")
                    .arg(name);
        return {};
    }
    crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return crs;
}
