// routes over OpenStreetMap files as a user runs it: lengths against routes that networkx finds
// over the same files (tests/streets/reference_routes.py), the route layer along the streets,
// positions off the streets, a city past a drawing's cap, and the refusals.

#include "osm/OsmMath.h"
#include "streets/Geodesic.h"
#include "tool/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace
{

// VECTRANA_TEST_DATA is a macro holding a string literal, so the compiler joins it with the folder
// name and only the file name is added at run time.
QString Data(const QString& name) { return QStringLiteral(VECTRANA_TEST_DATA "/streets/") + name; }

// Writes a fixture before the tool is started; the file is flushed and closed when f goes out of
// scope, so the child process sees the whole content. An existing file of that name is replaced.
// QVERIFY and QCOMPARE return from this helper only: a failure is recorded, but the calling test
// goes on to its next statement.
void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Output rows end in CR LF. Splitting at LF leaves an empty last piece, which is dropped, and
// trimming takes the CR off: "a\r\nb\r\n" gives "a" and "b". Empty output gives an empty list,
// since the single empty piece is dropped too, so a comparison of row counts also catches a silent
// run.
QList<QByteArray> Rows(const QByteArray& out)
{
    QList<QByteArray> rows = out.split('\n');
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.pop_back();
    for (QByteArray& r : rows)
        r = r.trimmed();
    return rows;
}

// The last two fields of a row of routes: length and streets (the positions are quoted).
QByteArray LengthOf(const QByteArray& row)
{
    // The split ignores quotes, so each quoted position counts as two pieces:
    // "1,2","3,4",816.13,Name has the length at index 4. A pair without a route has an empty piece
    // there; a row that is too short gives a marker instead, so it can't pass for a missing route.
    const QList<QByteArray> fields = row.split(',');
    // "lon,lat","lon,lat",length,streets...: the length is the fifth comma-separated piece.
    return fields.size() >= 5 ? fields[4] : QByteArray("<malformed>");
}

// A grid of streets, columns x rows junctions 0.0005 degrees apart near 13.4, 52.5, each
// block side one way of its own; the bottom row is one street with the tags given.
QByteArray GridCity(int columns, int rows, const QByteArray& bottomTags)
{
    // Writes nodes first, then one way for each row from south to north, then one for each column
    // from west to east. Rows and columns share node ids where they cross, and those shared ids
    // are what make the crossings junctions.
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n";
    // Ids count from 1, row by row from the south-west corner: with 3 columns, id(0, 0) is 1,
    // id(0, 2) is 3 and id(2, 2) is 9. Tests that add ways of their own or route between numbered
    // junctions rely on this order.
    const auto id = [columns](int r, int c) { return qint64(r) * columns + c + 1; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            xml += QStringLiteral("<node id=\"%1\" lat=\"%2\" lon=\"%3\"/>\n")
                       .arg(id(r, c))
                       .arg(52.5 + r * 0.0005, 0, 'f', 7)
                       .arg(13.4 + c * 0.0005, 0, 'f', 7)
                       .toUtf8();
    // Way ids count up from 1 across rows and columns, so a 3 x 3 grid uses 1 to 6. Ways that a
    // test appends need ids beyond these.
    qint64 way = 1;
    const auto street = [&](const QList<qint64>& nodes, const QByteArray& tags) {
        xml += "<way id=\"" + QByteArray::number(way++) + "\">";
        for (qint64 n : nodes)
            xml += "<nd ref=\"" + QByteArray::number(n) + "\"/>";
        // Tags come as key=value pairs with one space between them, so a value can hold neither a
        // space nor an equals sign, and a piece without an equals sign would read past the end of
        // p. Nothing is escaped for XML.
        for (const QByteArray& kv : tags.split(' ')) {
            const QList<QByteArray> p = kv.split('=');
            xml += "<tag k=\"" + p[0] + "\" v=\"" + p[1] + "\"/>";
        }
        xml += "</way>\n";
    };
    for (int r = 0; r < rows; ++r) {
        QList<qint64> row;
        for (int c = 0; c < columns; ++c)
            row << id(r, c);
        // The row's nodes are listed from west to east, which gives the tags their direction:
        // oneway=-1 on the bottom row opens it westwards only.
        street(row, r == 0 ? bottomTags : QByteArray("highway=residential name=Row"));
    }
    for (int c = 0; c < columns; ++c) {
        QList<qint64> column;
        for (int r = 0; r < rows; ++r)
            column << id(r, c);
        street(column, "highway=residential name=Column");
    }
    return xml + "</osm>\n";
}

// Sums the geodesics between neighbouring vertices, taking each vertex as longitude then latitude,
// the order GeoJSON uses. A line of fewer than two vertices measures 0.
double LineLength(const QJsonArray& coordinates)
{
    double sum = 0;
    for (qsizetype k = 1; k < coordinates.size(); ++k) {
        const QJsonArray a = coordinates[k - 1].toArray(), b = coordinates[k].toArray();
        sum += GeodesicDistance(a[0].toDouble(), a[1].toDouble(), b[0].toDouble(), b[1].toDouble());
    }
    return sum;
}

} // namespace

// Qt Test finds the tests through the private slots and runs a slot once for each row of the slot
// of the same name ending in _data. The tests run the tool as a child process and judge it by exit
// code, output, messages and files. Each works in a temporary folder of its own, so fixed names
// such as pairs.csv or city.osm don't collide and nothing is left for the next test.
class TestStreetRoutes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test and its data, so the street math is set up in
    // this process before expected lengths are worked out. The tool runs in processes of its own
    // and isn't reached by this call.
    void initTestCase() { UseStreetMath(&OsmStreetMath()); }

    void matchesReference_data()
    {
        // The file the tool reads and the file the reference reads are separate columns, so that
        // one extract can be tried in two formats against the same expected lengths.
        QTest::addColumn<QString>("streets");
        QTest::addColumn<QString>("source"); // what the reference reads
        QTest::addColumn<QString>("profile");
        const QString oakland = QStringLiteral("west-oakland.osm.bz2");
        QTest::newRow("West Oakland, car") << oakland << oakland << "car";
        QTest::newRow("West Oakland, bike") << oakland << oakland << "bike";
        QTest::newRow("West Oakland, foot") << oakland << oakland << "foot";
        // The tool reads the PBF file while the reference reads the XML one, so this row also
        // shows that both formats lead to the same streets.
        QTest::newRow("West Oakland as PBF") << "west-oakland.osm.pbf" << oakland << "car";
        QTest::newRow("osmnx corner, car") << "osmnx-small.osm"
                                           << "osmnx-small.osm"
                                           << "car";
        QTest::newRow("osmnx corner, foot") << "osmnx-small.osm"
                                            << "osmnx-small.osm"
                                            << "foot";
        QTest::newRow("SUMO race track, foot") << "spreewaldring.osm.bz2"
                                               << "spreewaldring.osm.bz2"
                                               << "foot";
    }
    // Routes between random junctions, by position, within 0.5 m of networkx's over every OSM
    // node with pyproj's lengths, and without a route where networkx finds none.
    void matchesReference()
    {
        QFETCH(QString, streets);
        QFETCH(QString, source);
        QFETCH(QString, profile);
        QTemporaryDir dir;
        QProcess reference;
        reference.setProgram(QStringLiteral("/usr/bin/python3"));
        reference.setArguments(
            {QStringLiteral(VECTRANA_SOURCE_DIR "/tests/streets/reference_routes.py"), Data(source),
             profile, QStringLiteral("60"), QStringLiteral("29")});
        // The reference has to succeed before anything is compared. Without the interpreter at
        // this path, or if the script fails, the test fails with the script's own message instead
        // of being skipped.
        const ToolProcessRun expected = FinishToolProcess(reference);
        QVERIFY2(expected.exitCode == 0, qPrintable(expected.err));
        QByteArray pairs;
        QList<QByteArray> lengths;
        for (const QByteArray& row : Rows(expected.out)) {
            const QList<QByteArray> f = row.split(',');
            // A reference row is lon,lat,lon,lat,length. Five pieces are there even when no route
            // was found, because split keeps the empty last one.
            QCOMPARE(f.size(), 5);
            // The coordinates are handed on as the text the reference printed, never turned into
            // numbers here, so both sides start from the same digits.
            pairs += f[0] + ',' + f[1] + ',' + f[2] + ',' + f[3] + '\n';
            lengths << f[4];
        }
        // Holds once at least six pairs have a route: of 20 rows, at most 14 may have an empty
        // length. Otherwise the loop below could pass on nothing but missing routes.
        QVERIFY(lengths.count(QByteArray()) < lengths.size() - 5); // most pairs have a route
        PutFile(dir.filePath(QStringLiteral("pairs.csv")), pairs);
        // pairs.csv is given by its bare name because the tool is run in the temporary folder.
        const ToolProcessRun run =
            RunToolProcess({QStringLiteral("routes"), Data(streets), QStringLiteral("--pairs"),
                            QStringLiteral("pairs.csv"), QStringLiteral("--profile"), profile,
                            QStringLiteral("--threads"), QStringLiteral("3")},
                           dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QList<QByteArray> rows = Rows(run.out);
        // Rows are matched to reference lengths by index alone, so the tool must print one row for
        // each pair, in the order of the pairs, although it works with three threads.
        QCOMPARE(rows.size(), lengths.size());
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const QByteArray got = LengthOf(rows[k]);
            // A missing route needs its own branch: an empty length turned into a number is 0, and
            // a number can't tell "no route" from a route of no length.
            if (lengths[k].isEmpty()) {
                QVERIFY2(got.isEmpty(), rows[k].constData());
                continue;
            }
            QVERIFY2(std::abs(got.toDouble() - lengths[k].toDouble()) < 0.5,
                     (rows[k] + " against " + lengths[k]).constData());
        }
    }

    // The layer follows the streets: its geodesic length is the length reported, and it carries
    // the rows' fields, in WGS 84.
    void layerFollowsStreets()
    {
        QTemporaryDir dir;
        // One --from with three --to options makes three routes, printed in the order in which the
        // ends are given.
        const ToolProcessRun run =
            RunToolProcess({QStringLiteral("routes"), Data(QStringLiteral("west-oakland.osm.bz2")),
                            QStringLiteral("--from"), QStringLiteral("-122.3006059,37.8073779"),
                            QStringLiteral("--to"), QStringLiteral("-122.2919937,37.8057878"),
                            QStringLiteral("--to"), QStringLiteral("-122.3001,37.8081"),
                            QStringLiteral("--to"), QStringLiteral("-122.2950,37.8121"),
                            QStringLiteral("--geojson"), QStringLiteral("r.geojson")},
                           dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QList<QByteArray> rows = Rows(run.out);
        QCOMPARE(rows.size(), 3);
        // The exact length and street names are pinned for the first route. The test with Web
        // Mercator positions expects the same ending for the same two places.
        QVERIFY(rows[0].endsWith(",816.13,Willow Street -> 8th Street"));
        QFile f(dir.filePath(QStringLiteral("r.geojson")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonArray features = QJsonDocument::fromJson(f.readAll())["features"].toArray();
        QCOMPARE(features.size(), 3);
        // Features are expected in the order of the printed rows, so index k means the same route
        // in both.
        for (qsizetype k = 0; k < features.size(); ++k) {
            const QJsonObject props = features[k]["properties"].toObject();
            const double length = props["length"].toDouble();
            const QJsonArray line = features[k]["geometry"]["coordinates"].toArray();
            QVERIFY(line.size() >= 3); // through the street's vertices, not a chord
            // The tolerance is a thousandth of the length, about 0.8 m for the route of 816.13 m.
            // The coordinates in the layer may therefore be rounded, but a left out bend of any
            // size would show.
            QVERIFY2(std::abs(LineLength(line) - length) <= length * 0.001,
                     qPrintable(QStringLiteral("%1 against %2").arg(LineLength(line)).arg(length)));
            QVERIFY(rows[k].endsWith(props["streets"].toString().toUtf8()));
            // The start is carried as the text given on the command line, digit for digit, not as
            // a number formatted anew.
            QCOMPARE(props["start"].toString(), QStringLiteral("-122.3006059,37.8073779"));
        }
    }

    // A position too far from every street: an empty length and a note; a wider --max-snap
    // reaches it.
    void positionOffTheStreets()
    {
        QTemporaryDir dir;
        // The end is the start moved by 0.01 degrees of latitude, so one argument list serves both
        // runs: beyond the 500 m that the message names, within the 2000 m given later.
        const QStringList args = {
            QStringLiteral("routes"), Data(QStringLiteral("west-oakland.osm.bz2")),
            QStringLiteral("--from"), QStringLiteral("-122.3006059,37.8073779"),
            QStringLiteral("--to"),   QStringLiteral("-122.3006059,37.8173779")}; // 1.1 km north
        ToolProcessRun run = RunToolProcess(args, dir.path());
        // A position off the streets isn't a failure of the run. The row still comes out, with
        // both positions and two empty fields, so output rows keep matching input rows, and the
        // explanation goes to the error stream.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 QByteArray("\"-122.3006059,37.8073779\",\"-122.3006059,37.8173779\",,\r\n"));
        QVERIFY2(run.err.contains(QStringLiteral("row 1: the end position -122.3006059,37.8173779 "
                                                 "is farther than 500 m")),
                 qPrintable(run.err));
        run = RunToolProcess(
            args + QStringList{QStringLiteral("--max-snap"), QStringLiteral("2000")}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!LengthOf(run.out).isEmpty(), run.out.constData());
        QVERIFY(run.err.isEmpty());
        // Past a hundred rows off the streets, the rest are counted: one of them as one.
        QByteArray pairs;
        // The same pair is repeated 101 times. Each row counts by itself, so a hundred are
        // reported one by one and exactly one is left for the closing note, which checks its
        // singular wording.
        for (int k = 0; k < 101; ++k)
            pairs += "-122.3006059,37.8073779,-122.3006059,37.8173779\n";
        PutFile(dir.filePath(QStringLiteral("pairs.csv")), pairs);
        run =
            RunToolProcess({QStringLiteral("routes"), Data(QStringLiteral("west-oakland.osm.bz2")),
                            QStringLiteral("--pairs"), QStringLiteral("pairs.csv")},
                           dir.path());
        QCOMPARE(run.exitCode, 0);
        // The closing note has to come last, after the hundred single ones; on failure only the
        // end of that long text is shown.
        QVERIFY2(run.err.endsWith(QStringLiteral("Note: 1 more row has a position off the "
                                                 "streets.\n")),
                 qPrintable(run.err.right(200)));
    }

    // A city of 33,540 segments, beyond the 32767 lines of a drawing; the bottom street is one
    // way against its vertices (westwards), so eastwards takes the next street up.
    void cityPastTheDrawingCap()
    {
        // The count follows from the grid: 130 rows and 130 columns of 129 blocks each make 2 x
        // 130 x 129 = 33,540 segments.
        QTemporaryDir dir;
        PutFile(dir.filePath(QStringLiteral("city.osm")),
                GridCity(130, 130, "highway=residential oneway=-1 name=Bottom"));
        // The east end is 129 blocks of 0.0005 degrees from the west end: 13.4 + 0.0645 = 13.4645.
        const QString west = QStringLiteral("13.4,52.5"), east = QStringLiteral("13.4645,52.5");
        const ToolProcessRun run = RunToolProcess(
            {QStringLiteral("routes"), QStringLiteral("city.osm"), QStringLiteral("--from"), east,
             QStringLiteral("--to"), west, QStringLiteral("--to"), east, QStringLiteral("--pairs"),
             QStringLiteral("none")},
            dir.path());
        // The file named after --pairs doesn't exist, yet the code is 64 and not the 2 of an
        // unreadable file: the clash between the options decides.
        QCOMPARE(run.exitCode, 64); // --from and --pairs together
        double straight = 0;
        // Adds up the 129 blocks as the route does, vertex by vertex, instead of measuring one
        // geodesic between the ends, which would leave the parallel slightly.
        for (int c = 0; c < 129; ++c)
            straight += GeodesicDistance(13.4 + c * 0.0005, 52.5, 13.4 + (c + 1) * 0.0005, 52.5);
        const double up = GeodesicDistance(13.4, 52.5, 13.4, 52.5005);
        PutFile(dir.filePath(QStringLiteral("pairs.csv")),
                (east + ',' + west + '\n' + west + ',' + east + '\n').toUtf8());
        // The first pair runs westwards with the one-way street, the second eastwards against it,
        // so the two rows differ only by the direction of travel.
        const ToolProcessRun both =
            RunToolProcess({QStringLiteral("routes"), QStringLiteral("city.osm"),
                            QStringLiteral("--pairs"), QStringLiteral("pairs.csv")},
                           dir.path());
        QVERIFY2(both.exitCode == 0, qPrintable(both.err));
        const QList<QByteArray> rows = Rows(both.out);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(std::abs(LengthOf(rows[0]).toDouble() - straight) < 0.01, rows[0].constData());
        QVERIFY(rows[0].endsWith(",Bottom"));
        const double detour = LengthOf(rows[1]).toDouble();
        // Eastwards costs one block up and one down, about 111 m on top of some 4.4 km. The margin
        // is 1 m, wider than for the first row, because the next street lies further north, where
        // the same step in longitude is a few centimetres shorter over the whole width.
        QVERIFY2(detour > straight + 2 * up - 1 && detour < straight + 2 * up + 1,
                 rows[1].constData());
        // Neighbouring pieces of one name are told once, so the 129 blocks of Row appear as a
        // single name, while Column appears twice because Row lies between its two uses.
        QVERIFY(rows[1].endsWith(",Column -> Row -> Column"));
    }

    // Positions in another coordinate system: Web Mercator metres give the route that their
    // longitude and latitude give.
    void positionsInAnotherCrs()
    {
        // The spherical Mercator formulas: x is the radius times the longitude in radians, y the
        // radius times ln(tan(45° + latitude / 2)). Four decimals keep a tenth of a millimetre,
        // far below what could move the route's length by a cent.
        const auto mercator = [](double lon, double lat) {
            const double r = 6378137.0, rad = std::numbers::pi / 180;
            return QStringLiteral("%1,%2")
                .arg(r * lon * rad, 0, 'f', 4)
                .arg(r * std::log(std::tan(std::numbers::pi / 4 + lat * rad / 2)), 0, 'f', 4);
        };
        QTemporaryDir dir;
        const ToolProcessRun run =
            RunToolProcess({QStringLiteral("routes"), Data(QStringLiteral("west-oakland.osm.bz2")),
                            QStringLiteral("--crs"), QStringLiteral("EPSG:3857"),
                            QStringLiteral("--from"), mercator(-122.3006059, 37.8073779),
                            QStringLiteral("--to"), mercator(-122.2919937, 37.8057878)},
                           dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The raw output is checked here, not split into rows, so the line ending belongs to the
        // expected text.
        QVERIFY2(run.out.endsWith(",816.13,Willow Street -> 8th Street\r\n"), run.out.constData());
    }

    // import draws the streets: a node per junction, in metres, a line per way a piece runs,
    // labelled with its length; the routes over the drawing are those over the streets. A city
    // past the drawing's cap is refused with its counts, nothing written.
    void importDrawsStreets_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("imported");
        // The grid has 12 blocks. The two of the bottom row run one way and the other ten both
        // ways, so 2 + 20 = 22 lines; the footways don't count for a car, which leaves the 9 grid
        // junctions.
        QTest::newRow("car") << "car"
                             << "Imported 9 nodes and 22 lines.";
        // On foot the one-way tag doesn't bind, so the 12 blocks give 24 lines. The footways add a
        // single junction, node 101, where they meet, and three pieces, 3 to 101, 101 to 9 and 6
        // to 101, walked both ways: 24 + 6 = 30. Nodes 100 and 102 only shape the line.
        QTest::newRow("foot") << "foot"
                              << "Imported 10 nodes and 30 lines.";
    }
    void importDrawsStreets()
    {
        QFETCH(QString, profile);
        QFETCH(QString, imported);
        QTemporaryDir dir;
        // A 3 x 3 grid with a one-way bottom row (against its vertices) and a footway on
        // past its east end to a fourth column of junctions.
        QByteArray city = GridCity(3, 3, "highway=residential oneway=-1 name=Bottom");
        // The closing tag is replaced by the new elements and the closing tag again, so the text
        // stays well-formed. Nodes 3, 6 and 9 are the east column of the grid, from south to
        // north.
        city.replace("</osm>\n",
                     "<node id=\"100\" lat=\"52.5\" lon=\"13.4015\"/>"
                     "<node id=\"101\" lat=\"52.5005\" lon=\"13.4015\"/>"
                     "<node id=\"102\" lat=\"52.501\" lon=\"13.4015\"/>"
                     "<way id=\"99\"><nd ref=\"3\"/><nd ref=\"100\"/><nd ref=\"101\"/>"
                     "<nd ref=\"102\"/><nd ref=\"9\"/><tag k=\"highway\" v=\"footway\"/></way>"
                     "<way id=\"98\"><nd ref=\"6\"/><nd ref=\"101\"/>"
                     "<tag k=\"highway\" v=\"footway\"/></way></osm>\n");
        PutFile(dir.filePath(QStringLiteral("city.osm")), city);
        ToolProcessRun run =
            RunToolProcess({QStringLiteral("import"), QStringLiteral("city.osm"),
                            QStringLiteral("city.xy"), QStringLiteral("--profile"), profile},
                           dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QString::fromUtf8(run.out).trimmed(), imported);
        QVERIFY2(run.err.contains(QStringLiteral("whole metres")), qPrintable(run.err));
        const QByteArray drawing = ReadFileOrAbsent(dir.filePath(QStringLiteral("city.xy")));
        QVERIFY(drawing.contains("\r\n111.23\r\n") || drawing.contains(" Bottom\r\n"));
        // Junction 1 is the south-west corner, 9 the north-east one.
        const QStringList corners = {QStringLiteral("--from"), QStringLiteral("1"),
                                     QStringLiteral("--to"), QStringLiteral("9")};
        // No --profile is given over the drawing: the profile was applied on import, and the
        // drawing's lines already hold the directions allowed.
        run = RunToolProcess(
            QStringList{QStringLiteral("routes"), QStringLiteral("city.xy")} + corners, dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Junction numbers hold no comma, so here the length is the third piece; over the streets
        // the positions take four pieces and LengthOf looks for the fifth.
        const double overDrawing = run.out.split(',')[2].toDouble();
        run = RunToolProcess({QStringLiteral("routes"), QStringLiteral("city.osm"),
                              QStringLiteral("--profile"), profile, QStringLiteral("--from"),
                              QStringLiteral("13.4,52.5"), QStringLiteral("--to"),
                              QStringLiteral("13.401,52.501")},
                             dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The way between the corners is four blocks long and the drawing adds up lengths from
        // labels, so small roundings may add up too; 0.05 m leaves room for that.
        QVERIFY2(std::abs(LengthOf(run.out).toDouble() - overDrawing) < 0.05, run.out.constData());

        // Fitted into a window, the note gives the origin and scale that put each junction
        // back where the drawing in whole metres has it, to rounding.
        const auto placed = [&](const QStringList& fit, const QString& name, double& x0, double& y0,
                                double& scale) {
            // Imports the city with the given options, takes origin and scale from the note,
            // exports the drawing as CSV and turns each node back into metres as origin + scale x
            // coordinate. Origin and scale go out through the references because the caller checks
            // the scale as well.
            const ToolProcessRun made = RunToolProcess(
                QStringList{QStringLiteral("import"), QStringLiteral("city.osm"), name + ".xy"} +
                    fit,
                dir.path());
            // The scale part is optional as a whole: group 3 holds the option with its number,
            // group 4 the number alone. A note without it means one metre to a unit, hence the 1
            // below.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("--origin (-?[0-9.]+),(-?[0-9.]+)( --scale "
                                                  "([0-9.e-]+))?"))
                    .match(made.err);
            x0 = m.captured(1).toDouble();
            y0 = m.captured(2).toDouble();
            scale = m.captured(4).isEmpty() ? 1 : m.captured(4).toDouble();
            RunToolProcess({QStringLiteral("export"), name + ".xy", name + ".csv"}, dir.path());
            QList<QPointF> nodes;
            const QByteArray csv = ReadFileOrAbsent(dir.filePath(name + ".nodes.csv"));
            // The first line is the header and is skipped; the size check passes over the empty
            // piece after the last line break. The second and third columns are x and y.
            for (const QByteArray& row : csv.split('\n').mid(1))
                if (const QList<QByteArray> f = row.split(','); f.size() > 2)
                    nodes << QPointF(x0 + scale * f[1].toDouble(), y0 + scale * f[2].toDouble());
            return nodes;
        };
        double x0 = 0, y0 = 0, scale = 0, fx0 = 0, fy0 = 0, fscale = 0;
        const QList<QPointF> metres = placed({}, QStringLiteral("metres"), x0, y0, scale);
        const QList<QPointF> fitted = placed({QStringLiteral("--fit"), QStringLiteral("0,0,30,20")},
                                             QStringLiteral("fitted"), fx0, fy0, fscale);
        QCOMPARE(scale, 1.0);
        // The grid is about 111 m from south to north and has to fit into 20 units, so a unit must
        // stand for more than a metre.
        QVERIFY2(fscale > 1, qPrintable(QString::number(fscale)));
        QCOMPARE(fitted.size(), metres.size());
        // Nodes are compared by index, since both drawings come from the same file. Each
        // coordinate was rounded to a whole unit: half a unit is fscale / 2 metres in the fitted
        // drawing and 0.5 m in the other. With a scale of 6, the two may differ by 3.5 m.
        for (qsizetype k = 0; k < metres.size(); ++k)
            QVERIFY2(std::abs(fitted[k].x() - metres[k].x()) <= fscale / 2 + 0.5 &&
                         std::abs(fitted[k].y() - metres[k].y()) <= fscale / 2 + 0.5,
                     qPrintable(QStringLiteral("node %1").arg(k + 1)));

        // 130 x 130 junctions are 16,900, and the 33,540 blocks run both ways, which makes the
        // 67,080 lines in the message.
        PutFile(dir.filePath(QStringLiteral("big.osm")), GridCity(130, 130, "highway=service"));
        run = RunToolProcess(
            {QStringLiteral("import"), QStringLiteral("big.osm"), QStringLiteral("big.xy")},
            dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("16900 junctions and 67080 lines")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("big.xy"))));

        // A file without a street is an empty drawing, said once.
        PutFile(dir.filePath(QStringLiteral("none.osm")),
                "<?xml version='1.0'?>\n<osm version=\"0.6\"></osm>\n");
        run = RunToolProcess(
            {QStringLiteral("import"), QStringLiteral("none.osm"), QStringLiteral("none.xy")},
            dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The whole error text is compared, not searched, so a second note, such as the one about
        // whole metres, would fail the test.
        QCOMPARE(run.err,
                 QStringLiteral("Note: \"none.osm\": the file holds no street for the profile.\n"));
    }

    // Any line layer a GIS reads serves as the streets: split where its lines share a vertex,
    // one way by its field, named by another.
    void gisLineLayer_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("length"); // NaN: no route
        QTest::addColumn<QByteArray>("streets");
        // The field is named only in the rows that pass these options, so the same layer can be
        // tried with and without its one-way rule.
        const QStringList oneway = {QStringLiteral("--oneway-field"), QStringLiteral("oneway")};
        const double mill = GeodesicDistance(13.400, 52.518, 13.40199, 52.518);
        QTest::newRow("two ways") << QStringList{} << "13.402,52.52"
                                  << "13.404,52.52"
                                  << GeodesicDistance(13.402, 52.52, 13.404, 52.52)
                                  << QByteArray("Hauptstraße");
        // The value -1 allows travel against the order of the line's vertices. This pair goes the
        // allowed way and the next one is the same pair reversed; the last row repeats the
        // reversed pair without the field and then finds a route of the same length.
        QTest::newRow("one way -1, travelled its way")
            << oneway << "13.400,52.518"
            << "13.40199,52.518" << mill << QByteArray("Mühlgasse");
        QTest::newRow("one way -1, against it") << oneway << "13.40199,52.518"
                                                << "13.400,52.518" << double(NAN) << QByteArray();
        QTest::newRow("no one-way field") << QStringList{} << "13.40199,52.518"
                                          << "13.400,52.518" << mill << QByteArray("Mühlgasse");
    }
    void gisLineLayer()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, length);
        QFETCH(QByteArray, streets);
        QTemporaryDir dir;
        const ToolProcessRun run = RunToolProcess(
            QStringList{QStringLiteral("routes"),
                        QStringLiteral(VECTRANA_SOURCE_DIR "/examples/roads.geojson"),
                        QStringLiteral("--label-field"), QStringLiteral("name"),
                        QStringLiteral("--from"), from, QStringLiteral("--to"), to} +
                options,
            dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QList<QByteArray> rows = Rows(run.out);
        QCOMPARE(rows.size(), 1);
        // NaN equals nothing, itself included, so the case without a route has to be asked for
        // with isnan before any comparison. The run still succeeds; only the length and the
        // streets stay empty.
        if (std::isnan(length)) {
            QVERIFY2(rows[0].endsWith(",,"), rows[0].constData());
            return;
        }
        // Lengths are printed with two decimals, which may shift them by 0.005; the limit is just
        // above that.
        QVERIFY2(std::abs(LengthOf(rows[0]).toDouble() - length) < 0.006, rows[0].constData());
        QVERIFY2(rows[0].endsWith("," + streets), rows[0].constData());
    }

    void refusals_data()
    {
        // The exit code tells where the fault lies: 64 for the command line itself, 2 for a file
        // that can't be read, used or written over.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("file"); // written as streets.osm when given
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString oakland = Data(QStringLiteral("west-oakland.osm.bz2"));
        // These positions are valid but serve only to complete the command line; each row that
        // uses them is refused for another reason.
        const QStringList from = {QStringLiteral("--from"), QStringLiteral("1,2")};
        const QStringList to = {QStringLiteral("--to"), QStringLiteral("3,4")};
        // The node element is left open, so the mismatch shows at the closing osm tag on the third
        // line, the line the message must name.
        QTest::newRow("not XML")
            << (QStringList{QStringLiteral("routes"), QStringLiteral("streets.osm")} + from + to)
            << QByteArray("<osm version=\"0.6\">\n<node id=\"1\" lat=\"1\" lon=\"2\">\n</osm>") << 2
            << QStringLiteral("streets.osm\", line 3: not OpenStreetMap XML");
        QTest::newRow("not PBF") << (QStringList{QStringLiteral("routes"),
                                                 QStringLiteral("streets.osm.pbf")} +
                                     from + to)
                                 << QByteArray("plain text, not blocks") << 2
                                 << QStringLiteral("streets.osm.pbf");
        QTest::newRow("missing")
            << (QStringList{QStringLiteral("routes"), QStringLiteral("gone.osm")} + from + to)
            << QByteArray() << 2 << QStringLiteral("Cannot read");
        QTest::newRow("position not two numbers")
            << QStringList{QStringLiteral("routes"), oakland,
                           QStringLiteral("--from"), QStringLiteral("1;2"),
                           QStringLiteral("--to"),   QStringLiteral("3,4")}
            << QByteArray() << 64 << QStringLiteral("--from takes a position LON,LAT");
        QTest::newRow("latitude off the globe")
            << QStringList{QStringLiteral("routes"), oakland,
                           QStringLiteral("--from"), QStringLiteral("-122.2955,95"),
                           QStringLiteral("--to"),   QStringLiteral("3,4")}
            << QByteArray() << 64 << QStringLiteral("a latitude within ±90");
        QTest::newRow("no --to") << (QStringList{QStringLiteral("routes"), oakland} + from)
                                 << QByteArray() << 64 << QStringLiteral("needs at least one --to");
        QTest::newRow("unknown profile")
            << (QStringList{QStringLiteral("routes"), oakland, QStringLiteral("--profile"),
                            QStringLiteral("horse")} +
                from + to)
            << QByteArray() << 64 << QStringLiteral("--profile takes car, bike or foot");
        QTest::newRow("profile over a line layer")
            << (QStringList{QStringLiteral("routes"),
                            QStringLiteral(VECTRANA_SOURCE_DIR "/examples/roads.geojson"),
                            QStringLiteral("--profile"), QStringLiteral("foot")} +
                from + to)
            << QByteArray() << 64 << QStringLiteral("--profile belongs to OpenStreetMap files");
        QTest::newRow("unknown crs")
            << (QStringList{QStringLiteral("routes"), oakland, QStringLiteral("--crs"),
                            QStringLiteral("EPSG:999999")} +
                from + to)
            << QByteArray() << 64 << QStringLiteral("EPSG:999999");
        // The layer's output is the file the streets are read from, which must be refused before
        // it is overwritten.
        QTest::newRow("layer over the input")
            << (QStringList{QStringLiteral("routes"), QStringLiteral("streets.osm"),
                            QStringLiteral("--geojson"), QStringLiteral("streets.osm")} +
                from + to)
            << GridCity(3, 3, "highway=service") << 2 << QStringLiteral("streets.osm");
        // The fixture is written under the name streets.osm whatever it holds, so the rows about
        // pairs pass that name to --pairs.
        QTest::newRow("pairs row of three")
            << QStringList{QStringLiteral("routes"), oakland, QStringLiteral("--pairs"),
                           QStringLiteral("streets.osm")}
            << QByteArray("1,2,3\n") << 2 << QStringLiteral("row 1: a row holds");
        const QString roads = QStringLiteral(VECTRANA_SOURCE_DIR "/examples/roads.geojson");
        // A longitude of 193.404 is refused, not wrapped round to the other side of the globe.
        QTest::newRow("layer of longitude and latitude, off the globe")
            << QStringList{QStringLiteral("routes"), roads,
                           QStringLiteral("--from"), QStringLiteral("13.402,52.52"),
                           QStringLiteral("--to"),   QStringLiteral("193.404,52.52")}
            << QByteArray() << 64
            << QStringLiteral("--to takes a position LON,LAT, not \"193.404,52.52\" (a longitude");
        // The same kind of fault as in the row before, but found in a file: the code is 2 instead
        // of 64, and the message names the row instead of the option.
        QTest::newRow("layer pairs row off the globe")
            << QStringList{QStringLiteral("routes"), roads, QStringLiteral("--pairs"),
                           QStringLiteral("streets.osm")}
            << QByteArray("13.402,52.52,13.404,-91\n") << 2
            << QStringLiteral("row 1: \"13.404,-91\" is not a longitude and latitude");
        // Rows are counted from 1. The first is a valid position far from the streets and must not
        // be the one complained of.
        QTest::newRow("pairs row off the globe")
            << QStringList{QStringLiteral("routes"), oakland, QStringLiteral("--pairs"),
                           QStringLiteral("streets.osm")}
            << QByteArray("1,2,3,4\n200,37,1,2\n") << 2
            << QStringLiteral("row 2: \"200,37\" is not a longitude and latitude");
    }
    // Each refusal names the file, writes nothing and prints no row.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The file's ending has to match the format a row is about, so the fixture takes the PBF
        // name when the arguments ask for it. Rows with empty content start in an empty folder, as
        // the missing file needs.
        if (!file.isEmpty())
            PutFile(dir.filePath(args.contains(QStringLiteral("streets.osm.pbf"))
                                     ? QStringLiteral("streets.osm.pbf")
                                     : QStringLiteral("streets.osm")),
                    file);
        // Listed after the fixture is written and before the tool runs, so that any file the
        // refused run adds or removes shows in the comparison at the end.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const ToolProcessRun run = RunToolProcess(args, dir.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }
};

// The tests need an event loop but no display, so the main function made here has no GUI. The
// include after it brings in the meta-object code, which is needed because the class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStreetRoutes)
#include "test_street_routes.moc"
