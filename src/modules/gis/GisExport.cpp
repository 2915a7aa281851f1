/*
 * Writes a drawing or a set of routes as GIS files. Both exports turn format and placement into a
 * Target, check the input against it, and hand a list of LayerPlans to WritePlans. There each
 * dataset is built in GDAL's in-memory file system, and only when all are filled and closed are
 * the finished files saved to the destination folder together, so a failure before that writes
 * nothing to disk. A GeoJSON drawing with neither a coordinate system nor a shift takes a shorter
 * way, through GeoJsonDocument.
 */
#include "exchange/GisExport.h"

#include "exchange/ExchangeFields.h"
#include "exchange/GeoJsonWriter.h"
#include "gis/GisGdal.h"
#include "model/AtomicSave.h"
#include "model/FileMessages.h"
#include "model/FileName.h"
#include "model/NumberText.h"

#include <QDir>
#include <QFileInfo>

#include <cpl_string.h>
#include <cpl_vsi.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace
{

// Begins the Unwritable messages built here, and is handed to AtomicSave for the failures it
// reports itself.
const QString kWritePhrase = QStringLiteral("Cannot write");
// Used when the placement is shifted but names no coordinate system; kLocalGeoJsonNote is for a
// drawing that was not moved at all.
const QString kUndefinedGeoJsonNote = QStringLiteral(
    "Note: GeoJSON cannot say that these coordinates have no coordinate system, and GIS tools "
    "read them as longitude and latitude in degrees; .gpkg keeps them right.");
const QString kLocalGeoJsonNote = QStringLiteral(
    "Note: GeoJSON cannot say that these are drawing coordinates, and GIS tools read them as "
    "longitude and latitude in degrees; .gpkg keeps them right, and --crs places the drawing "
    "in a coordinate system.");

// The longest text a Shapefile's table holds in one field, in bytes.
constexpr int kShapefileTextBytes = 254;

// How a format is made: the name GDAL registers its driver under, the file ending with its dot,
// and whether a drawing's nodes and lines need separate files.
struct FormatTraits {
    const char* driver;
    const char* extension;
    bool paired; // one file per layer
};

FormatTraits TraitsOf(GisFormat format)
{
    switch (format) {
    case GisFormat::GeoPackage:
        return {"GPKG", ".gpkg", false};
    case GisFormat::Shapefile:
        return {"ESRI Shapefile", ".shp", true};
    case GisFormat::GeoJson:
        return {"GeoJSON", ".geojson", false};
    case GisFormat::FlatGeobuf:
        return {"FlatGeobuf", ".fgb", true};
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new format lacks its case.
    return {"GPKG", ".gpkg", false};
}

// "roads.shp", "roads.nodes.shp" and "roads.lines.shp" all name the pair "roads".
QString PairBase(const QString& path, GisFormat format)
{
    const QLatin1String ext(TraitsOf(format).extension);
    QString base = path;
    // The longer endings are tried first. If plain ".shp" came first, "roads.nodes.shp" would give
    // the base "roads.nodes", and the export would make "roads.nodes.nodes.shp". A path with none
    // of these endings is its own base.
    for (const QString& end :
         {QStringLiteral(".nodes") + ext, QStringLiteral(".lines") + ext, QString(ext)})
        if (base.endsWith(end, Qt::CaseInsensitive)) {
            base.chop(end.size());
            break;
        }
    return base;
}

// The files one layer takes up on disk: five for a Shapefile, the file itself for the other
// formats.
QStringList FilesOfLayer(const QString& file, GisFormat format)
{
    if (format != GisFormat::Shapefile)
        return {file};
    QString stem = file;
    // Cuts four characters without looking at them, so the file must end in a dot and three
    // letters, as ".shp" does.
    stem.chop(4);
    return {file, stem + QStringLiteral(".shx"), stem + QStringLiteral(".dbf"),
            stem + QStringLiteral(".prj"), stem + QStringLiteral(".cpg")};
}

// A folder in GDAL's memory file system that the datasets are made in, removed with it: the
// disk sees only whole files, through AtomicSave.
class MemoryFolder
{
public:
    MemoryFolder()
    {
        // The memory file system is shared by the whole process. The atomic counter gives each
        // export a folder of its own, so exports running at the same time do not pick up each
        // other's files.
        static std::atomic<int> counter{0};
        path_ = QByteArrayLiteral("/vsimem/vectrana-export-") + QByteArray::number(++counter);
        VSIMkdir(path_.constData(), 0755);
    }
    ~MemoryFolder() { VSIRmdirRecursive(path_.constData()); }
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    QByteArray file(const QString& name) const { return path_ + '/' + FileNameBytes(name); }

    // Every file made here, replacing its namesake in folder together.
    Result commit(const QString& folder) const
    {
        std::vector<AtomicSave::FileBytes> files;
        // The list ends with a null entry and belongs to the caller. It may itself be null, which
        // the loop takes as no files and CSLDestroy accepts.
        char** names = VSIReadDir(path_.constData());
        for (int i = 0; names && names[i]; ++i) {
            vsi_l_offset size = 0;
            const QByteArray memory = path_ + '/' + names[i];
            // FALSE leaves the buffer with the memory file system: data is a view, not a copy, and
            // holds only while the file exists. The folder outlives the save below, so the views
            // stay good for it.
            const GByte* data = VSIGetMemFileBuffer(memory.constData(), &size, FALSE);
            if (!data)
                continue;
            files.push_back({QDir(folder).filePath(FileNameFromBytes(names[i])),
                             QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))});
        }
        CSLDestroy(names);
        // The folder listing promises no order; sorting by path makes the files go to disk in the
        // same order each time.
        std::sort(files.begin(), files.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        return AtomicSave::WriteWholeTogether(files, kWritePhrase);
    }

private:
    QByteArray path_;
};

// Takes drawing coordinates to output coordinates, scale first and origin second: with originX
// 500000 and scale 0.5, x 310 becomes 500155. Neither axis is flipped. The GisPlacement is held by
// reference and must outlive this.
struct Placement {
    const GisPlacement& given;
    double x(double v) const { return given.originX + given.scale * v; }
    double y(double v) const { return given.originY + given.scale * v; }
};

// One layer being written: its fields by name, and its features.
class LayerWriter
{
public:
    // The layer belongs to its dataset and is only borrowed, so a writer must not be used once the
    // dataset is closed.
    explicit LayerWriter(OGRLayer* layer) : layer_(layer) {}

    // Adds the field unless the layer has it (a GeoJSON layer holds nodes and lines).
    bool field(const char* name, OGRFieldType type, int width)
    {
        // Whoever adds a name first decides its type and width; a later call with the same name
        // succeeds and changes nothing.
        if (layer_->GetLayerDefn()->GetFieldIndex(name) >= 0)
            return true;
        OGRFieldDefn defn(name, type);
        // Width 0 stands for no width given and leaves GDAL's default.
        if (width > 0)
            defn.SetWidth(width);
        return layer_->CreateField(&defn) == OGRERR_NONE;
    }
    // The field's position, or -1 when the layer has no field of that name; callers use the -1 to
    // leave a value out.
    int index(const char* name) const { return layer_->GetLayerDefn()->GetFieldIndex(name); }
    FeaturePtr feature() const
    {
        // The feature is laid out by the fields the layer has at this moment, so a caller adds its
        // fields before asking for features.
        return FeaturePtr(OGRFeature::CreateFeature(layer_->GetLayerDefn()));
    }
    bool add(OGRFeature& f) const { return layer_->CreateFeature(&f) == OGRERR_NONE; }

private:
    OGRLayer* layer_;
};

// Where and how one export writes. MakeTarget fills it, and the later steps only read it.
struct Target {
    GisFormat format;
    FormatTraits traits;
    // Stays null for GeoJSON unless the placement names a system; the layer is then created
    // without one.
    SpatialReferencePtr crs; // the layers' coordinate system
    // GeoJSON in a named system: GDAL reprojects it to WGS 84 while writing, which is why
    // OffTheCrs tests these points further.
    bool geojsonPlaced = false;
    bool undefinedCrs = false; // moved without a crs: the layers say they have none
};

// The coordinate system the layers of path are written in, or the refusal that says why there
// is none.
Result MakeTarget(GisFormat format, const GisPlacement& placement, const QString& path,
                  Target& target)
{
    // Comes before CreateDataset looks a driver up by name, since GDAL finds only registered
    // drivers.
    EnsureGdalDrivers();
    target.format = format;
    target.traits = TraitsOf(format);
    // A named system must be found or the export is refused. A shift without a name gives the
    // undefined plane, and no placement at all gives the local plane; in these two cases GeoJSON
    // gets no system, as it has no way to state one.
    if (placement.placed()) {
        QString error;
        target.crs = NamedCrs(placement.crs, error);
        if (!target.crs)
            return Result::Unwritable(QStringLiteral("%1 %2: %3; nothing was written.")
                                          .arg(kWritePhrase, QuotedPath(path), error));
        target.geojsonPlaced = format == GisFormat::GeoJson;
    } else if (placement.shifted()) {
        target.undefinedCrs = true;
        if (format != GisFormat::GeoJson)
            target.crs = UndefinedPlaneCrs();
    } else if (format != GisFormat::GeoJson) {
        target.crs = LocalPlaneCrs();
    }
    return {};
}

// Why the placed points cannot stand where they are asked to, or empty. Longitude and
// latitude pass no pole (a longitude may run past the antimeridian). A layer reprojected to
// WGS 84 (GeoJSON) must reach each point and come back to it: far off its system the
// reprojection would wrap the drawing round the globe, or never end, so points more than ten
// times the system's area of use away from it are refused before any is reprojected.
QString OffTheCrs(const Target& t, const GisPlacement& placement,
                  const std::vector<std::pair<double, double>>& points)
{
    // Besides having nothing to check, an empty list would leave the limits below at infinity.
    if (!t.crs || points.empty())
        return {};
    // The limits start inside out, so the first point sets all four.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const auto& [x, y] : points) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    const auto n = [](double v) { return QString::number(v, 'g', 9); };
    const auto off = [&](const QString& why) {
        return QStringLiteral("--origin and --scale place the drawing at %1,%2 to %3,%4 in %5, %6")
            .arg(n(minX), n(minY), n(maxX), n(maxY), placement.crs, why);
    };
    // Here x counts as longitude and y as latitude. A longitude of 190 passes and 541 does not.
    // The check ends here for GeoJSON too, without the round trip below.
    if (t.crs->IsGeographic()) {
        if (minY < -90 || maxY > 90 || minX < -540 || maxX > 540)
            return off(QStringLiteral("past a pole or twice round the globe"));
        return {};
    }
    if (!t.geojsonPlaced)
        return {}; // written as given, in the layer's own system
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // WGS 84 by its authority's definition puts latitude first. This setting puts longitude first,
    // so that x and y keep their places in both transformations.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> there(
        OGRCreateCoordinateTransformation(t.crs.get(), &wgs84));
    const std::unique_ptr<OGRCoordinateTransformation> back(
        OGRCreateCoordinateTransformation(&wgs84, t.crs.get()));
    if (!there || !back)
        return {}; // GDAL's own writer says why it cannot reproject
    double west = 0, south = 0, east = 0, north = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const char* area = nullptr;
    // The area of use comes in degrees and is brought into the system's own units, with 21 points
    // along each edge because a straight edge can bend in projection. Where no area is known, or
    // it cannot be transformed, only the round trip below decides.
    if (t.crs->GetAreaOfUse(&west, &south, &east, &north, &area) &&
        back->TransformBounds(west, south, east, north, &x0, &y0, &x1, &y1, 21)) {
        // The margin is ten times the area's own width and height on each side. For an area from
        // 166000 to 834000 in x, w is 6680000, so x may run from -6514000 to 7514000.
        const double w = 10 * (x1 - x0), h = 10 * (y1 - y0);
        if (minX < x0 - w || maxX > x1 + w || minY < y0 - h || maxY > y1 + h)
            return off(QStringLiteral("far outside where that system is defined (about "
                                      "%1,%2 to %3,%4)")
                           .arg(n(x0), n(y0), n(x1), n(y1)));
    }
    for (const auto& [x, y] : points) {
        double u = x, v = y;
        // Both steps change u and v in place: to WGS 84, then back, ready to be compared with x
        // and y. A failed first step skips the second.
        const bool reached = there->Transform(1, &u, &v) && back->Transform(1, &u, &v);
        // A thousandth of a unit, or a billionth of the larger coordinate once that is more: at
        // 5000000 the tolerance is 0.005. Large coordinates need it, as their rounding errors grow
        // with them.
        const double tolerance = std::max(1e-3, 1e-9 * std::max(std::abs(x), std::abs(y)));
        // Asks for "not within the tolerance" rather than "beyond it", so that a NaN from the
        // transformation is refused as well.
        if (!reached || !(std::abs(u - x) <= tolerance && std::abs(v - y) <= tolerance))
            return off(QStringLiteral("where the point %1,%2 has no single place in WGS 84 "
                                      "longitude and latitude")
                           .arg(n(x), n(y)));
    }
    return {};
}

