// vectrana-tool with a GIS: drawings exported through GDAL and read back, placed in a
// coordinate system that GDAL's own tools reproject, line layers made by those tools read as
// networks, routes written as a layer, and the refusals of the options and the outputs.

#include "tool/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <unistd.h>

namespace
{

// One of GDAL's programs (ogrinfo, ogr2ogr) in the folder: its exit code and standard output.
struct GdalRun {
    // Stays -1 when the program could not be started or did not finish in time, and RunGdal sets
    // -2 after a crash, so a comparison with 0 fails in each of these cases.
    int exitCode = -1;
    // Holds standard error after standard output, so a test can look for GDAL's error messages
    // here as well.
    QString out;
};

// Runs the program to its end and blocks meanwhile. Relative file names in args are resolved
// against folder, which is why callers pass bare names.
GdalRun RunGdal(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    // False after 60 seconds, and also when the program never started. The default GdalRun then
    // goes back with no text, and the destructor of p kills a process that is still running.
    if (!p.waitForFinished(60000))
        return {};
    // exitCode() means something only after a normal exit, so a crash gets a value of its own.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// QVERIFY returns from this function only: after a failed open the test is marked as failed, but
// the caller carries on. The file is flushed and closed when f goes out of scope, so a program
// started after the call reads the whole text.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A road layer in metres (EPSG:32633 when converted): a street split at the vertex it shares
// with a crossing one, a one-way street, one against its vertices that ends 0.5 from a street
// end (joined by --snap 1), and a street 5 away from the rest (not joined).
const QByteArray kRoads = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Hauptstraße","oneway":"no"},
 "geometry":{"type":"LineString","coordinates":[[0,0],[100,0],[200,0]]}},
{"type":"Feature","properties":{"name":"Kirchweg","oneway":null},
 "geometry":{"type":"LineString","coordinates":[[100,-100],[100,0],[100,100]]}},
{"type":"Feature","properties":{"name":"Ring","oneway":"yes"},
 "geometry":{"type":"LineString","coordinates":[[200,0],[150,50],[100,100]]}},
{"type":"Feature","properties":{"name":"Mühlgasse","oneway":"-1"},
 "geometry":{"type":"LineString","coordinates":[[99.5,-100],[0,-100],[0,0]]}},
{"type":"Feature","properties":{"name":"Feldweg","oneway":"no"},
 "geometry":{"type":"LineString","coordinates":[[205,0],[300,0]]}}]})";

} // namespace

class TestGisTool : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Absolute path for the test's own file access. The tool and GDAL's programs run inside the
    // folder and get the bare name instead.
    QString path(const QString& name) const { return dir.filePath(name); }
    ToolProcessRun tool(const QStringList& args) const { return RunToolProcess(args, dir.path()); }

