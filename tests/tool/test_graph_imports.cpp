// vectrana-tool import of the graph files that graph libraries and Graphviz write (made by them:
// tests/data/graphs/make_fixtures.py): each comes in with its nodes, lines, labels and weights,
// its positions keep their shape, and the shortest route is networkx's on the same graph. And
// which reader a file gets: by its extension, by its content where two formats share one.

#include "ToolProcess.h"

#include "model/DrawingFile.h"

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