// A dataset in the memory folder with one layer.
DatasetPtr CreateDataset(const Target& t, const QByteArray& file, QString& reason)
{
    // GDAL can be built without some of its drivers, so a null driver is an ordinary refusal with
    // a reason of its own.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(t.traits.driver);
    if (!driver) {
        reason = QStringLiteral("the installed GDAL has no %1 driver")
                     .arg(QLatin1String(t.traits.driver));
        return {};
    }
    GdalErrors errors;
    // No size, no bands and an unknown pixel type are how GDAL is asked for a vector dataset.
    DatasetPtr ds(driver->Create(file.constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds)
        reason = errors.message(QStringLiteral("GDAL could not create it"));
    return ds;
}

// Sets the options each format needs and adds one layer to the dataset, which keeps ownership of
// it. On failure the result is null and reason says why.
OGRLayer* CreateLayer(const Target& t, GDALDataset& ds, const char* name, OGRwkbGeometryType type,
                      QString& reason)
{
    CPLStringList options;
    // The field widths are counted in UTF-8 bytes, so the table has to be written in that encoding
    // for them to fit.
    if (t.format == GisFormat::Shapefile)
        options.SetNameValue("ENCODING", "UTF-8");
    if (t.format == GisFormat::FlatGeobuf)
        options.SetNameValue("SPATIAL_INDEX", "NO"); // keeps the features in drawing order
    if (t.format == GisFormat::GeoPackage && t.undefinedCrs)
        options.SetNameValue("SRID", "-1"); // the undefined Cartesian system, not srs_id 0's
                                            // undefined geographic one
    if (t.format == GisFormat::GeoJson) {
        // Names the field that gives each GeoJSON feature its id. ExportGisDrawing adds such a
        // field; the routes have none.
        options.SetNameValue("ID_FIELD", "id");
        // YES makes GDAL write WGS 84 longitude and latitude, reprojecting from the layer's
        // system; NO keeps the coordinates as they are given.
        options.SetNameValue("RFC7946", t.geojsonPlaced ? "YES" : "NO");
    }
    GdalErrors errors;
    OGRLayer* layer = ds.CreateLayer(name, t.crs.get(), type, options.List());
    if (!layer)
        reason = errors.message(QStringLiteral("GDAL could not create the layer"));
    return layer;
}

// At least 1 for a Shapefile even when every text is empty, because LayerWriter::field passes on
// only widths above 0. The other formats need no width and get 0.
int TextWidth(const Target& t, qsizetype longest)
{
    return t.format == GisFormat::Shapefile ? int(std::max<qsizetype>(1, longest)) : 0;
}

// A Shapefile's table holds at most 254 bytes of text per field and no trailing spaces.
QString ShapefileTextProblem(const GraphModel& model, QStringList& notes,
                             std::vector<qsizetype>& nodeWidths, qsizetype& lineWidth)
{
    bool trailing = false;
    // Does three things for each text: raises the field's width, remembers a space at either end,
    // and returns the refusal if the text is too long. The limit is in bytes, not letters: 127
    // letters of two bytes each fill the 254 exactly.
    const auto measure = [&](const QString& text, qsizetype& width, const QString& what) {
        const qsizetype bytes = text.toUtf8().size();
        width = std::max(width, bytes);
        trailing = trailing || text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
        return bytes > kShapefileTextBytes
                   ? QStringLiteral("%1 is %2 bytes long, and a Shapefile text holds at most %3")
                         .arg(what)
                         .arg(bytes)
                         .arg(kShapefileTextBytes)
                   : QString();
    };
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        // nodeWidths runs parallel to kNodeTable; entries for fields that are not text stay as
        // they came.
        for (size_t k = 0; k < size_t(nodefield::Count); ++k) {
            const NodeExchangeField& f = kNodeTable[k];
            if (!f.isText())
                continue;
            QString problem =
                measure(n.*f.text, nodeWidths[k],
                        QStringLiteral("the %1 of node %2").arg(QLatin1String(f.name)).arg(n.Num));
            if (!problem.isEmpty())
                return problem;
        }
    }
    QString problem;
    ForEachExportableLine(model, [&](const LineRecord& l, const NodeRecord&, const NodeRecord&) {
        // Each line overwrites problem, so the walk has to end at the first refusal, which the
        // false returned below asks for.
        problem = measure(l.Label, lineWidth, QStringLiteral("the label of line %1").arg(l.Num));
        return problem.isEmpty();
    });
    if (!problem.isEmpty())
        return problem;
    // Added once however many texts are affected, and only when no text was refused.
    if (trailing)
        notes << QStringLiteral("Note: a Shapefile's table cannot keep spaces at the start or "
                                "end of a text; they are lost there (.gpkg keeps them).");
    return {};
}

