// Road layers as a GIS keeps them, made by GDAL's own tools, become networks: node and line
// counts and every route length agree with the same network built independently (networkx
// over the split segments), on a projected and a geographic copy.
#include "support/ExchangeFixture.h"

#include "analysis/GraphCheck.h"
#include "analysis/ShortPath.h"
#include "exchange/GisImport.h"
#include "gis/GisNetwork.h"
#include "model/LengthText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace
{

// A grid of streets 100 m apart whose crossings are shared interior vertices, a curved street,
// a one-way roundabout, one-way streets both ways round, a street whose end misses a crossing
// by 0.5 m (within the snap distance) and one that misses by 5 m (outside it), a
// MultiLineString, and a point and an empty geometry that are no part of a network. Layer
// coordinates are UTM zone 33N, offset by (500000, 5000000).
QByteArray RoadsCsv()
{
    struct Road {
        const char* oneway;
        const char* name;
        std::vector<std::vector<std::pair<double, double>>> parts;
    };
    std::vector<std::pair<double, double>> ring;
    for (int k = 0; k <= 16; ++k) {
        const double angle = 2 * M_PI * (k % 16) / 16;
        ring.push_back({450 + 30 * std::cos(angle), 100 + 30 * std::sin(angle)});
    }
    ring[4] = {450, 130}; // exactly where the street north meets it
    ring[8] = {420, 100};
    const std::vector<Road> roads = {
        {"no", "H1", {{{0, 0}, {100, 0}, {200, 0}, {300, 0}}}},
        {"yes", "H2", {{{0, 100}, {100, 100}, {200, 100}, {300, 100}}}},
        {"", "H3", {{{0, 200}, {100, 200}, {200, 200}, {300, 200}}}},
        {"no", "V1", {{{0, 0}, {0, 100}, {0, 200}}}},
        {"0", "V2", {{{100, 0}, {100, 100}, {100, 200}}}},
        {"-1", "V3", {{{200, 0}, {200, 100}, {200, 200}}}},
        {"false", "V4", {{{300, 0}, {300, 100}, {300, 200}}}},
        {"true", "Curve", {{{0, 200}, {30, 240}, {70, 270}, {120, 280}, {160, 270}, {200, 200}}}},
        {"1", "Ring", {ring}},
        {"", "West", {{{300, 100}, {360, 100}, {420, 100}}}},
        {"", "North", {{{450, 130}, {450, 190}, {450, 250}}}},
        {"", "Snapped", {{{300.4, 200.3}, {350, 210}, {400, 200}}}},
        {"", "Apart", {{{305, 0}, {400, 0}}}},
        {"", "Multi", {{{400, 0}, {400, 100}}, {{400, 200}, {400, 150}}}},
    };
    QByteArray csv = "WKT,kind,name,oneway\n";
    const auto point = [](double x, double y) {
        return QByteArray::number(500000 + x, 'f', 3) + ' ' +
               QByteArray::number(5000000 + y, 'f', 3);
    };
    for (const Road& r : roads) {
        QByteArray wkt = r.parts.size() > 1 ? "MULTILINESTRING (" : "LINESTRING ";
        for (size_t p = 0; p < r.parts.size(); ++p) {
            wkt += p > 0 ? ",(" : "(";
            for (size_t k = 0; k < r.parts[p].size(); ++k)
                wkt += (k > 0 ? "," : "") + point(r.parts[p][k].first, r.parts[p][k].second);
            wkt += ')';
        }
        if (r.parts.size() > 1)
            wkt += ')';
        csv += '"' + wkt + "\",road," + r.name + ',' + r.oneway + '\n';
    }
    csv += "\"POINT (" + point(50, 50) + ")\",poi,Fountain,\n";
    csv += ",road,Nothing,\n";
    return csv;
}

// The same rules built again in Python over the layer's WKT: nodes at line ends and at
// vertices used twice or more, node points within the snap distance joined, lines split at
// nodes, lengths planar or geodesic (Vincenty on WGS 84), one-way values as OSM writes them;
// then networkx's Dijkstra between every pair.
const char* const kNetworkScript = R"py(
import csv, json, math, re, sys
import networkx as nx
path, snap, geodesic = sys.argv[1], float(sys.argv[2]), sys.argv[3] == "1"
def vincenty(p, q):
    a, f = 6378137.0, 1 / 298.257223563
    b = a * (1 - f)
    L = math.radians(q[0] - p[0])
    U1, U2 = math.atan((1 - f) * math.tan(math.radians(p[1]))), math.atan((1 - f) * math.tan(math.radians(q[1])))
    lam = L
    for _ in range(200):
        sl, cl = math.sin(lam), math.cos(lam)
        ss = math.hypot(math.cos(U2) * sl, math.cos(U1) * math.sin(U2) - math.sin(U1) * math.cos(U2) * cl)
        if ss == 0: return 0.0
        cs = math.sin(U1) * math.sin(U2) + math.cos(U1) * math.cos(U2) * cl
        sig = math.atan2(ss, cs)
        sa = math.cos(U1) * math.cos(U2) * sl / ss
        c2a = 1 - sa * sa
        c2m = cs - 2 * math.sin(U1) * math.sin(U2) / c2a
        C = f / 16 * c2a * (4 + f * (4 - 3 * c2a))
        prev, lam = lam, L + (1 - C) * f * sa * (sig + C * ss * (c2m + C * cs * (-1 + 2 * c2m * c2m)))
        if abs(lam - prev) < 1e-13: break
    u2 = c2a * (a * a - b * b) / (b * b)
    A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)))
    B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)))
    ds = B * ss * (c2m + B / 4 * (cs * (-1 + 2 * c2m * c2m) - B / 6 * c2m * (-3 + 4 * ss * ss) * (-3 + 4 * c2m * c2m)))
    return b * A * (sig - ds)
