// vectrana-tool import of the graph files that graph libraries and Graphviz write (made by them:
// tests/data/graphs/make_fixtures.py): each comes in with its nodes, lines, labels and weights,
// its positions keep their shape, and the shortest route is networkx's on the same graph. And
// which reader a file gets: by its extension, by its content where two formats share one.

#include "ToolProcess.h"

#include "model/DrawingFile.h"
#include "support/ExchangeFixture.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

QString Fixture(const QString& name)
{
    return QStringLiteral(VECTRANA_TEST_DATA "/graphs/") + name;
}

// The six towns of the fixtures, in their order there.
const double kTownX[] = {0, 100, 200, 100, 300, 400};
const double kTownY[] = {0, 50.5, 0, -80, 60, 0};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestGraphImports : public QObject
{
    Q_OBJECT

private slots:
    void fromGraphPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("labels"); // of the towns, in the fixtures' order
        const QStringList names = {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir"};
        // Undirected graphs give each edge a line each way; Gephi's markup is a directed one.
        QTest::newRow("networkx GEXF") << "networkx.gexf" << 16 << names;
        QTest::newRow("networkx GEXF with viz") << "viz.gexf" << 8 << names;
        QTest::newRow("networkx node-link") << "networkx-nodelink.json" << 16 << names;
        QTest::newRow("igraph DOT") << "igraph.dot" << 16 << names;
        QTest::newRow("Graphviz DOT laid out by neato") << "graphviz.gv" << 16 << names;
        // networkx keeps a node's name in its GML label.
        QTest::newRow("networkx GML")
            << "networkx.gml" << 16 << QStringList{"a", "b", "c", "d", "e", "f"};
        QTest::newRow("igraph GML") << "igraph.gml" << 16 << names;
        QTest::newRow("Graphviz's gv2gml, positions in graphics") << "graphviz.gml" << 16 << names;
        QTest::newRow("networkx Pajek") << "networkx.net" << 16 << names;
        QTest::newRow("igraph Pajek")
            << "igraph.net" << 16 << QStringList{"1", "2", "3", "4", "5", "6"};
    }
    void fromGraphPrograms()
    {
        QFETCH(QString, file);
        QFETCH(int, lines);
        QFETCH(QStringList, labels);
        QTemporaryDir dir;
        const ToolProcessRun imported = RunToolProcess(
            {QStringLiteral("import"), Fixture(file), QStringLiteral("g.xy")}, dir.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(imported.out,
                 QByteArray("Imported 6 nodes and ") + QByteArray::number(lines) + " lines.\n");

        GraphModel m;
        DrawingRange range;
        QVERIFY(OpenDrawing(dir.filePath(QStringLiteral("g.xy")), m, range));
        QCOMPARE(m.gNCount, 6);
        // The shape: one scale for both axes and a shift take the towns onto the drawing.
        QPointF at[6];
        for (int t = 0; t < 6; ++t) {
            int found = 0;
            for (int i = 1; i <= m.gNCount; ++i)
                if (m.gNArray[size_t(i)].Label == labels[t]) {
                    at[t] = QPointF(m.gNArray[size_t(i)].X, m.gNArray[size_t(i)].Y);
                    ++found;
                }
            QCOMPARE(found, 1);
        }
        const double scale = (at[5].x() - at[0].x()) / (kTownX[5] - kTownX[0]);
        QVERIFY(scale > 0);
        for (int t = 0; t < 6; ++t) {
            QVERIFY2(std::fabs(at[t].x() - at[0].x() - scale * (kTownX[t] - kTownX[0])) <= 1.0,
                     qPrintable(labels[t]));
            QVERIFY2(std::fabs(at[t].y() - at[0].y() - scale * (kTownY[t] - kTownY[0])) <= 1.0,
                     qPrintable(labels[t]));
        }

        // networkx: ['a', 'b', 'e', 'f'], 34.5.
        const ToolProcessRun path = RunToolProcess(
            {QStringLiteral("path"), QStringLiteral("g.xy"), labels[0], labels[5]}, dir.path());
        QCOMPARE(path.exitCode, 0);
        QCOMPARE(QString::fromUtf8(path.out),
                 QStringLiteral("Short Path:34.5\n%1 -> %2 -> %3 -> %4\n")
                     .arg(labels[0], labels[1], labels[4], labels[5]));
    }

    // A drawing exported and imported again is the same drawing file but for its range line.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("DOT") << "m.dot";
        QTest::newRow("GML") << "m.gml";
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(WriteDrawing(dir.filePath(QStringLiteral("m.xy")), MixedDrawing()));
        const ToolProcessRun exported =
            RunToolProcess({QStringLiteral("export"), QStringLiteral("m.xy"), name}, dir.path());
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        const ToolProcessRun imported =
            RunToolProcess({QStringLiteral("import"), name, QStringLiteral("back.xy")}, dir.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        const auto body = [&](const char* file) {
            QByteArray bytes = ReadFileOrAbsent(dir.filePath(QLatin1String(file)));
            return bytes.mid(bytes.indexOf("*", 1)); // past "*range" and its line
        };
        QCOMPARE(body("back.xy"), body("m.xy"));
    }

    // Graphviz draws an exported DOT where the drawing has its nodes: neato -n2 takes the
    // positions as they are, moved only so that the picture starts at its margin.
    void dotDrawnByNeato()
    {
        const QString neato = QStandardPaths::findExecutable(QStringLiteral("neato"));
        if (neato.isEmpty())
            QSKIP("Graphviz's neato is not installed");
        QTemporaryDir dir;
        QVERIFY(WriteDrawing(dir.filePath(QStringLiteral("m.xy")), MixedDrawing()));
        QVERIFY(RunToolProcess(
                    {QStringLiteral("export"), QStringLiteral("m.xy"), QStringLiteral("m.dot")},
                    dir.path())
                    .exitCode == 0);
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(neato, {QStringLiteral("-n2"), QStringLiteral("-Tsvg"), QStringLiteral("m.dot")});
        QVERIFY(run.waitForFinished(60000));
        const QString svg = QString::fromUtf8(run.readAllStandardOutput());
        const GraphModel m = MixedDrawing();
        static const QRegularExpression node(
            QStringLiteral("<title>n(\\d+)</title>\\s*<ellipse[^>]* cx=\"([-0-9.]+)\" "
                           "cy=\"([-0-9.]+)\""));
        std::optional<QPointF> shift;
        int seen = 0;
        for (const QRegularExpressionMatch& match : node.globalMatch(svg)) {
            const NodeRecord& n = m.gNArray[size_t(match.captured(1).toInt())];
            // SVG's y grows downwards.
            const QPointF at(match.captured(2).toDouble() - n.X,
                             -match.captured(3).toDouble() - n.Y);
            if (!shift)
                shift = at;
            QVERIFY2(std::fabs(at.x() - shift->x()) < 0.01 && std::fabs(at.y() - shift->y()) < 0.01,
                     qPrintable(match.captured(0)));
            ++seen;
        }
        QCOMPARE(seen, m.gNCount);
    }

    // networkx (read_gml with label=None) and igraph read the GML export with its positions,
    // labels and weights. networkx reads only ASCII, so other characters are escaped, which
    // igraph 0.10 leaves as they are: its label is the ASCII one.
    void gmlReadByGraphLibraries()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import networkx, igraph")});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            QSKIP("Debian's python3-networkx and python3-igraph are not installed");
        QTemporaryDir dir;
        QVERIFY(WriteDrawing(dir.filePath(QStringLiteral("m.xy")), MixedDrawing()));
        QVERIFY(RunToolProcess(
                    {QStringLiteral("export"), QStringLiteral("m.xy"), QStringLiteral("m.gml")},
                    dir.path())
                    .exitCode == 0);
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(
            python,
            {QStringLiteral("-c"),
             QStringLiteral("import networkx, igraph\n"
                            "g = networkx.read_gml('m.gml', label=None)\n"
                            "print(g.nodes[2]['label'], g.nodes[2]['x'], g.nodes[2]['y'],\n"
                            "      g.edges[1, 2]['weight'])\n"
                            "h = igraph.Graph.Read_GML('m.gml')\n"
                            "v = h.vs[2]\n"
                            "print(v['label'], int(v['x']), int(v['y']), h.es[0]['weight'])\n")});
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()),
                 QStringLiteral(" 北山  100 50 12.5\nplain -32768 32767 12.5\n"));
    }

    // Where formats share an extension the content chooses; what no reader takes gets one
    // message naming the formats import reads and --format, and never GDAL's.
    void formatByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("GeoJSON stays GeoJSON")
            << "geo.json"
            << QByteArray(R"({"type": "FeatureCollection", "features": [{"type": "Feature",
                "properties": {}, "geometry": {"type": "LineString",
                "coordinates": [[0, 0], [1, 1]]}}]})")
            << 0 << "Imported 2 nodes";
        QTest::newRow("JSON that is no map")
            << "x.json" << QByteArray("{\"nodes\": 3}\n") << 2 << "it has no array \"nodes\"";
        QTest::newRow("broken JSON") << "x.json" << QByteArray("\n\nnot json") << 2
                                     << "line 3: this is not well-formed JSON";
        QTest::newRow("GML of the geography kind is GDAL's")
            << "geo.gml"
            << QByteArray("<?xml version=\"1.0\"?>\n<gml:FeatureCollection "
                          "xmlns:gml=\"http://www.opengis.net/gml\"/>\n")
            << 2 << "holds no line layer";
        QTest::newRow("GML of the graph kind after comments and other keys")
            << "g.gml" << QByteArray("# made by hand\nCreator \"me\"\ngraph [\n node [ id 1 ]\n]\n")
            << 0 << "Imported 1 node";
        QTest::newRow("a .gml of neither kind") << "x.gml" << QByteArray("nodes: 3\n") << 64
                                                << "cannot import \"x.gml\": name its format";
        QTest::newRow("an unknown extension")
            << "x.txt" << QByteArray("graph [ ]") << 64
            << "cannot import \"x.txt\": name its format with --format graphml, csv, gexf, "
               "node-link";
    }
    void formatByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.filePath(name), bytes));
        const ToolProcessRun run =
            RunToolProcess({QStringLiteral("import"), name, QStringLiteral("g.xy")}, dir.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.err + QString::fromUtf8(run.out)).contains(message), qPrintable(run.err));
        QVERIFY2(name.startsWith(QLatin1String("geo")) || !run.err.contains(QLatin1String("GDAL")),
                 qPrintable(run.err));
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("g.xy"))), exitCode == 0);
    }
};

QTEST_GUILESS_MAIN(TestGraphImports)
#include "test_graph_imports.moc"