// The width of a field in a Shapefile's table (text: the longest, in bytes); 0 elsewhere.
template <typename Field> int FieldWidth(const Target& t, const Field& f, qsizetype longest)
{
    if (f.isText())
        return TextWidth(t, longest);
    // Eleven places hold any signed 32-bit integer, the longest being -2147483648. A weight is a
    // real number and is left to GDAL's default width.
    return f.type != FieldType::Weight && t.format == GisFormat::Shapefile ? 11 : 0;
}

// Adds the node fields, then one point feature for each node that is not deleted, in the drawing's
// order. The first failure ends it with false, and WritePlans turns that into a refusal.
bool WriteNodes(const GraphModel& model, const Placement& place, LayerWriter& layer,
                const std::vector<qsizetype>& widths, const Target& t)
{
    int index[nodefield::Count];
    for (size_t k = 0; k < size_t(nodefield::Count); ++k) {
        const NodeExchangeField& f = kNodeTable[k];
        if (!layer.field(f.name, GdalFieldType(f), FieldWidth(t, f, widths[k])))
            return false;
        // The position is looked up by name because it need not equal k: in the GeoJSON layer,
        // "id" comes before the table's fields.
        index[k] = layer.index(f.name);
    }
    // ExportGisDrawing adds "id" to the GeoJSON layer only. Where a layer has no such field this
    // is -1 and no id is set.
    const int id = layer.index("id");
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        FeaturePtr f = layer.feature();
        if (id >= 0)
            f->SetField(id, QByteArray("n" + QByteArray::number(n.Num)).constData());
        for (size_t k = 0; k < size_t(nodefield::Count); ++k) {
            const NodeExchangeField& field = kNodeTable[k];
            if (field.isText())
                f->SetField(index[k], (n.*field.text).toUtf8().constData());
            else
                f->SetField(index[k], GIntBig(field.integer(n)));
        }
        OGRPoint point(place.x(n.X), place.y(n.Y));
        // SetGeometry stores a copy, so the local point may go out of scope.
        f->SetGeometry(&point);
        if (!layer.add(*f))
            return false;
    }
    return true;
}