dist = vincenty if geodesic else (lambda p, q: math.hypot(q[0] - p[0], q[1] - p[1]))
lines = []
for row in csv.DictReader(open(path)):
    wkt = row["WKT"]
    if not wkt.startswith(("LINESTRING", "MULTILINESTRING")): continue
    way = row["oneway"].strip().lower()
    d = 1 if way in ("yes", "1", "true") else -1 if way == "-1" else 0
    for part in re.findall(r"\(([^()]+)\)", wkt):
        lines.append(([tuple(map(float, p.split())) for p in part.split(",")], d))
uses, ends = {}, set()
for pts, _ in lines:
    for k, p in enumerate(pts):
        uses[p] = uses.get(p, 0) + 1
        if k in (0, len(pts) - 1): ends.add(p)
cands = []
for pts, _ in lines:
    for p in pts:
        if (p in ends or uses[p] >= 2) and p not in cands: cands.append(p)
group = list(range(len(cands)))
def root(i):
    while group[i] != i: i = group[i]
    return i
for i in range(len(cands)):
    for j in range(i):
        if math.dist(cands[i], cands[j]) <= snap:
            a, b = root(i), root(j)
            group[max(a, b)] = min(a, b)
node = {p: root(i) for i, p in enumerate(cands)}
g = nx.DiGraph()
g.add_nodes_from(set(node.values()))
count = 0
for pts, d in lines:
    start, length = 0, 0.0
    for k in range(1, len(pts)):
        length += dist(pts[k - 1], pts[k])
        if pts[k] not in node: continue
        a, b = node[pts[start]], node[pts[k]]
        if a != b:
            for u, v in ([(a, b)] if d == 1 else [(b, a)] if d == -1 else [(a, b), (b, a)]):
                g.add_edge(u, v, weight=length)
                count += 1
        start, length = k, 0.0
lengths = sorted(l for s, row in nx.all_pairs_dijkstra_path_length(g) for t, l in row.items() if s != t)
print(json.dumps({"nodes": g.number_of_nodes(), "lines": count, "lengths": lengths}))
)py";

struct Expected {
    int nodes = 0;
    int lines = 0;
    std::vector<double> lengths;
};