private slots:
    // Runs once before the tests; if a check fails here, Qt Test runs none of them. It leaves
    // road_network.xy, net.xy and the reference drawing ref.xy in the folder.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        for (const char* name : {"road_network.xy", "net.xy"})
            QVERIFY(
                QFile::copy(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + QLatin1String(name),
                            path(QLatin1String(name))));
        // What the drawing is after a trip through the CSV pair, which like the GIS layers
        // carries every field but the range (import makes it from the nodes again).
        QCOMPARE(tool({"export", "road_network.xy", "ref.csv"}).exitCode, 0);
        // roundTrip compares with ref.xy and not with road_network.xy, because the range is made
        // anew on import and need not match the original's bytes.
        QCOMPARE(tool({"import", "ref.csv", "ref.xy"}).exitCode, 0);
    }

    // Each row gives the name passed to export, the files that must then exist, and whether export
    // has to print its note about longitude and latitude.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("noted");
        QTest::newRow("geopackage") << "t.gpkg" << QStringList{"t.gpkg"} << false;
        // One Shapefile holds one kind of geometry, so the points and the lines go to two sets of
        // files. The name t.shp is only the stem they are derived from: t.shp becomes t.nodes.shp
        // and t.lines.shp, each with its sidecars.
        QTest::newRow("shapefile pair")
            << "t.shp" << QStringList{"t.nodes.shp", "t.nodes.shx", "t.nodes.dbf", "t.nodes.prj",
                                      "t.nodes.cpg", "t.lines.shp", "t.lines.shx", "t.lines.dbf",
                                      "t.lines.prj", "t.lines.cpg"}
            << false;
        QTest::newRow("flatgeobuf pair")
            << "t.fgb" << QStringList{"t.nodes.fgb", "t.lines.fgb"} << false;
        // GeoJSON coordinates are longitude and latitude by the standard. Without --crs the file
        // holds plain drawing coordinates, so this is the row that expects the note, while the
        // exit code is still 0.
        QTest::newRow("geojson in drawing coordinates")
            << "t.geojson" << QStringList{"t.geojson"} << true;
    }
    // Exported and imported again, the drawing is the one GraphML gives back, byte for byte.
    void roundTrip()
    {
        QFETCH(QString, out);
        QFETCH(QStringList, written);
        QFETCH(bool, noted);
        const ToolProcessRun exported = tool({"export", "road_network.xy", out});
        QCOMPARE(exported.exitCode, 0);
        // Compares two booleans, so the check works both ways: the note must appear for GeoJSON
        // and must be absent for the other formats.
        QCOMPARE(exported.err.contains(QLatin1String("read them as longitude and latitude")),
                 noted);
        for (const QString& file : written)
            QVERIFY2(QFile::exists(path(file)), qPrintable(file));
        // Import gets the same name as export did, even for the pairs, so it has to find the
        // .nodes and .lines files from t.shp or t.fgb by itself.
        const ToolProcessRun imported = tool({"import", out, "back.xy"});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(QString::fromUtf8(imported.out),
                 QStringLiteral("Imported 10 nodes and 16 lines.\n"));
        // All rows write back.xy, so the exit code and the message are checked first; otherwise
        // the file of an earlier row could be compared here.
        QCOMPARE(ReadFileOrAbsent(path("back.xy")), ReadFileOrAbsent(path("ref.xy")));
    }

    // Without --crs the drawing has no place on the earth, and the layer says so with an
    // engineering coordinate system, a local plane, instead of having none or a false one.
    void geoPackageHasTheEngineeringCrs()
    {
        QCOMPARE(tool({"export", "road_network.xy", "eng.gpkg"}).exitCode, 0);
        // The option -so prints the summary of the layer, with its coordinate system and feature
        // count, and leaves out the features. The 16 features are the 16 lines that roundTrip
        // imports.
        const GdalRun info = RunGdal("ogrinfo", {"-so", "eng.gpkg", "lines"}, dir.path());
        QCOMPARE(info.exitCode, 0);
        QVERIFY2(info.out.contains(QLatin1String("ENGCRS[\"Vectrana drawing plane\"")),
                 qPrintable(info.out));
        QVERIFY(info.out.contains(QLatin1String("Feature Count: 16")));
    }

    // Placed in UTM 33N, the GeoJSON is longitude and latitude that GDAL reprojects; the node
    // at the drawing's 0,0 lies at 500000,5000000, on the zone's central meridian (15 E), where
    // the latitude is the footpoint latitude of the northing.
    void placedGeoJsonReprojects()
    {
        // The expected point does not depend on the scale of 10: the node at 0,0 falls on the
        // origin with any scale.
        const ToolProcessRun exported =
            tool({"export", "net.xy", "placed.geojson", "--crs", "EPSG:32633", "--origin",
                  "500000,5000000", "--scale", "10"});
        QCOMPARE(exported.exitCode, 0);
        // With a coordinate system given, the note that roundTrip expects for plain GeoJSON must
        // not be printed.
        QCOMPARE(exported.err, QString());
        // Web Mercator is in metres, and four decimals round by at most 0.00005, far below the
        // tolerance of 0.01 used at the end.
        const GdalRun moved = RunGdal("ogr2ogr",
                                      {"-t_srs", "EPSG:3857", "-f", "GeoJSON", "-lco",
                                       "COORDINATE_PRECISION=4", "merc.geojson", "placed.geojson"},
                                      dir.path());
        QCOMPARE(moved.exitCode, 0);
        // Error messages go to standard error, which RunGdal adds to out, so this also catches an
        // error printed by a run that ended with 0.
        QVERIFY2(!moved.out.contains(QLatin1String("ERROR")), qPrintable(moved.out));

        // The WGS 84 ellipsoid (a, f and the squared eccentricity e2) and the scale factor k0 of
        // UTM on its central meridian. The expected point is computed from these alone,
        // independently of GDAL.
        const double a = 6378137, f = 1 / 298.257223563, e2 = f * (2 - f), k0 = 0.9996;
        // Dividing the northing by k0 gives the true distance along the meridian, about 5002000.8
        // m; dividing that by the mean meridian radius gives the rectifying latitude mu, about
        // 45.009 degrees.
        const double mu =
            5000000 / k0 / (a * (1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256));
        const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
        // The series turns mu into the geodetic latitude. Here it adds about 0.144 degrees, which
        // gives about 45.153; leaving it out would shift y by kilometres.
        const double phi = mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
                           (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                           (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu) +
                           (1097 * std::pow(e1, 4) / 512) * std::sin(8 * mu);
        // Web Mercator applies the formulas of the sphere to the ellipsoid's longitude and
        // latitude with radius a. 15 degrees east gives x of about 1669792.36.
        const double x = a * 15 * M_PI / 180;
        const double y = a * std::log(std::tan(M_PI / 4 + phi / 2));

        const QString merc = QString::fromUtf8(ReadFileOrAbsent(path("merc.geojson")));
        // The dot does not match a line break, so label and coordinates must stand on one line,
        // which keeps the match within one feature as ogr2ogr writes them. A number must follow
        // the first bracket, so a line, whose coordinates open with two brackets, cannot match.
        static const QRegularExpression point(
            QStringLiteral("\"label\": \"甲\".*?\"coordinates\": \\[ ([-0-9.]+), ([-0-9.]+) \\]"));
        const QRegularExpressionMatch m = point.match(merc);
        QVERIFY2(m.hasMatch(), qPrintable(merc.left(600)));
        QVERIFY2(std::abs(m.captured(1).toDouble() - x) < 0.01, qPrintable(m.captured(1)));
        QVERIFY2(std::abs(m.captured(2).toDouble() - y) < 0.01, qPrintable(m.captured(2)));
    }

    // A layer made by GDAL's tools becomes a network whose routes are the hand-made ones.
    void lineLayerBecomesANetwork_data()
    {
        QTest::addColumn<QStringList>("ask");
        QTest::addColumn<QString>("row");
        QTest::newRow("shared vertex splits")
            << QStringList{"--from", "1", "--to", "5"} << "1,5,200,1 -> 2 -> 5";
        // Ring runs along its vertices from node 3 to node 5: two pieces of 70.71 make 141.42. The
        // bend at (150,50) belongs to no other street, so it adds to the length but is not a node.
        QTest::newRow("one way along")
            << QStringList{"--from", "3", "--to", "5"} << "3,5,141.42,3 -> 5";
        // Ring is closed in this direction, so the way back goes over the crossing, 100 + 100.
        QTest::newRow("one way, not back")
            << QStringList{"--from", "5", "--to", "3"} << "5,3,200,5 -> 2 -> 3";
        // Mühlgasse has oneway -1 and is open from its last vertex to its first: 100 down and 99.5
        // across. Its end at (99.5,-100) is joined to node 4 at (100,-100), and the gap of 0.5 is
        // not added to the length.
        QTest::newRow("against its vertices, over the snapped gap")
            << QStringList{"--from", "1", "--to", "4"} << "1,4,199.5,1 -> 4";
        QTest::newRow("not along them")
            << QStringList{"--from", "4", "--to", "1"} << "4,1,200,4 -> 2 -> 1";
        // Feldweg starts 5 away from node 3, more than the snap of 1, so it stays apart. A pair
        // without a route still gets a row, with length and route empty, and the exit code is 0.
        QTest::newRow("gap beyond the snap") << QStringList{"--from", "1", "--to", "6"} << "1,6,,";
    }
    void lineLayerBecomesANetwork()
    {
        QFETCH(QStringList, ask);
        QFETCH(QString, row);
        // The first row to run builds the network and the others reuse it, so a single row can
        // also be run alone.
        if (!QFile::exists(path("net-roads.xy"))) {
            WriteText(path("roads.geojson"), kRoads);
            // The option -a_srs only assigns the system and does not reproject, so the coordinates
            // stay the metres of kRoads.
            const GdalRun made = RunGdal("ogr2ogr",
                                         {"-f", "GPKG", "-a_srs", "EPSG:32633", "-nln", "roads",
                                          "roads.gpkg", "roads.geojson"},
                                         dir.path());
            QCOMPARE(made.exitCode, 0);
            const ToolProcessRun imported =
                tool({"import", "roads.gpkg", "net-roads.xy", "--snap", "1", "--oneway-field",
                      "oneway", "--label-field", "name"});
            QCOMPARE(imported.exitCode, 0);
            // A two-way piece counts as two lines, one for each direction: Hauptstraße 4, Kirchweg
            // 4, Feldweg 2, and the one-way Ring and Mühlgasse 1 each, 12 in all. The 7 nodes are
            // the five joined ones and the two ends of Feldweg.
            QCOMPARE(QString::fromUtf8(imported.out),
                     QStringLiteral("Imported 7 nodes and 12 lines.\n"));
            QVERIFY2(imported.err.contains(QLatin1String("--crs EPSG:32633 --origin")),
                     qPrintable(imported.err));
        }
        const ToolProcessRun routes = tool(QStringList{"routes", "net-roads.xy"} + ask);
        QCOMPARE(routes.exitCode, 0);
        // Rows end with CR LF, as is usual in CSV.
        QCOMPARE(QString::fromUtf8(routes.out), row + QStringLiteral("\r\n"));
    }

    void routesAsALayer_data()
    {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QString>("file");
        QTest::newRow("geojson") << QStringList{"--geojson", "r.json"} << "r.json";
        QTest::newRow("geopackage, placed")
            << QStringList{"--gis", "r.gpkg", "--crs", "EPSG:32633", "--origin", "500000,0"}
            << "r.gpkg";
        // The routes are a single layer of lines, so the file is r.shp itself and not a pair as
        // with export.
        QTest::newRow("shapefile") << QStringList{"--gis", "r.shp"} << "r.shp";
    }
    // One feature per pair, with the lengths the rows print; a pair without a route has a null
    // length and no line.
    void routesAsALayer()
    {
        QFETCH(QStringList, option);
        QFETCH(QString, file);
        // One start and three targets make three pairs, in the order of the --to options. 戊 cannot
        // be reached, which gives the case of a feature without a line.
        const ToolProcessRun r = tool(QStringList{"routes", "net.xy", "--from", "甲", "--to", "丙",
                                                  "--to", "戊", "--to", "乙"} +
                                      option);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out),
                 QStringLiteral("甲,丙,11.25,甲 -> 丁 -> 丙\r\n甲,戊,,\r\n"
                                "甲,乙,5,甲 -> 乙\r\n"));
        const GdalRun info = RunGdal("ogrinfo", {"-al", "-q", file}, dir.path());
        QCOMPARE(info.exitCode, 0);
        QCOMPARE(info.out.count(QLatin1String("OGRFeature(")), 3);
        static const QRegularExpression length(QStringLiteral("length \\(Real\\) = (\\S+)"));
        QStringList lengths;
        for (auto it = length.globalMatch(info.out); it.hasNext();) {
            const QString text = it.next().captured(1); // a Shapefile writes 11.250000000000000
            bool number = false;
            const double value = text.toDouble(&number);
            // Formats print the same number differently, so numbers are brought to one form:
            // 11.250000000000000 becomes 11.25. The text (null) does not parse and is kept, so a
            // missing length cannot pass for 0.
            lengths << (number ? QString::number(value) : text);
        }
        // The order matters too: the features come in the order of the rows, with the missing
        // route in the middle.
        QCOMPARE(lengths, QStringList({"11.25", "(null)", "5"}));
        QCOMPARE(info.out.count(QLatin1String("LINESTRING")), 2);
    }

    // err is only the beginning of the message, without the program's name. The sources called a.*
    // are never created, so these refusals must come from the command line alone and not from
    // opening a file.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        QTest::newRow("crs of a picture")
            << QStringList{"export", "net.xy", "n.svg", "--crs", "EPSG:4326"}
            << "--crs, --origin and --scale belong to the GIS formats";
        QTest::newRow("crs of graphml")
            << QStringList{"export", "net.xy", "n.graphml", "--crs", "EPSG:4326"}
            << "--crs, --origin and --scale belong to the GIS formats";
        QTest::newRow("unknown crs")
            << QStringList{"export", "net.xy", "n.gpkg", "--crs", "EPSG:99999"}
            << "EPSG:99999 is not a coordinate system GDAL knows";
        QTest::newRow("scale of 0")
            << QStringList{"export", "net.xy", "n.gpkg", "--crs", "EPSG:3857", "--scale", "0"}
            << "--scale takes a number from 1e-9 to 1e9";
        // 1e-320 is still greater than zero as a double, so a check for a positive number would
        // let it through; it takes the lower limit to refuse it.
        QTest::newRow("scale below 1e-9")
            << QStringList{"export", "net.xy", "n.gpkg", "--scale", "1e-320"}
            << "--scale takes a number from 1e-9 to 1e9";
        // 1e308 is finite, but multiplying it by a coordinate of 2 already overflows to infinity.
        QTest::newRow("scale above 1e9")
            << QStringList{"export", "net.xy", "n.gpkg", "--crs", "EPSG:3857", "--scale", "1e308"}
            << "--scale takes a number from 1e-9 to 1e9";
        QTest::newRow("origin not finite")
            << QStringList{"export", "net.xy", "n.shp", "--origin", "nan,nan"}
            << "--origin takes X,Y, two finite numbers";
        // A geocentric system gives X, Y and Z from the earth's centre, so it has no plane to lay
        // a drawing on.
        QTest::newRow("geocentric crs")
            << QStringList{"export", "net.xy", "n.gpkg", "--crs", "EPSG:4978"}
            << "EPSG:4978 is geocentric";
        QTest::newRow("geocentric source crs")
            << QStringList{"import", "a.gpkg", "b.xy", "--source-crs", "EPSG:4978"}
            << "EPSG:4978 is geocentric";
        QTest::newRow("unknown source crs")
            << QStringList{"import", "a.gpkg", "b.xy", "--source-crs", "EPSG:99999"}
            << "EPSG:99999 is not a coordinate system GDAL knows";
        // Far off its system a reprojection to WGS 84 would wrap the drawing round the globe
        // (or never end at 1e300); a latitude may not pass a pole.
        QTest::newRow("placed far off the system")
            << QStringList{"export",    "net.xy",   "n.geojson", "--crs",
                           "EPSG:3857", "--origin", "1e300,0"}
            << "--origin and --scale place the drawing at 1e+300,";
        // Latitude 89 is valid as an origin; it is the extent of the drawing from there that goes
        // past 90. The origin alone is therefore not enough to check.
        QTest::newRow("placed past the pole")
            << QStringList{"export", "net.xy", "n.gpkg", "--crs", "EPSG:4326", "--origin", "0,89"}
            << "--origin and --scale place the drawing at";
        QTest::newRow("routes placed far off the system")
            << QStringList{"routes",    "net.xy", "--from",    "甲",       "--gis",
                           "r.geojson", "--crs",  "EPSG:3857", "--origin", "1e14,0"}
            << "--origin and --scale place the drawing at 1e+14,";
        QTest::newRow("origin of one number")
            << QStringList{"export", "net.xy", "n.gpkg", "--crs", "EPSG:3857", "--origin", "5"}
            << "--origin takes X,Y";
        // Each format takes its own options: a GIS source its layer, fields and snapping, an
        // OpenStreetMap file its profile, a graph format none.
        const struct {
            const char* in;
            const char* option;
            const char* value;
            const char* err;
        } notTaken[] = {
            {"a.csv", "--snap", "1", "--snap is not an option of an import from CSV"},
            {"a.graphml", "--layer", "x", "--layer is not an option of an import from GraphML"},
            {"a.graphml", "--profile", "car",
             "--profile is not an option of an import from "
             "GraphML"},
            {"a.osm", "--layer", "lines",
             "--layer is not an option of an import from "
             "OpenStreetMap: it takes --profile"},
            {"a.osm.pbf", "--snap", "1",
             "--snap is not an option of an import from "
             "OpenStreetMap: it takes --profile"},
            {"a.osm.bz2", "--length-field", "len", "--length-field is not an option"},
            {"a.osm", "--oneway-field", "oneway", "--oneway-field is not an option"},
            {"a.osm", "--label-field", "name", "--label-field is not an option"},
            {"a.osm", "--source-crs", "EPSG:4326", "--source-crs is not an option"},
            {"a.osm", "--profile", "boat", "--profile takes car, bike or foot"},
            {"a.gpkg", "--profile", "foot",
             "--profile is not an option of an import from "
             "GeoPackage: it takes --layer, --snap"},
        };
        // The row's name is made of option and file, as in "--snap of a.csv", so a new entry needs
        // a pair that is not yet in the table.
        for (const auto& row : notTaken)
            QTest::addRow("%s of %s", row.option, row.in)
                << QStringList{"import", row.in, "b.xy", row.option, row.value} << row.err;
        QTest::newRow("--flip-y of a.osm") << QStringList{"import", "a.osm", "b.xy", "--flip-y"}
                                           << "--flip-y is not an option of an import from "
                                              "OpenStreetMap";
        QTest::newRow("--layout of a.osm")
            << QStringList{"import", "a.osm", "b.xy", "--layout", "sfdp"}
            << "--layout is not an option of an import from OpenStreetMap";
        QTest::newRow("negative snap")
            << QStringList{"import", "a.gpkg", "b.xy", "--snap", "-1"} << "--snap takes a distance";
        QTest::newRow("empty field")
            << QStringList{"import", "a.gpkg", "b.xy", "--oneway-field", ""}
            << "--oneway-field takes a name";
        QTest::newRow("routes layer of csv")
            << QStringList{"routes", "net.xy", "--from", "甲", "--gis", "r.csv"}
            << "cannot tell the format of \"r.csv\"";
        QTest::newRow("routes crs without a layer")
            << QStringList{"routes", "net.xy", "--from", "甲", "--crs", "EPSG:3857"}
            << "--crs, --origin and --scale place the layer";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        // The list of files is taken before and after the run: a refused command must leave no
        // output behind, not even an empty or partial one.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const ToolProcessRun r = tool(args);
        // 64 is EX_USAGE, the customary exit code for a wrong command line.
        QCOMPARE(r.exitCode, 64);
        QVERIFY2(r.err.startsWith(QStringLiteral("vectrana-tool: ") + err), qPrintable(r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }

    // Every file a format writes or reads is held apart from the others: a sidecar linked to
    // the drawing is refused, and nothing changes.
    void outputsThatAreInputs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("link"); // made a hard link to net.xy first
        QTest::newRow("export: a table of the shapefile pair")
            << QStringList{"export", "net.xy", "o.shp"} << "o.lines.dbf";
        QTest::newRow("export: the second layer of the flatgeobuf pair")
            << QStringList{"export", "net.xy", "o.nodes.fgb"} << "o.lines.fgb";
        QTest::newRow("routes: a sidecar of the layer")
            << QStringList{"routes", "net.xy", "--from", "甲", "--gis", "o.shp"} << "o.prj";
        // No link is needed here: roads.dbf is already part of the source roads.shp, though the
        // command line names only the .shp.
        QTest::newRow("import: the drawing over a sidecar of the source")
            << QStringList{"import", "roads.shp", "roads.dbf"} << "";
    }
    void outputsThatAreInputs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, link);
        // Makes the Shapefile anew for each row from roads.gpkg, which lineLayerBecomesANetwork
        // has to have made before.
        QCOMPARE(RunGdal("ogr2ogr",
                         {"-f", "ESRI Shapefile", "-overwrite", "roads.shp", "roads.gpkg"},
                         dir.path())
                     .exitCode,
                 0);
        if (!link.isEmpty()) {
            // A row that fails returns before the removal at the end, and link() refuses a name
            // that exists, so a leftover is cleared first.
            QFile::remove(path(link));
            // A hard link is a second name for the same file, so comparing paths would not reveal
            // it, and writing to the sidecar would overwrite the drawing.
            QCOMPARE(::link(QFile::encodeName(path("net.xy")).constData(),
                            QFile::encodeName(path(link)).constData()),
                     0);
        }
        const QByteArray drawing = ReadFileOrAbsent(path("net.xy"));
        const QByteArray dbf = ReadFileOrAbsent(path("roads.dbf"));
        // Taken after the link is made, so the link belongs to the expected list.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const ToolProcessRun r = tool(args);
        // The options themselves are valid, so the refusal has a different code from the 64 of
        // usageErrors.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QLatin1String("it is the same file as the input")),
                 qPrintable(r.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QCOMPARE(ReadFileOrAbsent(path("net.xy")), drawing);
        QCOMPARE(ReadFileOrAbsent(path("roads.dbf")), dbf);
        // Removes only the second name; net.xy keeps its content for the next row.
        if (!link.isEmpty())
            QFile::remove(path(link));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the moc output, which a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestGisTool)
#include "test_gis_tool.moc"