// The counterpart of WriteNodes for lines. In GeoJSON it runs second on the same layer, so a field
// the nodes already made is reused with the type it has.
bool WriteLines(const GraphModel& model, const Placement& place, LayerWriter& layer,
                qsizetype labelWidth, const Target& t)
{
    int index[linefield::Count];
    for (size_t k = 0; k < size_t(linefield::Count); ++k) {
        const LineExchangeField& f = kLineTable[k];
        if (!layer.field(f.name, GdalFieldType(f), FieldWidth(t, f, labelWidth)))
            return false;
        index[k] = layer.index(f.name);
    }
    const int id = layer.index("id");
    // The same walk as in ShapefileTextProblem, so the labels written are the ones that were
    // measured.
    return ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            FeaturePtr f = layer.feature();
            if (id >= 0)
                f->SetField(id, QByteArray("e" + QByteArray::number(l.Num)).constData());
            for (size_t k = 0; k < size_t(linefield::Count); ++k) {
                const LineExchangeField& field = kLineTable[k];
                // An end's number is taken from the node records the walk supplies, not from the
                // line. A weight is written only where the label yields one; otherwise the field
                // is null, which differs from a weight of 0.
                if (field.isText())
                    f->SetField(index[k], (l.*field.text).toUtf8().constData());
                else if (field.type != FieldType::Weight)
                    f->SetField(index[k],
                                GIntBig(field.type == FieldType::End ? EndNumber(field, from, to)
                                                                     : field.integer(l)));
                else if (const std::optional<float> weight = ExportedWeight(l.Label))
                    f->SetField(index[k], double(*weight));
                else
                    f->SetFieldNull(index[k]);
            }
            OGRLineString line;
            // FALSE skips zeroing the new points, as both are set straight away.
            line.setNumPoints(2, FALSE);
            line.setPoint(0, place.x(from.X), place.y(from.Y));
            line.setPoint(1, place.x(to.X), place.y(to.Y));
            f->SetGeometry(&line);
            return layer.add(*f);
        });
}

