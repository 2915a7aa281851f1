// vectrana-tool import with positions as graph tools write them: layouts in -1..1 fitted with a
// note instead of rounded into a heap, trees with y downwards turned by --flip-y, and --layout.

#include "ToolProcess.h"

#include "model/DrawingFile.h"

#include <QPointF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{

// The file is closed when f goes out of scope, so its bytes are on disk before a caller starts the
// tool on it. An existing file is truncated, which lets rows write the same name again.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Nodes are numbered from 1 in the model but from 0 in the list, so entry i is node i + 1. A
// drawing that cannot be opened gives an empty list, which AllApart accepts; comparing the list's
// size first rules that out.
QList<QPoint> Positions(const QString& drawing)
{
    GraphModel m;
    DrawingRange range;
    QList<QPoint> points;
    if (!OpenDrawing(drawing, m, range))
        return points;
    for (int i = 1; i <= m.gNCount; ++i)
        points << QPoint(m.gNArray[size_t(i)].X, m.gNArray[size_t(i)].Y);
    return points;
}

// The set drops repeated points, so its size equals the list's only if no two nodes share a point:
// 0,0 then 1,1 then 0,0 leaves 2 of 3.
bool AllApart(const QList<QPoint>& points)
{
    std::set<std::pair<int, int>> seen;
    for (const QPoint& p : points)
        seen.emplace(p.x(), p.y());
    return seen.size() == size_t(points.size());
}

// A tree as a tree layout writes it, root at the top of a y that grows downwards: half steps
// across, so that rounding puts two leaves at one point.
const QByteArray kTreeDownwards =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
    "  <key id=\"v_x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
    "  <key id=\"v_y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n"
    "  <graph id=\"G\" edgedefault=\"undirected\">\n"
    "    <node id=\"n0\"><data key=\"v_x\">0</data><data key=\"v_y\">0</data></node>\n"
    "    <node id=\"n1\"><data key=\"v_x\">-1</data><data key=\"v_y\">1</data></node>\n"
    "    <node id=\"n2\"><data key=\"v_x\">1</data><data key=\"v_y\">1</data></node>\n"
    "    <node id=\"n3\"><data key=\"v_x\">-1.5</data><data key=\"v_y\">2</data></node>\n"
    "    <node id=\"n4\"><data key=\"v_x\">-0.5</data><data key=\"v_y\">2</data></node>\n"
    "    <node id=\"n5\"><data key=\"v_x\">0.5</data><data key=\"v_y\">2</data></node>\n"
    "    <node id=\"n6\"><data key=\"v_x\">1.5</data><data key=\"v_y\">2</data></node>\n"
    "    <edge source=\"n0\" target=\"n1\"/>\n"
    "    <edge source=\"n0\" target=\"n2\"/>\n"
    "    <edge source=\"n1\" target=\"n3\"/>\n"
    "    <edge source=\"n1\" target=\"n4\"/>\n"
    "    <edge source=\"n2\" target=\"n5\"/>\n"
    "    <edge source=\"n2\" target=\"n6\"/>\n"
    "  </graph>\n"
    "</graphml>\n";

// %1 is the file's name; %2 and %3 are the lowest and highest coordinate over both axes together.
// Successive arg calls fill the lowest marker left, so the name has to be given first.
const QString kFittedNote = QStringLiteral(
    "Note: \"%1\": the positions are not whole numbers, and rounding them would move or merge "
    "nodes: positions between %2 and %3 were fitted into 0,0,1000,700 (--fit names another "
    "window).\n");

} // namespace

