// vectrana-tool over line layers as GIS programs write them (tests/data/gis, made by
// make_fixtures.py with GDAL's Python bindings): coordinate systems given, undefined or in
// feet, hostile coordinates, fits whose note must be true, options that belong to other
// formats, and inputs whose folder an import must leave as it was.

#include "tool/ToolProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

const QString kFixtures = QStringLiteral(VECTRANA_SOURCE_DIR "/tests/data/gis");

// The street corner of most fixtures: its five nodes, in the layer's coordinates.
const QList<QPointF> kCorner = {
    {1000, 2000}, {1300, 2400}, {1600, 2400}, {1300, 2000}, {1300, 2800}};

// Every file under dir with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), ReadFileOrAbsent(path));
    }
    return files;
}

// One of GDAL's programs in dir: its exit code and what it printed.
QPair<int, QString> Gdal(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {-1, {}};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The nodes layer of a GIS export as (x, y) in crs (the layer's own when empty), through
// GDAL's GeoJSON writer (its CSV writer cuts exponents short: 1.00000000000001E+2 for 1e20).
QList<QPointF> ExportedNodes(const QString& file, const QString& crs, const QString& dir)
{
    QStringList args{"-f", "GeoJSON", "-lco", "RFC7946=NO", "/vsistdout/", file, "nodes"};
    if (!crs.isEmpty())
        args << "-t_srs" << crs;
    const auto [code, out] = Gdal("ogr2ogr", args, dir);
    QList<QPointF> points;
    if (code != 0)
        return points;
    const QJsonArray features =
        QJsonDocument::fromJson(out.toUtf8()).object().value("features").toArray();
    for (const QJsonValue& f : features) {
        const QJsonArray at =
            f.toObject().value("geometry").toObject().value("coordinates").toArray();
        points << QPointF(at.at(0).toDouble(), at.at(1).toDouble());
    }
    return points;
}

// The distance from p to the nearest of points.
double Nearest(const QPointF& p, const QList<QPointF>& points)
{
    double best = INFINITY;
    for (const QPointF& q : points)
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    return best;
}

} // namespace

class TestGisLayers : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString fixture(const QString& name) const { return kFixtures + QLatin1Char('/') + name; }
    ToolProcessRun tool(const QStringList& args) const { return RunToolProcess(args, dir.path()); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        for (const char* name : {"net.xy", "road_network.xy"})
            QVERIFY(
                QFile::copy(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + QLatin1String(name),
                            path(QLatin1String(name))));
    }

    // What a layer's coordinate system (or the lack of one) makes of it: the note that says
    // how it was read and the length of the route from node 1 to node 2.
    void coordinateSystems_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("route"); // from node 1 to node 2
        const QString plain = "has no coordinate system: its coordinates were read as plain "
                              "units, x then y";
        QTest::newRow("srs_id 0") << "srs0.gpkg" << QStringList{} << "Imported 5 nodes and 8 lines."
                                  << plain << "1,2,500,1 -> 2";
        QTest::newRow("srs_id -1") << "srs-1.gpkg" << QStringList{}
                                   << "Imported 5 nodes and 8 lines." << plain << "1,2,500,1 -> 2";
        QTest::newRow("no .prj, metres")
            << "noprj.shp" << QStringList{} << "Imported 5 nodes and 8 lines." << plain
            << "1,2,500,1 -> 2";
        QTest::newRow("no .prj, degrees")
            << "noprj-degrees.shp" << QStringList{} << "Imported 3 nodes and 4 lines."
            << "if they are longitude and latitude in degrees, import with --source-crs EPSG:4326"
            << "1,2,0.01,1 -> 2";
        QTest::newRow("no .prj, degrees named")
            << "noprj-degrees.shp" << QStringList{"--source-crs", "EPSG:4326"}
            << "Imported 3 nodes and 4 lines."
            << "in metres of UTM zone 33N"
            << "1,2,679.1,1 -> 2";
        QTest::newRow("EPSG:4326")
            << "wgs84.gpkg" << QStringList{} << "Imported 3 nodes and 4 lines."
            << "--crs EPSG:32633 --origin"
            << "1,2,1002.74,1 -> 2";
        QTest::newRow("feet") << "feet.gpkg" << QStringList{} << "Imported 5 nodes and 8 lines."
                              << "the lengths are in the layer's unit, the US survey foot"
                              << "1,2,500,1 -> 2";
        QTest::newRow("z") << "heights.gpkg" << QStringList{} << "Imported 2 nodes and 2 lines."
                           << "lengths were measured on the map, in 2D"
                           << "1,2,500,1 -> 2";
        QTest::newRow("gml beside a .gfs that says otherwise")
            << "corner.gml" << QStringList{} << "Imported 5 nodes and 8 lines."
            << "--crs EPSG:32633 --origin"
            << "1,2,500,1 -> 2";
    }
    void coordinateSystems()
    {
        QFETCH(QString, layer);
        QFETCH(QStringList, options);
        QFETCH(QString, imported);
        QFETCH(QString, note);
        QFETCH(QString, route);
        const ToolProcessRun r = tool(QStringList{"import", fixture(layer), "crs.xy"} + options);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), imported);
        QVERIFY2(r.err.contains(note), qPrintable(r.err));
        static const QRegularExpression raw(QStringLiteral("\\b(nan|inf)\\b"));
        QVERIFY2(!r.err.contains(raw), qPrintable(r.err));
        const ToolProcessRun routes = tool({"routes", "crs.xy", "--from", "1", "--to", "2"});
        QCOMPARE(QString::fromUtf8(routes.out).trimmed(), route);
    }

    // Longitude and latitude are drawn in metres: a square 1 km street block at 52.5 N is a
    // square in the drawing, not 1.6 times as wide as it is high.
    void lonLatKeepsItsAspect()
    {
        QCOMPARE(tool({"import", fixture("wgs84.gpkg"), "square.xy"}).exitCode, 0);
        QCOMPARE(tool({"export", "square.xy", "square.csv"}).exitCode, 0);
        const QList<QByteArray> rows = ReadFileOrAbsent(path("square.nodes.csv")).split('\n');
        QVERIFY(rows.size() >= 4);
        QList<QPointF> at;
        for (int i = 1; i <= 3; ++i) {
            const QList<QByteArray> cells = rows[i].split(',');
            at << QPointF(cells[1].toDouble(), cells[2].toDouble());
        }
        const double east = at[1].x() - at[0].x(), north = at[2].y() - at[1].y();
        QVERIFY2(std::abs(east / north - 1) < 0.01, qPrintable(QString::number(east / north)));
    }

    // Coordinates a drawing cannot take are refused naming the feature and the value, in
    // words: nan and inf reach no label, note or file. A snap of any size is safe.
    void hostileGeometry_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("NaN") << "nan.gpkg" << QStringList{} << 2
                             << "feature 1 of the layer \"roads\": the coordinate (NaN, 1) is not "
                                "a finite number";
        QTest::newRow("infinity")
            << "inf.gpkg" << QStringList{} << 2
            << "feature 1 of the layer \"roads\": the coordinate (infinity, 1) is not a finite";
        QTest::newRow("latitude 95")
            << "lat95.gpkg" << QStringList{} << 2
            << "feature 1 of the layer \"roads\": the latitude 95 lies beyond the poles";
        QTest::newRow("length field of 1e308")
            << "huge-length.gpkg" << QStringList{"--length-field", "len"} << 2
            << "the length 1e+308 in field \"len\" is larger than a line's weight holds";
        QTest::newRow("tiny snap") << "srs0.gpkg" << QStringList{"--snap", "1e-300"} << 0 << "";
        QTest::newRow("huge snap joins everything")
            << "srs0.gpkg" << QStringList{"--snap", "1e300"} << 2
            << "the layer \"roads\" gives nothing to import: no piece of its lines joins two nodes";
    }
    void hostileGeometry()
    {
        QFETCH(QString, layer);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QFile::remove(path("hostile.xy"));
        const ToolProcessRun r =
            tool(QStringList{"import", fixture(layer), "hostile.xy"} + options);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QCOMPARE(QFile::exists(path("hostile.xy")), exitCode == 0);
        const QString written = QString::fromLatin1(ReadFileOrAbsent(path("hostile.xy")));
        const QString said = QString(r.err).remove(fixture(layer));
        static const QRegularExpression raw(QStringLiteral("\\b(nan|inf)\\b"));
        for (const QString& text : {said, written})
            QVERIFY2(!text.contains(raw), qPrintable(text));
    }

    // A layer with no line to import is refused naming it, and nothing is written.
    void nothingToImport_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("err");
        QTest::newRow("empty") << "empty.gpkg"
                               << "the layer \"roads\" gives nothing to import: it has no features";
        QTest::newRow("points only")
            << "points.gpkg"
            << "the layer \"stops\" gives nothing to import: its one feature is no";
    }
    void nothingToImport()
    {
        QFETCH(QString, layer);
        QFETCH(QString, err);
        const ToolProcessRun r = tool({"import", fixture(layer), "nothing.xy"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QCOMPARE(r.out, QByteArray());
        QVERIFY(!QFile::exists(path("nothing.xy")));
    }

    // The transform the note prints is the one used: an export with it puts every node back
    // within one drawing unit (the scale, in layer units) of the layer's own node. A layer
    // without a coordinate system goes back to an undefined one.
    void fitNoteIsTrue_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("fit");
        QTest::addColumn<QString>("crs");          // the system the layer's nodes are compared in
        QTest::addColumn<QList<QPointF>>("nodes"); // the layer's
        QTest::newRow("srs_id 0") << "srs0.gpkg" << QStringList{} << QString() << kCorner;
        QTest::newRow("srs_id 0 in a small window")
            << "srs0.gpkg" << QStringList{"--fit", "0,0,1000,700"} << QString() << kCorner;
        QTest::newRow("feet") << "feet.gpkg" << QStringList{} << "EPSG:2263" << kCorner;
        QTest::newRow("1e20 from the origin") << "far.gpkg" << QStringList{} << QString()
                                              << QList<QPointF>{{1e20, 0}, {1e20 + 1e6, 0}};
        const double dlat = 1000 / 111250.0, dlon = dlat / std::cos(52.5 * M_PI / 180);
        QTest::newRow("EPSG:4326")
            << "wgs84.gpkg" << QStringList{} << "EPSG:4326"
            << QList<QPointF>{{13.4, 52.5}, {13.4 + dlon, 52.5}, {13.4 + dlon, 52.5 + dlat}};
    }
    void fitNoteIsTrue()
    {
        QFETCH(QString, layer);
        QFETCH(QStringList, fit);
        QFETCH(QString, crs);
        QFETCH(QList<QPointF>, nodes);
        const ToolProcessRun imported = tool(QStringList{"import", fixture(layer), "fit.xy"} + fit);
        QCOMPARE(imported.exitCode, 0);
        static const QRegularExpression note(
            QStringLiteral("export with ((--crs \\S+ )?--origin ([-0-9.e+]+),([-0-9.e+]+) --scale "
                           "([0-9.e+-]+)) to put"));
        const QRegularExpressionMatch m = note.match(imported.err);
        QVERIFY2(m.hasMatch(), qPrintable(imported.err));
        const double scale = m.captured(5).toDouble();
        QFile::remove(path("fit.gpkg"));
        const ToolProcessRun exported =
            tool(QStringList{"export", "fit.xy", "fit.gpkg"} + m.captured(1).split(' '));
        QCOMPARE(exported.exitCode, 0);
        const QList<QPointF> back = ExportedNodes("fit.gpkg", crs, dir.path());
        QCOMPARE(back.size(), nodes.size());
        // In degrees, the scale in metres is about 1e-5 of a degree at most.
        const double unit = crs == QLatin1String("EPSG:4326") ? scale * 1.5e-5 : scale;
        for (const QPointF& p : back)
            QVERIFY2(Nearest(p, nodes) <= unit,
                     qPrintable(QStringLiteral("(%1, %2) lies %3 from the layer's node, more "
                                               "than %4")
                                    .arg(p.x(), 0, 'f', 9)
                                    .arg(p.y(), 0, 'f', 9)
                                    .arg(Nearest(p, nodes))
                                    .arg(unit)));
        if (crs.isEmpty()) {
            const auto [code, info] = Gdal("ogrinfo", {"-so", "fit.gpkg", "nodes"}, dir.path());
            QCOMPARE(code, 0);
            QVERIFY2(info.contains(QLatin1String("Undefined Cartesian SRS")), qPrintable(info));
        }
    }

    // Nodes that rounding would stack are refused naming both, with the snap that joins them;
    // --fit is kept, never replaced by a window of the import's choice.
    void stackedNodesAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("largest window")
            << QStringList{} << 2
            << "nodes 2 and 3 of the layer \"roads\", at (50000, 0) and (50000.01, 0), lie 0.01 "
               "metre apart, closer than one drawing unit (2 metre) even in the largest window: "
               "--snap 0.011 joins them";
        QTest::newRow("--fit window")
            << QStringList{"--fit", "0,0,1000,700"} << 2
            << "closer than one drawing unit (120 metre) in the --fit window";
        QTest::newRow("joined by the snap it names")
            << QStringList{"--snap", "0.011"} << 0 << "Imported 4 nodes and 6 lines.";
    }
    void stackedNodesAreRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QFile::remove(path("stacked.xy"));
        const ToolProcessRun r =
            tool(QStringList{"import", fixture("near-miss.gpkg"), "stacked.xy"} + options);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((r.err + QString::fromUtf8(r.out)).contains(said), qPrintable(r.err));
        QCOMPARE(QFile::exists(path("stacked.xy")), exitCode == 0);
    }

    // An option the source does not take is wrong usage naming the option and the format.
    void optionsBelongToFormats_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("err");
        QTest::newRow("--flip-y, line layer")
            << QStringList{"import", fixture("srs0.gpkg"), "o.xy", "--flip-y"}
            << "--flip-y belongs to drawings (GraphML, CSV, our own GIS export), and the layer "
               "\"roads\"";
        QTest::newRow("--layout, line layer")
            << QStringList{"import", fixture("noprj.shp"), "o.xy", "--layout", "sfdp"}
            << "--layout belongs to drawings";
        QTest::newRow("--source-crs, layer with one")
            << QStringList{"import", fixture("wgs84.gpkg"), "o.xy", "--source-crs", "EPSG:4326"}
            << "--source-crs names the coordinate system of a layer that has none, and \"roads\"";
        QTest::newRow("--snap, our own export")
            << QStringList{"import", "own.gpkg", "o.xy", "--snap", "1"}
            << "--snap belongs to line layers, and \"own.gpkg\" is a drawing";
        QTest::newRow("--length-field, our own pair")
            << QStringList{"import", "own.shp", "o.xy", "--length-field", "weight"}
            << "--length-field belongs to line layers";
    }
    void optionsBelongToFormats()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        for (const char* own : {"own.gpkg", "own.shp"})
            if (!QFile::exists(path(QLatin1String(own)).replace(".shp", ".nodes.shp")))
                QCOMPARE(tool({"export", "net.xy", QLatin1String(own)}).exitCode, 0);
        const ToolProcessRun r = tool(args);
        QCOMPARE(r.exitCode, 64);
        QVERIFY2(r.err.startsWith(QStringLiteral("vectrana-tool: ") + err), qPrintable(r.err));
        if (args[1].startsWith(kFixtures))
            QVERIFY2(r.err.contains(QLatin1String("GeoPackage")) ||
                         r.err.contains(QLatin1String("Shapefile")) ||
                         args.contains(QLatin1String("--source-crs")),
                     qPrintable(r.err));
        QVERIFY(!QFile::exists(path("o.xy")));
    }

    // --fit, --flip-y and --layout do to our own GIS export what they do to GraphML.
    void ownExportTakesPlacement_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("options");
        for (const char* out : {"p.gpkg", "p.geojson", "p.shp", "p.fgb"}) {
            QTest::addRow("%s --fit", out)
                << QString::fromLatin1(out) << QStringList{"--fit", "0,0,100,100"};
            QTest::addRow("%s --flip-y", out)
                << QString::fromLatin1(out) << QStringList{"--flip-y"};
        }
        QTest::newRow("gpkg --layout") << "p.gpkg" << QStringList{"--layout", "sfdp"};
    }
    void ownExportTakesPlacement()
    {
        QFETCH(QString, out);
        QFETCH(QStringList, options);
        // A drawing whose texts a Shapefile keeps (no spaces around them).
        QCOMPARE(tool({"export", "road_network.xy", "p.graphml"}).exitCode, 0);
        QCOMPARE(tool({"export", "road_network.xy", out}).exitCode, 0);
        QCOMPARE(tool(QStringList{"import", "p.graphml", "want.xy"} + options).exitCode, 0);
        QCOMPARE(tool(QStringList{"import", out, "got.xy"} + options).exitCode, 0);
        QCOMPARE(tool({"import", out, "plain.xy"}).exitCode, 0);
        // The records; GraphML carries the drawing's range besides, which a layer does not.
        const auto records = [&](const char* name) {
            const QByteArray bytes = ReadFileOrAbsent(path(QLatin1String(name)));
            return bytes.mid(bytes.indexOf("*line"));
        };
        QCOMPARE(records("got.xy"), records("want.xy"));
        QVERIFY(records("got.xy") != records("plain.xy"));
    }

    // An import reads: the folder of every fixture is byte for byte the same after it (no GML
    // .gfs written, no cache), and a file claimed by a driver that writes beside its input
    // (&H: VFK, whose cache would replace roads.db) is refused instead.
    void importWritesNothingBesideItsInput()
    {
        QTemporaryDir inputs, outputs;
        QVERIFY(inputs.isValid() && outputs.isValid());
        for (const QString& name : QDir(kFixtures).entryList(QDir::Files))
            QVERIFY(QFile::copy(fixture(name), inputs.filePath(name)));
        QFile vfk(inputs.filePath("roads.geojson"));
        QVERIFY(vfk.open(QIODevice::WriteOnly));
        vfk.write("&HVFK;1.0\n&HDATA;\"2027\"\n");
        vfk.close();
        QFile db(inputs.filePath("roads.db"));
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.write("a user's own file\n");
        db.close();
        const QMap<QString, QByteArray> before = Snapshot(inputs.path());
        int imports = 0;
        for (const QString& name : before.keys()) {
            const QString suffix = QFileInfo(name).suffix();
            if (!QStringList{"gpkg", "shp", "gml", "geojson"}.contains(suffix))
                continue;
            const ToolProcessRun r = RunToolProcess(
                {"import", inputs.filePath(name), outputs.filePath("o.xy")}, outputs.path());
            QVERIFY2(r.exitCode == 0 || r.exitCode == 2, qPrintable(name + r.err));
            if (name == QLatin1String("roads.geojson"))
                QVERIFY2(r.exitCode == 2 && r.err.contains(QLatin1String("none of the vector "
                                                                         "formats read here")),
                         qPrintable(r.err));
            QCOMPARE(Snapshot(inputs.path()), before);
            ++imports;
        }
        QVERIFY(imports >= 15);
        QCOMPARE(QDir(outputs.path()).entryList(QDir::Files), QStringList{"o.xy"});
    }

    // A GeoPackage in WAL mode is read as it lies: SQLite would make NAME-wal and NAME-shm
    // beside it, and remove them again, to read it otherwise.
    void walGeoPackageGetsNothingBesideIt()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        QVERIFY(ReadFileOrAbsent(fixture("wal.gpkg")).mid(18, 2) == QByteArray("\x02\x02"));
        QProcess p;
        p.setProgram(strace);
        p.setArguments({"-f", "-e", "trace=openat,creat,unlink", "-o", path("trace"), ToolProgram(),
                        "import", fixture("wal.gpkg"), path("wal.xy")});
        const ToolProcessRun r = FinishToolProcess(p);
        QCOMPARE(r.exitCode, 0);
        const QString trace = QString::fromUtf8(ReadFileOrAbsent(path("trace")));
        QVERIFY2(trace.contains(QLatin1String("wal.gpkg")), "strace saw no open of the input");
        QVERIFY2(!trace.contains(QLatin1String("wal.gpkg-")), qPrintable(trace.right(2000)));
    }

    // GDAL's first error is the one told (not the "Failed to read" that follows it), in our
    // words: a GeoJSON feature beyond its reader's limit.
    void firstGdalErrorIsTold()
    {
        QByteArray big =
            "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
            "\"properties\":{},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
        const QByteArray point = "[1.5,2.5],";
        big.reserve(qsizetype(40e6));
        while (big.size() < qsizetype(30e6))
            big += point;
        big += "[0,0]]}}]}";
        QFile f(path("big.geojson"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big);
        f.close();
        const ToolProcessRun r = tool({"import", "big.geojson", "big.xy"});
        QFile::remove(path("big.geojson"));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(
            r.err.contains(QLatin1String("a GeoJSON object is larger than GDAL reads at once")),
            qPrintable(r.err));
    }

    void messages_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("symlink loop")
            << QStringList{"import", "loop1.gpkg", "o.xy"} << 2
            << "Cannot import \"loop1.gpkg\": its symbolic links lead round in a loop.";
        QTest::newRow("a pair named after a device")
            << QStringList{"export", "net.xy", "/dev/full", "--format", "shp"} << 2
            << "Cannot write \"/dev/full\": it is not a file, and the Shapefile's files would be "
               "named after it; nothing was written.";
        QTest::newRow(".cpg that does not fit the bytes")
            << QStringList{"import", fixture("gbk.shp"), "o.xy", "--label-field", "name"} << 0
            << "the texts of the layer \"gbk\" are not UTF-8, which its encoding (a .cpg file, or "
               "the format) says; they were read as GB18030";
    }
    void messages()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        QFile::remove(path("o.xy"));
        QFile::link("loop2.gpkg", path("loop1.gpkg"));
        QFile::link("loop1.gpkg", path("loop2.gpkg"));
        const ToolProcessRun r = tool(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
        QVERIFY(!QFile::exists(QStringLiteral("/dev/full.nodes.shp")));
        if (exitCode == 0)
            QVERIFY(ReadFileOrAbsent(path("o.xy")).contains("10 \xD6\xD0\xC9\xBD\xC2\xB7"));
    }
};

QTEST_GUILESS_MAIN(TestGisLayers)
#include "test_gis_layers.moc"