// The writing of the layers into datasets, whatever the format: each step gets its dataset
// and layer, then everything made is committed together.
using LayerFill = std::function<bool(LayerWriter&)>;
// One layer to be written. In a paired format each plan has its own file; in a single-file format
// the first plan creates the dataset and the later ones add their layers to it.
struct LayerPlan {
    QString file; // the dataset's file name
    const char* layer;
    OGRwkbGeometryType type;
    LayerFill fill;
};

// Runs the plans in order and saves the results. Any step that fails returns a refusal naming the
// destination file, not the one in memory.
Result WritePlans(const QString& path, const Target& t, const std::vector<LayerPlan>& plans)
{
    // Declared before the datasets so that it is destroyed after them, on early returns too; the
    // folder must not vanish under an open dataset.
    MemoryFolder memory;
    const auto refusal = [&](const QString& file, const QString& reason) {
        return Result::Unwritable(QStringLiteral("%1 %2: %3; nothing was written.")
                                      .arg(kWritePhrase, QuotedPath(file), reason));
    };
    // Takes the dataset over by value, so the caller's pointer is empty afterwards whether or not
    // closing succeeds.
    const auto close = [&](DatasetPtr ds, const QString& file, Result& failure) {
        // Closing writes what the driver kept back; it tells of a failure only by raising it.
        GdalErrors errors;
        GDALClose(GDALDataset::ToHandle(ds.release()));
        // Warnings count as success; only CE_Failure and worse refuse the file.
        if (CPLGetLastErrorType() < CE_Failure)
            return true;
        failure = refusal(file, errors.message(QStringLiteral("GDAL could not finish it")));
        return false;
    };
    DatasetPtr shared; // the dataset of a format that holds every layer in one file
    for (const LayerPlan& plan : plans) {
        const QString target = QDir(QFileInfo(path).path()).filePath(plan.file);
        QString reason;
        DatasetPtr own;
        // True for every plan of a paired format, but only for the first plan of a single-file
        // one.
        if (t.traits.paired || !shared) {
            own = CreateDataset(t, memory.file(plan.file), reason);
            if (!own)
                return refusal(target, reason);
        }
        GDALDataset& ds = own ? *own : *shared;
        OGRLayer* layer = CreateLayer(t, ds, plan.layer, plan.type, reason);
        if (!layer)
            return refusal(target, reason);
        GdalErrors errors;
        // A driver without transactions refuses here, and the layer is then written without one.
        // Where they exist, as in GeoPackage, one transaction spares a commit for each feature.
        const bool transaction = ds.StartTransaction() == OGRERR_NONE;
        LayerWriter writer(layer);
        // A failed fill is never committed; whatever it wrote goes away with the memory folder.
        if (!plan.fill(writer) || (transaction && ds.CommitTransaction() != OGRERR_NONE))
            return refusal(target, errors.message(QStringLiteral("GDAL could not write it")));
        Result failure;
        if (t.traits.paired && !close(std::move(own), target, failure))
            return failure;
        // Closing a paired dataset has emptied own, so only the first plan of a single-file format
        // gets here, to keep its dataset open for the next layers.
        if (own)
            shared = std::move(own);
    }
    Result failure;
    if (shared && !close(std::move(shared), path, failure))
        return failure;
    // Last on purpose: an open dataset may still hold data back, and saving earlier could put an
    // incomplete file on disk.
    return memory.commit(QFileInfo(path).path());
}

} // namespace