Expected NetworkX(const QString& dir, const QString& csv, double snap, bool geodesic)
{
    WriteBytes(QDir(dir).filePath("network.py"), kNetworkScript);
    const ToolRun run =
        RunProgram(SystemProgram("python3"),
                   {"network.py", csv, QString::number(snap, 'g', 17), geodesic ? "1" : "0"}, dir);
    if (run.exitCode != 0)
        qWarning("%s", qPrintable(run.err));
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    Expected e{o["nodes"].toInt(), o["lines"].toInt(), {}};
    for (const QJsonValue v : o["lengths"].toArray())
        e.lengths.push_back(v.toDouble());
    return e;
}

// Every route length between two different nodes, as the shortest-path command finds them.
std::vector<double> RouteLengths(const GraphModel& model)
{
    AnalysisState state;
    if (RunGraphCheck(model, state) != CheckFinding::None)
        return {};
    std::vector<double> lengths;
    const std::vector<char> negative = NodesReachingNegativeLine(state.gDisMatrix);
    for (int s = 1; s <= state.gDisMatrix.n; ++s) {
        SearchWorkspace ws;
        SearchFrom(state.gDisMatrix, s, negative[size_t(s)], ws);
        for (int e = 1; e <= state.gDisMatrix.n; ++e)
            if (e != s && ws.pre[size_t(e)] != -e)
                lengths.push_back(ws.dis[size_t(e)]);
    }
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

ToolRun Gdal(const QString& program, const QStringList& args, const QString& dir)
{
    return RunProgram(SystemProgram(program), args, dir);
}

const QStringList kCsvOpen = {"-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO"};

} // namespace