// Runs the tool on files in one temporary directory that all tests and rows share, and checks the
// drawings, notes and exit codes that come out. Rows overwrite the files of earlier ones, so each
// test writes its own input before it imports. The names path.xy and b.xy must stay unused
// elsewhere, since two tests check that they were not created.
class TestImportPositions : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // For file access from the test itself, which does not run in dir. The tool is started in dir
    // and gets bare names, which is also how its messages quote them.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // Layouts networkx computes: fitted into the window with the same scale on both axes, so
    // the shape stays and no two nodes meet.
    void networkxLayoutsFitted_data()
    {
        QTest::addColumn<QString>("layout");
        // Each row is a Python expression that also assigns the graph to g, because the script
        // needs g afterwards to store the positions and write the file. The spring layout starts
        // from random positions, so it has a fixed seed.
        QTest::newRow("circular") << "nx.circular_layout(g := nx.cycle_graph(12))";
        QTest::newRow("spring") << "nx.spring_layout(g := nx.balanced_tree(2, 3), seed=3)";
    }
    // Python writes the layout to GraphML and prints the same numbers; the test works out the fit
    // from the printed ones and compares node by node. That pairing relies on the printed rows,
    // the file's nodes and the drawing's nodes having one order.
    void networkxLayoutsFitted()
    {
        QFETCH(QString, layout);
        // With directories given, findExecutable looks only there and not in PATH, so a python3
        // installed elsewhere is not picked up.
        const QString python = QStandardPaths::findExecutable(
            QStringLiteral("python3"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        // float() turns numpy's numbers into plain Python ones, whose repr is bare digits that
        // read back as exactly the same double.
        const QString script = QStringLiteral("import networkx as nx\n"
                                              "pos = %1\n"
                                              "for n, (x, y) in pos.items():\n"
                                              "    g.nodes[n]['x'] = float(x)\n"
                                              "    g.nodes[n]['y'] = float(y)\n"
                                              "    print(repr(float(x)), repr(float(y)))\n"
                                              "nx.write_graphml(g, 'layout.graphml')\n")
                                   .arg(layout);
        QProcess generate;
        generate.setProgram(python);
        generate.setArguments({QStringLiteral("-c"), script});
        // The script writes layout.graphml by a relative name, so it must run in the directory
        // where the tool will look for it.
        generate.setWorkingDirectory(dir.path());
        const ToolProcessRun made =
            python.isEmpty() ? ToolProcessRun() : FinishToolProcess(generate);
        // A package that cannot be imported ends Python with a nonzero code, which skips the row
        // instead of failing it.
        if (made.exitCode != 0)
            QSKIP("python3-networkx with python3-numpy is not installed");
        QList<QPointF> given;
        // The output ends in a newline, so the last piece of the split is empty; the check for two
        // fields drops it.
        for (const QByteArray& row : made.out.split('\n'))
            if (const QList<QByteArray> xy = row.split(' '); xy.size() == 2)
                given << QPointF(xy[0].toDouble(), xy[1].toDouble());

        const ToolProcessRun r = RunToolProcess({"import", "layout.graphml", "out.xy"}, dir.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("were fitted into 0,0,1000,700 (--fit names "
                                               "another window).\n")),
                 qPrintable(r.err));
        const QList<QPoint> placed = Positions(path("out.xy"));
        QCOMPARE(placed.size(), given.size());
        QVERIFY(AllApart(placed));
        // Starting from the infinities lets the first point set all four bounds.
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
        for (const QPointF& p : given) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        // The tighter axis decides. The circle spans 2 by 2, so the scale is min(500, 350) = 350:
        // it fills the height and takes x from 150 to 850.
        const double scale = std::min(1000 / (x1 - x0), 700 / (y1 - y0));
        for (qsizetype i = 0; i < given.size(); ++i) {
            // The middle of the layout's bounds goes to the middle of the window, 500,350. On the
            // circle, a point at 1,0 lands on 850,350.
            const double x = 500 + (given[i].x() - (x0 + x1) / 2) * scale;
            const double y = 350 + (given[i].y() - (y0 + y1) / 2) * scale;
            // A drawing holds whole numbers, so rounding may move a node by up to half a unit on
            // each axis; the extra 0.0001 allows for floating-point error in this calculation.
            QVERIFY2(std::abs(placed[i].x() - x) <= 0.5001 && std::abs(placed[i].y() - y) <= 0.5001,
                     qPrintable(QStringLiteral("node %1 at %2,%3, not near %4,%5")
                                    .arg(i + 1)
                                    .arg(placed[i].x())
                                    .arg(placed[i].y())
                                    .arg(x)
                                    .arg(y)));
        }
    }

    // The root of a tree whose y grows downwards comes out on top (the drawing's y grows
    // upwards) with --flip-y, fitted into the default window or the one named.
    void treeTurnedUpwards_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("rootOnTop");
        QTest::addColumn<QString>("note"); // the fitting's note; empty: none
        const QString fitted = kFittedNote.arg("tree.graphml");
        // The lowest coordinate, -1.5, is a leaf's x and the highest, 2, is the leaves' y. The row
        // with --flip-y expects the same pair, so the note quotes the file's values from before
        // the turn.
        QTest::newRow("as the file gives it") << QStringList() << false << fitted.arg(-1.5).arg(2);
        QTest::newRow("--flip-y") << QStringList{"--flip-y"} << true << fitted.arg(-1.5).arg(2);
        // Naming the window with --fit leaves no fitting note to expect.
        QTest::newRow("--flip-y with --fit")
            << QStringList{"--fit", "-300,-300,300,300", "--flip-y"} << true << QString();
    }
    // Only y may be turned: the root changes sides while the leaves keep their order from left to
    // right.
    void treeTurnedUpwards()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, rootOnTop);
        QFETCH(QString, note);
        QVERIFY(WriteFile(path("tree.graphml"), kTreeDownwards));
        const ToolProcessRun r =
            RunToolProcess(QStringList{"import", "tree.graphml", "tree.xy"} + options, dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QStringLiteral("Note: \"tree.graphml\", line 13: the graph is undirected: "
                                       "each edge became a line each way.\n"
                                       "Note: \"tree.graphml\", line 13: 6 edges have neither a "
                                       "weight nor a label that begins with a number (the first "
                                       "has no label): each is a line of length 0, where graph "
                                       "libraries count 1.\n") +
                            note);
        const QList<QPoint> placed = Positions(path("tree.xy"));
        QCOMPARE(placed.size(), 7);
        QVERIFY(AllApart(placed));
        // Entry 0 is the root n0, and it must lie strictly above, or strictly below, each of the
        // other six nodes.
        for (qsizetype i = 1; i < placed.size(); ++i)
            QVERIFY(rootOnTop ? placed[0].y() > placed[i].y() : placed[0].y() < placed[i].y());
        // Leaves in one row, in the file's order from left to right.
        QCOMPARE(placed[3].y(), placed[6].y());
        QVERIFY(placed[3].x() < placed[4].x() && placed[4].x() < placed[5].x() &&
                placed[5].x() < placed[6].x());
    }

    // --layout replaces the file's positions by each method, the same bytes every time.
    void layoutNamedTwiceSameBytes_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("sfdp") << "sfdp"
                              << "Graphviz sfdp (multilevel force-directed layout, seed 1)";
        QTest::newRow("fr") << "fr"
                            << "igraph Fruchterman-Reingold (force-directed layout, seed 1)";
        QTest::newRow("kk") << "kk"
                            << "igraph Kamada-Kawai (spring layout, seed 1)";
        QTest::newRow("drl") << "drl"
                             << "igraph DrL (distributed recursive layout, seed 1)";
    }
    // Two imports of one file must give identical drawings, and a third without --layout shows
    // that the method really moved the nodes.
    void layoutNamedTwiceSameBytes()
    {
        QFETCH(QString, method);
        QFETCH(QString, algorithm);
        QVERIFY(WriteFile(path("tree.graphml"), kTreeDownwards));
        const ToolProcessRun first =
            RunToolProcess({"import", "tree.graphml", "first.xy", "--layout", method}, dir.path());
        QCOMPARE(first.exitCode, 0);
        // The six undirected edges become a line each way, hence 12.
        QCOMPARE(first.out, QByteArray("Imported 7 nodes and 12 lines.\n"));
        // Only the end is compared, because the notes about the edges come before this one.
        QVERIFY2(first.err.endsWith(QStringLiteral("Note: \"tree.graphml\": --layout %1 replaced "
                                                   "the file's positions: every node was laid "
                                                   "out by %2 in 0,0,1000,700.\n")
                                        .arg(method, algorithm)),
                 qPrintable(first.err));
        // The name in capitals must select the same method, so this run checks both case and
        // repeatability.
        const ToolProcessRun second = RunToolProcess(
            {"import", "tree.graphml", "second.xy", "--layout", method.toUpper()}, dir.path());
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(ReadFileOrAbsent(path("second.xy")), ReadFileOrAbsent(path("first.xy")));
        QVERIFY(RunToolProcess({"import", "tree.graphml", "kept.xy"}, dir.path()).exitCode == 0);
        QVERIFY(Positions(path("first.xy")) != Positions(path("kept.xy")));
        QVERIFY(AllApart(Positions(path("first.xy"))));
    }

    // Kamada-Kawai cannot take a connected part of more than 5000 nodes: the analysis refuses,
    // naming the methods that can, and writes nothing.
    void kamadaKawaiRefusesLargeParts()
    {
        // A chain of 5000 edges, from "1 2" to "5000 5001", joins all 5001 nodes into one
        // connected part, a single node over the limit. Leaving out any edge would split it into
        // parts that are small enough.
        QByteArray net = "*Vertices 5001\n*Edges\n";
        for (int i = 1; i < 5001; ++i)
            net += QByteArray::number(i) + ' ' + QByteArray::number(i + 1) + '\n';
        QVERIFY(WriteFile(path("path.net"), net));
        const ToolProcessRun r =
            RunToolProcess({"import", "path.net", "path.xy", "--layout", "kk"}, dir.path());
        // A refused analysis exits with 1, unlike the 64 for wrong arguments that usage() expects.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral(
                     "Cannot import \"path.net\": igraph Kamada-Kawai lays out connected parts "
                     "of at most 5000 nodes (it keeps a distance for every pair of them), and "
                     "this graph has one of 5001: fr, drl and sfdp take any size.\n")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(path("path.xy")));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");
        QTest::newRow("unknown layout")
            << QStringList{"import", "a.graphml", "b.xy", "--layout", "spring"}
            << "--layout takes the name of a layout: sfdp, fr, kk, drl";
        // As the last argument, --layout has no value to take, and the message is about its place
        // rather than about an unknown layout.
        QTest::newRow("layout without a name")
            << QStringList{"import", "a.graphml", "b.xy", "--layout"}
            << "import does not take --layout here";
        // The option is a plain switch, so "yes" counts as a third file name and the message is
        // the one about the input and the drawing.
        QTest::newRow("flip-y takes no value")
            << QStringList{"import", "a.graphml", "b.xy", "--flip-y", "yes"}
            << "import takes an input file and the drawing to write";
    }
    // No test creates a.graphml, yet the expected error is about the arguments: they have to be
    // checked before the input is opened.
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        const ToolProcessRun r = RunToolProcess(args, dir.path());
        QCOMPARE(r.exitCode, 64);
        QVERIFY2(r.err.startsWith(QStringLiteral("vectrana-tool: ") + why +
                                  QStringLiteral("\nusage: vectrana-tool import IN OUT.xy")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(path("b.xy")));
    }
};

// The guiless main sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestImportPositions)
#include "test_import_positions.moc"