// Takes the name without a dot and in any case: "GPKG" is known, ".gpkg" is not.
std::optional<GisFormat> GisFormatNamed(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("gpkg"))
        return GisFormat::GeoPackage;
    if (n == QLatin1String("shp"))
        return GisFormat::Shapefile;
    if (n == QLatin1String("geojson") || n == QLatin1String("json"))
        return GisFormat::GeoJson;
    if (n == QLatin1String("fgb"))
        return GisFormat::FlatGeobuf;
    return std::nullopt;
}

// Goes by what follows the last dot, so "roads.nodes.shp" is a Shapefile; a name without an
// extension gives nullopt.
std::optional<GisFormat> GisFormatOfName(const QString& path)
{
    return GisFormatNamed(QFileInfo(path).suffix());
}

// Empty when the placement can be used, otherwise the message to show.
QString GisPlacementProblem(const GisPlacement& placement)
{
    if (!std::isfinite(placement.originX) || !std::isfinite(placement.originY))
        return QStringLiteral("--origin takes X,Y, two finite numbers");
    // Asks whether the scale is inside the range and negates that, so NaN is refused along with
    // zero and negative scales.
    if (!(placement.scale >= kMinGisScale && placement.scale <= kMaxGisScale))
        return QStringLiteral("--scale takes a number from 1e-9 to 1e9");
    if (!placement.placed())
        return {};
    QString error;
    // The system is looked up only for its error and then dropped; MakeTarget looks it up again
    // for the export.
    return NamedCrs(placement.crs, error) ? QString() : error;
}

namespace
{

// A name that is a device (or a pipe) cannot give the names of further files: /dev/full would
// make /dev/full.nodes.shp, written into /dev.
Result RefuseDerivedFromDevice(const QString& path, GisFormat format, bool several)
{
    const QFileInfo info(path);
    // What gets past this exists and is neither a file nor a folder. A single output is let
    // through, since no further names are derived from it.
    if (!several || !info.exists() || info.isFile() || info.isDir())
        return {};
    return Result::Unwritable(
        QStringLiteral("%1 %2: it is not a file, and the %3 files would be "
                       "named after it; nothing was written.")
            .arg(kWritePhrase, QuotedPath(path),
                 QLatin1String(format == GisFormat::Shapefile ? "Shapefile's" : "pair's")));
}

} // namespace