class TestGisNetwork : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        if (SystemProgram("ogr2ogr").isEmpty() || SystemProgram("python3").isEmpty())
            QSKIP("GDAL's tools or Python are not installed");
        QVERIFY(WriteBytes(dir.filePath("roads.csv"), RoadsCsv()));
        const QList<QStringList> steps = {
            QStringList{"-f", "GPKG", "-a_srs", "EPSG:32633", "-nln", "roads", "roads.gpkg",
                        "roads.csv"} +
                kCsvOpen,
            QStringList{"-f", "ESRI Shapefile", "-a_srs", "EPSG:32633", "-where", "kind = 'road'",
                        "-nlt", "MULTILINESTRING", "roads.shp", "roads.csv"} +
                kCsvOpen,
            {"-f", "GPKG", "-t_srs", "EPSG:4326", "roads4326.gpkg", "roads.gpkg"},
            {"-f", "CSV", "-lco", "GEOMETRY=AS_WKT", "roads4326.csv", "roads4326.gpkg"},
        };
        for (const QStringList& args : steps) {
            const ToolRun run = Gdal("ogr2ogr", args, dir.path());
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }
    }

    void matchesNetworkX_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("wkt");
        QTest::addColumn<double>("snap");    // in the layer's units, as networkx takes it
        QTest::addColumn<double>("ourSnap"); // metres on longitude and latitude
        QTest::addColumn<bool>("geodesic");
        QTest::addColumn<int>("leftOut"); // the point and the empty geometry (no point in the shp)
        QTest::newRow("projected gpkg") << "roads.gpkg"
                                        << "roads.csv" << 1.0 << 1.0 << false << 2;
        QTest::newRow("projected shp") << "roads.shp"
                                       << "roads.csv" << 1.0 << 1.0 << false << 1;
        QTest::newRow("no snap") << "roads.gpkg"
                                 << "roads.csv" << 0.0 << 0.0 << false << 2;
        QTest::newRow("geographic gpkg") << "roads4326.gpkg"
                                         << "roads4326.csv" << 2e-5 << 1.0 << true << 2;
    }
    void matchesNetworkX()
    {
        QFETCH(QString, layer);
        QFETCH(QString, wkt);
        QFETCH(double, snap);
        QFETCH(double, ourSnap);
        QFETCH(bool, geodesic);
        QFETCH(int, leftOut);
        const Expected want = NetworkX(dir.path(), wkt, snap, geodesic);
        QCOMPARE(want.nodes, snap > 0 ? 21 : 22);
        GisImportOptions options;
        options.snap = ourSnap;
        options.onewayField = "oneway";
        GraphModel model;
        ImportNotes notes;
        const Result read = ImportGis(dir.filePath(layer), options, model, notes);
        QVERIFY2(read, qPrintable(read.message));
        QCOMPARE(int(model.gNCount), want.nodes);
        QCOMPARE(int(model.gLCount), want.lines);
        const std::vector<double> got = RouteLengths(model);
        QCOMPARE(got.size(), want.lengths.size());
        for (size_t i = 0; i < got.size(); ++i)
            QVERIFY2(std::abs(got[i] - want.lengths[i]) < 0.05,
                     qPrintable(QStringLiteral("%1 against %2").arg(got[i]).arg(want.lengths[i])));
        // Nodes carry their numbers, so the graph check passes at once; the fit is told.
        QCOMPARE(model.gNArray[7].Label, QStringLiteral("7"));
        const QString said = notes.lines().join('\n');
        // Longitude and latitude are drawn in metres of their UTM zone, the layer's own here.
        QVERIFY2(said.contains("--crs EPSG:32633 --origin "), qPrintable(said));
        QCOMPARE(int(said.count("were left out: a network is made of lines") +
                     said.count("features without a geometry were left out")),
                 leftOut);
    }

    // The fit's note puts a node back where it came from: the crossing (100, 100).
    void fitNoteGivesTheTransform()
    {
        GraphModel model;
        ImportNotes notes;
        QVERIFY(ImportGis(dir.filePath("roads.gpkg"), {}, model, notes));
        const QString said = notes.lines().join('\n');
        const QRegularExpression pattern("--origin ([-0-9.]+),([-0-9.]+) --scale ([0-9.]+)");
        const QRegularExpressionMatch m = pattern.match(said);
        QVERIFY2(m.hasMatch(), qPrintable(said));
        const double ox = m.captured(1).toDouble(), oy = m.captured(2).toDouble(),
                     scale = m.captured(3).toDouble();
        QCOMPARE(scale, 0.008); // 480 m of network into 65533 units, in a step that reads well
        bool found = false;
        for (int i = 1; i <= model.gNCount; ++i) {
            const NodeRecord& n = model.gNArray[size_t(i)];
            found = found || (std::abs(ox + scale * n.X - 500100) <= scale &&
                              std::abs(oy + scale * n.Y - 5000100) <= scale);
            QVERIFY(std::abs(n.X) <= 32767 && std::abs(n.Y) <= 32767);
        }
        QVERIFY(found);
    }

    void fieldsAndRefusals()
    {
        // Two line layers: which one is asked for.
        const ToolRun copy =
            Gdal("ogr2ogr", {"-update", "-nln", "other", "roads.gpkg", "roads.shp"}, dir.path());
        QVERIFY2(copy.exitCode == 0, qPrintable(copy.err));
        GraphModel model;
        ImportNotes notes;
        Result r = ImportGis(dir.filePath("roads.gpkg"), {}, model, notes);
        QVERIFY(!r);
        QVERIFY2(r.message.contains("several layers that may hold lines (roads, other): name one "
                                    "with --layer"),
                 qPrintable(r.message));
        GisImportOptions options;
        options.layer = "nowhere";
        r = ImportGis(dir.filePath("roads.gpkg"), options, model, notes);
        QVERIFY(r.message.contains("it has no layer \"nowhere\" (its layers: roads, other)"));
        options.layer = "roads";
        options.lengthField = "len";
        r = ImportGis(dir.filePath("roads.gpkg"), options, model, notes);
        QVERIFY2(r.message.contains("has no field \"len\" (its fields: kind, name, oneway)"),
                 qPrintable(r.message));
        QCOMPARE(model.gNCount, int16_t(0));

        // A length field and a label field: "120 Hauptstraße", split in proportion. A feature
        // without a geometry is left out before its missing length could refuse the layer.
        WriteBytes(dir.filePath("named.geojson"),
                   "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\","
                   "\"properties\":{\"name\":\"gone\"},\"geometry\":null},{\"type\":\"Feature\","
                   "\"properties\":{\"len\":\"120\",\"name\":\"Hauptstraße\"},\"geometry\":{"
                   "\"type\":\"LineString\",\"coordinates\":[[0,0],[10,0],[30,0]]}},"
                   "{\"type\":\"Feature\",\"properties\":{\"len\":7,\"name\":null},"
                   "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[10,0],[10,5]]}}]}");
        options = {};
        options.lengthField = "len";
        options.labelField = "name";
        QVERIFY(ImportGis(dir.filePath("named.geojson"), options, model, notes));
        QCOMPARE(model.gNCount, int16_t(4));
        QStringList labels;
        for (int i = 1; i <= model.gLCount; ++i)
            labels << model.gLArray[size_t(i)].Label;
        QCOMPARE(labels, QStringList({"40 Hauptstraße", "40 Hauptstraße", "80 Hauptstraße",
                                      "80 Hauptstraße", "7", "7"}));

        // Too many nodes once split: the counts, and nothing in the model.
        QByteArray many = "{\"type\":\"FeatureCollection\",\"features\":[";
        for (int i = 0; i < 16384; ++i)
            many += (i ? "," : "") +
                    QByteArray("{\"type\":\"Feature\",\"properties\":{},"
                               "\"geometry\":{\"type\":\"LineString\","
                               "\"coordinates\":[[") +
                    QByteArray::number(i * 0.01) + ",0],[" + QByteArray::number(i * 0.01) +
                    ",1]]}}"; // longitudes within a turn
        WriteBytes(dir.filePath("many.geojson"), many + "]}");
        GraphModel untouched;
        r = ImportGis(dir.filePath("many.geojson"), {}, untouched, notes);
        QVERIFY2(r.message.contains("makes 32768 nodes and 32768 lines once split, and a drawing "
                                    "holds at most 32767 of each"),
                 qPrintable(r.message));
        QCOMPARE(untouched.gNCount, int16_t(0));
        r = ImportGis(dir.filePath("missing.gpkg"), {}, untouched, notes);
        QVERIFY2(r.message.contains("No such file"), qPrintable(r.message));
        r = ImportGis(dir.filePath("roads.csv") + "x", {}, untouched, notes);
        QVERIFY(!r);
    }

    // What the splitting does where a drawing cannot follow a layer: a second piece between
    // the same two nodes gets a node of its own, a ring with no other node is left out, and so
    // is a piece the snap distance folds into one node.
    void splittingEdgeCases()
    {
        std::vector<GisPolyline> lines(4);
        lines[0].points = {{0, 0}, {10, 0}};
        lines[1].points = {{0, 0}, {5, 5}, {10, 0}};                // parallel to the first
        lines[2].points = {{50, 50}, {60, 50}, {60, 60}, {50, 50}}; // a ring alone
        lines[3].points = {{10, 0}, {10, 0.5}};                     // folded by the snap distance
        const GisNetwork n = BuildGisNetwork(lines, {1.0, std::nullopt, {}});
        QCOMPARE(int(n.nodes.size()), 4); // (0,0), (10,0), (50,50), the middle vertex (5,5)
        QCOMPARE(n.parallelSplit, 1);
        QCOMPARE(n.loopsLeftOut, 1);
        QCOMPARE(n.shortLeftOut, 1);
        QCOMPARE(int(n.segments.size()), 3);
        QCOMPARE(n.segments[2].to, 1);
        QCOMPARE(n.segments[2].length, std::hypot(5.0, 5.0));

        const std::pair<double, const char*> texts[] = {{100, "100"},
                                                        {12.5, "12.5"},
                                                        {0.004, "0"},
                                                        {0.07, "0.07"},
                                                        {1234567.891, "1234567.89"},
                                                        {-0.001, "0"},
                                                        {99.999, "100"}};
        for (const auto& [value, text] : texts)
            QCOMPARE(LengthText(value), QByteArray(text));
        // One degree of longitude on the equator: 111319.49 m on WGS 84.
        const double equator =
            GisDistance({0, 0}, {1, 0}, GisEllipsoid{6378137, 1 / 298.257223563});
        QCOMPARE(LengthText(equator), QByteArray("111319.49"));
    }
};

QTEST_GUILESS_MAIN(TestGisNetwork)
#include "test_gis_network.moc"
