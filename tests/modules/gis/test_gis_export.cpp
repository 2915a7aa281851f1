// The GIS formats through GDAL: a drawing exported and imported again is the same drawing
// field for field, the local plane is written as an engineering coordinate system, and a
// placed drawing reprojects and lands where a hand computation puts it.
#include "support/ExchangeFixture.h"

#include "exchange/GisExport.h"
#include "exchange/GisImport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace
{

// A record becomes one text so that a failed QCOMPARE in CompareDrawings prints both records
// whole. The five texts go into a single arg call, which fills their places in one pass: a label
// that itself holds something like %1 is not filled in by the text after it.
QString Describe(const NodeRecord& n)
{
    return QStringLiteral("%1 (%2,%3) r%4 c%5 d%6 f%7 s%8 [%9] [%10|%11|%12|%13]")
        .arg(n.Num)
        .arg(n.X)
        .arg(n.Y)
        .arg(n.Radius)
        .arg(n.Color)
        .arg(n.DrawStyle)
        .arg(n.FillColor)
        .arg(n.FillStyle)
        .arg(n.Label, n.Extra1, n.Extra2, n.Extra3, n.Extra4);
}

// The ends are written in order, so a line read back with its direction turned fails the
// comparison.
QString Describe(const LineRecord& l)
{
    return QStringLiteral("%1 %2->%3 [%4] c%5 d%6 %7 %8")
        .arg(l.Num)
        .arg(l.Fnode)
        .arg(l.Snode)
        .arg(l.Label)
        .arg(l.Color)
        .arg(l.DrawStyle)
        .arg(l.Spare1)
        .arg(l.Spare2);
}

// The counts are compared first, so the loops below index both models within what they hold. A
// failing QCOMPARE returns from this helper only: the calling test is marked as failed but carries
// on with its next statement.
void CompareDrawings(const GraphModel& got, const GraphModel& want)
{
    QCOMPARE(got.gNCount, want.gNCount);
    QCOMPARE(got.gLCount, want.gLCount);
    QCOMPARE(got.gLMaxNum, want.gLMaxNum);
    // Records are numbered from 1 to the count itself, so slot 0 takes no part.
    for (int i = 1; i <= want.gNCount; ++i)
        QCOMPARE(Describe(got.gNArray[size_t(i)]), Describe(want.gNArray[size_t(i)]));
    for (int i = 1; i <= want.gLCount; ++i)
        QCOMPARE(Describe(got.gLArray[size_t(i)]), Describe(want.gLArray[size_t(i)]));
}

ToolRun Gdal(const QString& program, const QStringList& args, const QString& dir)
{
    return RunProgram(SystemProgram(program), args, dir);
}

// Latitude on the central meridian of a transverse Mercator zone for a northing, by the
// footpoint series for the meridian arc (WGS 84, scale 0.9996): good to well under a
// millimetre at these latitudes.
double CentralMeridianLatitude(double northing)
{
    // The flattening f gives the squared eccentricity e2, about 0.00669438.
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
    // Dividing by the scale on the central meridian turns the grid northing into a true arc
    // length: 5000000 becomes about 5002000.8 m.
    const double m = northing / 0.9996;
    // The arc over the mean meridian radius gives a first latitude in radians; for 5002000.8 m
    // that is about 0.785558, or 45.009 degrees. The sine series below adds about 0.144 degrees to
    // it.
    const double mu = m / (a * (1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256));
    const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
    // The result stays in radians, as the Mercator formula in placedGeoJsonReprojects takes it.
    return mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
           (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
           (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu) +
           (1097 * std::pow(e1, 4) / 512) * std::sin(8 * mu);
}

} // namespace

// Each test writes into a temporary directory of its own, so the tests share no files and can run
// singly or in any order.
class TestGisExport : public QObject
{
    Q_OBJECT

private slots:
    // An empty crs leaves the drawing on its local plane. The placed rows check that import also
    // undoes the origin and scale.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("crs");
        QTest::newRow("gpkg") << "out.gpkg" << QString();
        QTest::newRow("gpkg placed") << "out.gpkg"
                                     << "EPSG:32633";
        QTest::newRow("shp") << "out.shp" << QString();
        QTest::newRow("geojson") << "out.geojson" << QString();
        QTest::newRow("geojson placed") << "out.geojson"
                                        << "EPSG:32633";
        QTest::newRow("fgb") << "out.fgb" << QString();
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, crs);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The format follows from the file name alone. The result is dereferenced unchecked, so a
        // new row needs a name whose ending GisFormatOfName knows.
        const GisFormat format = *GisFormatOfName(path);
        GraphModel drawing = MixedDrawing();
        GraphModel want = drawing;
        // Spaces at the end of a text cannot be told from the padding of its column, so node 2 is
        // expected back with this bare label.
        if (format == GisFormat::Shapefile) // a Shapefile's table pads its texts with spaces
            want.gNArray[2].Label = QStringLiteral("北山");
        QStringList notes;
        // With a crs, y = 50 is written as the northing 5000000 + 10 * 50 = 5000500 and has to
        // come back as 50.
        const Result written =
            ExportGisDrawing(drawing, path, format, {crs, 500000, 5000000, 10}, notes);
        QVERIFY2(written, qPrintable(written.message));
        // Exactly one note is expected for a Shapefile, placed or not, and for GeoJSON without a
        // crs; the other rows must export without a note.
        QCOMPARE(notes.size(),
                 format == GisFormat::Shapefile || (format == GisFormat::GeoJson && crs.isEmpty())
                     ? 1
                     : 0);
        for (const QString& file : GisDrawingFiles(path, format))
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        GraphModel back;
        ImportNotes importNotes;
        const Result read = ImportGis(path, {}, back, importNotes);
        QVERIFY2(read, qPrintable(read.message));
        QVERIFY(importNotes.isEmpty());
        CompareDrawings(back, want);
        // The pair is named by either of its files too.
        if (format == GisFormat::Shapefile) {
            // A fresh model is read into, so that nothing left from the first import can pass for
            // a result of the second.
            GraphModel again;
            QVERIFY(ImportGis(dir.filePath("out.lines.shp"), {}, again, importNotes));
            CompareDrawings(again, want);
        }
    }

    // A GIS shows the drawing as it is: its coordinate system says "local plane", and no tool
    // offers to reproject it.
    void localPlaneIsAnEngineeringCrs()
    {
        if (SystemProgram("ogrinfo").isEmpty())
            QSKIP("ogrinfo is not installed");
        QTemporaryDir dir;
        QStringList notes;
        for (const char* name : {"d.gpkg", "d.shp"})
            QVERIFY(ExportGisDrawing(MixedDrawing(), dir.filePath(name), *GisFormatOfName(name), {},
                                     notes));
        // With -so ogrinfo prints only the layer's summary, so the texts looked for below come
        // from its definition and not from a feature's values.
        const ToolRun info = Gdal("ogrinfo", {"-so", "d.gpkg", "nodes"}, dir.path());
        QCOMPARE(info.exitCode, 0);
        QVERIFY2(info.out.contains("ENGCRS[\"Vectrana drawing plane\""), qPrintable(info.out));
        QVERIFY(info.out.contains("Geometry: Point"));
        // The four nodes also fix the feature numbers in ownExportFieldRefusals_data, where 4 is
        // the first line.
        QVERIFY(info.out.contains("Feature Count: 4"));
        const ToolRun lines = Gdal("ogrinfo", {"-so", "d.gpkg", "lines"}, dir.path());
        QVERIFY(lines.out.contains("Geometry: Line String"));
        QVERIFY(lines.out.contains("spare2: Integer"));
        // The .prj holds the older WKT 1, whose word for an engineering system is LOCAL_CS;
        // ogrinfo above prints WKT 2, which says ENGCRS.
        QVERIFY(ReadBytes(dir.filePath("d.lines.prj")).startsWith("LOCAL_CS["));
        // The .cpg file names the encoding of the attribute table; without it a reader may decode
        // the Chinese labels wrongly.
        QCOMPARE(ReadBytes(dir.filePath("d.nodes.cpg")), QByteArray("UTF-8"));
    }

    // Placed at origin (500000, 5000000), ten metres a unit, in UTM zone 33N: the central
    // meridian 15 degrees east runs through x = 0, where the hand computation is exact.
    void placedGeoJsonReprojects()
    {
        if (SystemProgram("ogr2ogr").isEmpty())
            QSKIP("ogr2ogr is not installed");
        QTemporaryDir dir;
        GraphModel drawing = MixedDrawing();
        // x = 0 becomes the easting 500000, which is the central meridian itself; off it,
        // CentralMeridianLatitude would not apply. The two y values become the northings 5000500
        // and 5000000.
        drawing.gNArray[1].X = 0;
        drawing.gNArray[1].Y = 50;
        drawing.gNArray[2].X = 0;
        drawing.gNArray[2].Y = 0;
        QStringList notes;
        QVERIFY(ExportGisDrawing(drawing, dir.filePath("p.geojson"), GisFormat::GeoJson,
                                 {"EPSG:32633", 500000, 5000000, 10}, notes));
        QVERIFY(notes.isEmpty());
        // Web Mercator is chosen as the target because its formulas on a sphere are short enough
        // to work out here. No source system is given: ogr2ogr takes it from the GeoJSON.
        const ToolRun run =
            Gdal("ogr2ogr", {"-t_srs", "EPSG:3857", "m.geojson", "p.geojson"}, dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(!run.err.contains("ERROR"), qPrintable(run.err));
        const QJsonArray features =
            QJsonDocument::fromJson(ReadBytes(dir.filePath("m.geojson")))["features"].toArray();
        const double a = 6378137.0, pi = 3.14159265358979323846;
        // Easting is radius times longitude in radians: 15 degrees give about 1669792.36 m.
        const double x = a * 15 * pi / 180;
        // Features count from 0 and nodes from 1, so index 0 is node 1 with y = 50.
        for (const auto& [index, northing] : {std::pair{0, 5000500.0}, std::pair{1, 5000000.0}}) {
            const QJsonArray xy = features[index]["geometry"]["coordinates"].toArray();
            const double y = a * std::log(std::tan(pi / 4 + CentralMeridianLatitude(northing) / 2));
            // Web Mercator stretches lengths by about 1.42 at this latitude, so 0.05 here is some
            // 3.5 cm on the ground.
            QVERIFY2(std::abs(xy[0].toDouble() - x) < 0.05,
                     qPrintable(QString::number(xy[0].toDouble(), 'f', 3)));
            QVERIFY2(std::abs(xy[1].toDouble() - y) < 0.05,
                     qPrintable(QStringLiteral("%1 against %2")
                                    .arg(xy[1].toDouble(), 0, 'f', 3)
                                    .arg(y, 0, 'f', 3)));
        }
        // The original is WGS 84 longitude and latitude as RFC 7946 asks, with no crs member.
        const QJsonObject original =
            QJsonDocument::fromJson(ReadBytes(dir.filePath("p.geojson"))).object();
        QVERIFY(!original.contains("crs"));
        QCOMPARE(original["features"][0]["id"].toString(), QStringLiteral("n1"));
        QCOMPARE(original["features"][0]["geometry"]["coordinates"][0].toDouble(), 15.0);
    }

    // The Shapefile pair and the GeoPackage replace their old files whole, and refuse before
    // writing anything; routes go out as their own layer.
    // Our own export read back takes each field within the range of its record member, and the
    // numbers that name nodes and lines from 1; a value of any other type is checked too.
    void ownExportFieldRefusals_data()
    {
        // The number indexes the features array of the exported file, so these rows depend on
        // nodes being written before lines and on MixedDrawing keeping its four nodes.
        QTest::addColumn<int>("feature"); // nodes 0 to 3, then the lines
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value"); // undefined: the field left out
        QTest::addColumn<QString>("reason");
        QTest::newRow("node number 0") << 0 << "num" << QJsonValue(0)
                                       << ": the num \"0\" is not a whole number from 1 to 32767";
        // 40000 fits a 32-bit integer but not the record's 16-bit member, where a plain narrowing
        // would turn it into -25536.
        QTest::newRow("radius beyond 16 bits")
            << 1 << "radius" << QJsonValue(40000)
            << ": the radius \"40000\" is not a whole number from -32768 to 32767";
        QTest::newRow("radius a text")
            << 1 << "radius" << QJsonValue("big")
            << ": the radius \"big\" is not a whole number from -32768 to 32767";
        // One more than the largest 32-bit integer, written as a double because an int cannot hold
        // it.
        QTest::newRow("colour beyond 32 bits")
            << 2 << "fillcolor" << QJsonValue(2147483648.0)
            << ": the fillcolor \"2147483648\" is not a whole number from -2147483648 to "
               "2147483647";
        QTest::newRow("line end 0") << 4 << "from" << QJsonValue(0)
                                    << ": the from \"0\" is not a whole number from 1 to 32767";
        QTest::newRow("spare a fraction")
            << 4 << "spare1" << QJsonValue(1.5)
            << ": the spare1 \"1.5\" is not a whole number from -32768 to 32767";
        QTest::newRow("line without its end")
            << 4 << "to" << QJsonValue(QJsonValue::Undefined) << " has no to node";
        QTest::newRow("node without its number")
            << 0 << "num" << QJsonValue(QJsonValue::Undefined) << " has no node number (num)";
    }
    void ownExportFieldRefusals()
    {
        QFETCH(int, feature);
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("own.geojson");
        QStringList notes;
        QVERIFY(ExportGisDrawing(MixedDrawing(), path, GisFormat::GeoJson, {}, notes));
        QJsonObject collection = QJsonDocument::fromJson(ReadBytes(path)).object();
        QJsonArray features = collection["features"].toArray();
        QVERIFY(features.size() > feature);
        QJsonObject f = features[feature].toObject();
        QJsonObject properties = f["properties"].toObject();
        if (value.isUndefined())
            properties.remove(field);
        else
            properties[field] = value;
        // Qt's JSON containers hand out copies, so the change has to be put back at every level:
        // properties into the feature, feature into the array, array into the collection. With one
        // step left out the file would keep its old value and the import would succeed.
        f["properties"] = properties;
        features[feature] = f;
        collection["features"] = features;
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(collection).toJson());
        // Closing flushes the text to disk before ImportGis opens the same path.
        out.close();
        GraphModel back;
        ImportNotes importNotes;
        const Result read = ImportGis(path, {}, back, importNotes);
        QVERIFY(!read);
        QVERIFY2(read.message.contains(reason), qPrintable(read.message));
        // A refused import must leave the model empty, even when the bad field belongs to a line
        // and the nodes before it were sound.
        QCOMPARE(back.gNCount, 0);
    }

    void refusalsAndRoutes()
    {
        QTemporaryDir dir;
        QStringList notes;
        GraphModel drawing = MixedDrawing();
        // 300 ASCII letters are 300 bytes in UTF-8, more than the 254 a text column of a
        // Shapefile's table can hold.
        drawing.gNArray[1].Extra2 = QString(300, QLatin1Char('x'));
        const QString shp = dir.filePath("r.shp");
        const Result tooLong = ExportGisDrawing(drawing, shp, GisFormat::Shapefile, {}, notes);
        QVERIFY(!tooLong);
        QVERIFY2(tooLong.message.contains("the extra2 of node 1 is 300 bytes long"),
                 qPrintable(tooLong.message));
        // The empty directory shows that the refusal came before any file was created. Both such
        // checks have to stay ahead of the route exports, which fill this directory.
        QVERIFY(QDir(dir.path()).isEmpty());
        const Result unknown = ExportGisDrawing(MixedDrawing(), dir.filePath("r.gpkg"),
                                                GisFormat::GeoPackage, {"EPSG:99999"}, notes);
        QVERIFY(!unknown);
        QVERIFY2(unknown.message.contains("EPSG:99999 is not a coordinate system GDAL knows"),
                 qPrintable(unknown.message));
        QVERIFY(QDir(dir.path()).isEmpty());
        // An empty text means the placement is accepted.
        QVERIFY(!GisPlacementProblem({"EPSG:4326", 0, 0, 0}).isEmpty());
        QVERIFY(GisPlacementProblem({"EPSG:32633", 1, 2, 3}).isEmpty());

        // The first length is the straight distance, the root of 100² + 50², about 111.8. The
        // second route starts and ends at the same node and has a single point.
        const std::vector<GisRoute> routes = {
            {"甲", "北山", 111.8, {QPoint(0, 0), QPoint(100, 50)}},
            {"甲", "甲", 0, {QPoint(0, 0)}}};
        for (const char* name : {"routes.geojson", "routes.gpkg", "routes.shp"}) {
            const QString path = dir.filePath(name);
            const Result written = ExportGisRoutes(routes, path, *GisFormatOfName(path),
                                                   {"EPSG:32633", 500000, 5000000, 10}, notes);
            QVERIFY2(written, qPrintable(written.message));
            for (const QString& file : GisRouteFiles(path, *GisFormatOfName(path)))
                QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        }
        const QJsonArray features =
            QJsonDocument::fromJson(ReadBytes(dir.filePath("routes.geojson")))["features"]
                .toArray();
        QCOMPARE(features.size(), 2);
        QCOMPARE(features[0]["properties"]["end"].toString(), QStringLiteral("北山"));
        // The length stays in the drawing's units: the scale of 10 applies to the coordinates
        // only.
        QCOMPARE(features[0]["properties"]["length"].toDouble(), 111.8);
        QCOMPARE(features[0]["geometry"]["coordinates"].toArray().size(), 2);
        // A line string needs two points, so the one-point route keeps its feature and attributes
        // but has a null geometry.
        QVERIFY(features[1]["geometry"].isNull());
    }
};

// The guiless main creates only a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGisExport)
#include "test_gis_export.moc"