// Has to name the files ExportGisDrawing will make, so the naming here and in its plans must
// change together. "roads.shp" gives ten names, five for each layer, and "roads.fgb" gives two.
QStringList GisDrawingFiles(const QString& path, GisFormat format)
{
    const FormatTraits traits = TraitsOf(format);
    if (!traits.paired)
        return {path};
    const QString base = PairBase(path, format);
    const QLatin1String ext(traits.extension);
    return FilesOfLayer(base + QStringLiteral(".nodes") + ext, format) +
           FilesOfLayer(base + QStringLiteral(".lines") + ext, format);
}

// Routes form a single layer, so the path is used as it stands and FlatGeobuf is not split in two.
QStringList GisRouteFiles(const QString& path, GisFormat format)
{
    return FilesOfLayer(path, format);
}

// All checks come before the first dataset is made: device, coordinate system, text lengths,
// position. A bad position is a Usage error, the other refusals are Unwritable. notes may already
// have gained an entry when a later step refuses.
Result ExportGisDrawing(const GraphModel& model, const QString& path, GisFormat format,
                        const GisPlacement& placement, QStringList& notes)
{
    if (Result device = RefuseDerivedFromDevice(path, format, TraitsOf(format).paired); !device)
        return device;
    Target t;
    if (Result made = MakeTarget(format, placement, path, t); !made)
        return made;
    // One width for each entry of kNodeTable. Only a Shapefile has them measured; for other
    // formats they stay 0 and FieldWidth does not use them.
    std::vector<qsizetype> nodeWidths(size_t(nodefield::Count), 0);
    qsizetype lineWidth = 0;
    if (format == GisFormat::Shapefile) {
        if (const QString problem = ShapefileTextProblem(model, notes, nodeWidths, lineWidth);
            !problem.isEmpty())
            return Result::Unwritable(QStringLiteral("%1 %2: %3; nothing was written.")
                                          .arg(kWritePhrase, QuotedPath(path), problem));
    }
    if (format == GisFormat::GeoJson && !placement.placed())
        notes << (placement.shifted() ? kUndefinedGeoJsonNote : kLocalGeoJsonNote);
    if (format == GisFormat::GeoJson && !placement.placed() && !placement.shifted()) {
        // In drawing coordinates our own writer stays: GDAL's takes over ten times as long on
        // the largest drawing (bench_gis), for a document of the same features and fields.
        return AtomicSave::WriteWhole(path, GeoJsonDocument(model), kWritePhrase);
    }
    const Placement place{placement};
    // Only the nodes are tested: lines run straight between them and reach no further. Deleted
    // nodes are left out, as they are not written.
    if (placement.placed()) {
        std::vector<std::pair<double, double>> points;
        for (int i = 1; i <= model.gNCount; ++i)
            if (const NodeRecord& n = model.gNArray[size_t(i)]; !n.isDeleted())
                points.emplace_back(place.x(n.X), place.y(n.Y));
        if (const QString off = OffTheCrs(t, placement, points); !off.isEmpty())
            return Result::Usage(
                QStringLiteral("%1 for %2; nothing was written").arg(off, QuotedPath(path)));
    }
    // This and the next lambda hold references to locals, which is sound because WritePlans runs
    // them before this function returns.
    const auto nodes = [&](LayerWriter& w) { return WriteNodes(model, place, w, nodeWidths, t); };
    const auto lines = [&](LayerWriter& w) { return WriteLines(model, place, w, lineWidth, t); };
    std::vector<LayerPlan> plans;
    const QString name = QFileInfo(path).fileName();
    if (format == GisFormat::GeoJson) {
        // The geometry type is left open because this one layer holds both points and lines. "id"
        // is added first, since WriteNodes and WriteLines look for it before they set any value.
        plans.push_back({name, "drawing", wkbUnknown, [&](LayerWriter& w) {
                             // Feature ids as GraphML has them, "n" and the node number, "e" and
                             // the line's.
                             return w.field("id", OFTString, 0) && nodes(w) && lines(w);
                         }});
    } else if (!t.traits.paired) {
        // Both plans name the same file, so the lines become a second layer in the dataset made
        // for the nodes.
        plans.push_back({name, "nodes", wkbPoint, nodes});
        plans.push_back({name, "lines", wkbLineString, lines});
    } else {
        // The folder is dropped here because WritePlans adds it back from path. Given
        // "roads.lines.shp", the base is "roads" and both files of the pair are written.
        const QString base = QFileInfo(PairBase(path, format)).fileName();
        const QLatin1String ext(t.traits.extension);
        plans.push_back({base + QStringLiteral(".nodes") + ext, "nodes", wkbPoint, nodes});
        plans.push_back({base + QStringLiteral(".lines") + ext, "lines", wkbLineString, lines});
    }
    return WritePlans(path, t, plans);
}

// Writes one layer with a feature for each route, even for a route that has no length or no points
// to draw.
Result ExportGisRoutes(const std::vector<GisRoute>& routes, const QString& path, GisFormat format,
                       const GisPlacement& placement, QStringList& notes)
{
    // Only a Shapefile needs several files here; a FlatGeobuf of routes is one file, so a device
    // is accepted for it.
    if (Result device = RefuseDerivedFromDevice(path, format, format == GisFormat::Shapefile);
        !device)
        return device;
    Target t;
    if (Result made = MakeTarget(format, placement, path, t); !made)
        return made;
    qsizetype width = 1;
    bool streets = false;
    for (const GisRoute& r : routes) {
        // One width serves all the text fields: the longest start, end or street text of any
        // route, in UTF-8 bytes.
        width = std::max({width, r.start.toUtf8().size(), r.end.toUtf8().size(),
                          r.streets ? r.streets->toUtf8().size() : 0});
        // A single route with streets gives the whole layer the field; routes without them then
        // hold an empty text in it.
        streets = streets || r.streets.has_value();
    }
    if (format == GisFormat::Shapefile && width > kShapefileTextBytes)
        return Result::Unwritable(
            QStringLiteral("%1 %2: a label is %3 bytes long, and a Shapefile text holds at most "
                           "%4; nothing was written.")
                .arg(kWritePhrase, QuotedPath(path))
                .arg(width)
                .arg(kShapefileTextBytes));
    if (format == GisFormat::GeoJson && !placement.placed())
        notes << (placement.shifted() ? kUndefinedGeoJsonNote : kLocalGeoJsonNote);
    const Placement place{placement};
    if (placement.placed()) {
        std::vector<std::pair<double, double>> points;
        for (const GisRoute& r : routes) {
            // Both point lists are tested, although only one of them is drawn for a route.
            for (const auto& p : r.exactPoints)
                points.emplace_back(place.x(p.x()), place.y(p.y()));
            for (const auto& p : r.points)
                points.emplace_back(place.x(p.x()), place.y(p.y()));
        }
        if (const QString off = OffTheCrs(t, placement, points); !off.isEmpty())
            return Result::Usage(
                QStringLiteral("%1 for %2; nothing was written").arg(off, QuotedPath(path)));
    }
    const auto fill = [&](LayerWriter& w) {
        const int textWidth = TextWidth(t, width);
        if (!w.field("start", OFTString, textWidth) || !w.field("end", OFTString, textWidth) ||
            !w.field("length", OFTReal, 0) ||
            (streets && !w.field("streets", OFTString, textWidth)))
            return false;
        const int start = w.index("start"), end = w.index("end"), length = w.index("length");
        // -1 when no route has streets, so the loop below leaves the field alone.
        const int names = streets ? w.index("streets") : -1;
        for (const GisRoute& r : routes) {
            FeaturePtr f = w.feature();
            f->SetField(start, r.start.toUtf8().constData());
            f->SetField(end, r.end.toUtf8().constData());
            // An infinite or NaN length has no number to stand for it in the file, so the field is
            // set to null.
            if (std::isfinite(r.length))
                f->SetField(length, r.length);
            else
                f->SetFieldNull(length); // no route
            if (names >= 0)
                f->SetField(names, r.streets.value_or(QString()).toUtf8().constData());
            // The exact points are preferred and the others stand in when there are fewer than
            // two. If neither list has two points, the feature is written without geometry.
            if (r.exactPoints.size() >= 2) {
                OGRLineString line;
                line.setNumPoints(int(r.exactPoints.size()), FALSE);
                for (size_t k = 0; k < r.exactPoints.size(); ++k)
                    line.setPoint(int(k), place.x(r.exactPoints[k].x()),
                                  place.y(r.exactPoints[k].y()));
                f->SetGeometry(&line);
            } else if (r.points.size() >= 2) {
                OGRLineString line;
                line.setNumPoints(int(r.points.size()), FALSE);
                for (size_t k = 0; k < r.points.size(); ++k)
                    line.setPoint(int(k), place.x(r.points[k].x()), place.y(r.points[k].y()));
                f->SetGeometry(&line);
            }
            if (!w.add(*f))
                return false;
        }
        return true;
    };
    // The file keeps the name it was given, without ".nodes" or ".lines", to agree with
    // GisRouteFiles.
    return WritePlans(path, t, {{QFileInfo(path).fileName(), "routes", wkbLineString, fill}});
}
