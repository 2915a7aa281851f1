// The graph check and shortest-path commands through scripted prompts, a fake shell and a
// recording canvas.

#include "RecordingCanvas.h"
#include "analysis/MatrixFile.h"
#include "commands/AnalysisCommands.h"
#include "support/FakePrompts.h"
#include "support/ModelBuilder.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace
{

// One workspace with its fakes and a temporary folder. The declaration order matters: ws is built
// from dir, canvas, prompts and shell, so they must be constructed before it and destroyed after
// it.
struct Bench {
    QTemporaryDir dir;
    RecordingCanvas canvas;
    FakePrompts prompts;
    FakeShell shell;
    Workspace ws{canvas, prompts, shell, dir.path()};

    // Gives the drawing a path, from which mnuCal derives the matrix file name, and a view at
    // scale 1. The shortest-path item starts disabled, so a test that finds it enabled knows that
    // a check passed.
    Bench()
    {
        ws.document.gCurFile = dir.filePath(QStringLiteral("net.xy"));
        ws.view = ViewState{0, 400, 0, 300, 1.0};
        shell.menus[MenuItem::CalDis] = false;
    }
    QString matrixPath() const { return dir.filePath(QStringLiteral("net.mat")); }
    // The marker keeps a file that was never written apart from an empty one, which is the correct
    // matrix of an empty drawing.
    QByteArray matrixBytes() const
    {
        QFile f(matrixPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    bool calDis() const { return shell.menus.value(MenuItem::CalDis); }
    // A chain of nodes A, B, C, ... at distinct places.
    void nodes(const QStringList& labels)
    {
        // Four labels give (20,50), (60,80), (100,110) and (140,50). The places must differ, since
        // segments() recognises a node by its pixel alone.
        for (int i = 0; i < labels.size(); ++i)
            AddTestNode(ws.model, int16_t(20 + 40 * i), int16_t(50 + 30 * (i % 3)), labels[i]);
    }
    // from and to are node numbers counted from 1 in the order nodes() added them. The label
    // doubles as the length of the line, which runs one way, from the first node to the second.
    void line(int from, int to, const QString& label)
    {
        AddTestLine(ws.model, int16_t(from), int16_t(to), label);
    }
    std::pair<int64_t, int64_t> pixel(int index) const
    {
        // Reads the live nodes held by the analysis, not the model, so mnuCal must have run before
        // this gives a meaningful place. The index counts from 1.
        const NodeRecord& n = ws.analysis.gNLiveArray[index];
        int64_t x, y;
        xyW2S(ws.view, n.X, n.Y, x, y);
        return {x, y};
    }
    // The drawn segments as pairs of node indices, found by their end pixels.
    std::vector<std::pair<int, int>> segments() const
    {
        // Strokes stay in drawing order and keep their direction. A route is drawn from its end
        // back to its start, so A to B by way of C reads {2,3}, {3,1}.
        std::vector<std::pair<int, int>> out;
        const auto indexAt = [&](int64_t x, int64_t y) {
            for (int i = 1; i <= ws.analysis.gNLiveCount; ++i)
                if (pixel(i) == std::make_pair(x, y))
                    return i;
            // Index 0 is no node, so a stroke that ends anywhere else cannot match an expected
            // segment.
            return 0;
        };
        for (const auto& s : canvas.strokes)
            out.push_back({indexAt(s.x1, s.y1), indexAt(s.x2, s.y2)});
        return out;
    }
};

using Segments = std::vector<std::pair<int, int>>;

} // namespace

class TestAnalysisCommands : public QObject
{
    Q_OBJECT
private slots:
    // A drawing without nodes has nothing isolated or repeated, so the check passes: it writes a
    // file of zero bytes and enables the shortest path.
    void emptyDrawingPasses()
    {
        Bench b;
        mnuCal(b.ws);
        QVERIFY(b.prompts.messages.isEmpty());
        QCOMPARE(b.shell.status.value(2), QStringLiteral("Lines:0 Nodes: 0"));
        QCOMPARE(b.matrixBytes(), QByteArray());
        QVERIFY(b.calDis());
    }

    void isolatedNodes_data()
    {
        QTest::addColumn<bool>("withDeletedLine");
        QTest::newRow("no line at all") << false;
        QTest::newRow("only a deleted line") << true;
    }
    void isolatedNodes()
    {
        QFETCH(bool, withDeletedLine);
        Bench b;
        b.nodes({"A", "B"});
        // The last argument marks the line as deleted. Such a line joins nothing, so both nodes
        // still count as isolated.
        if (withDeletedLine)
            AddTestLine(b.ws.model, 1, 2, "5", true);
        // The second run shows that a refusal leaves nothing behind that would let the next check
        // pass or keep it silent.
        for (int run = 0; run < 2; ++run) {
            mnuCal(b.ws);
            QCOMPARE(b.prompts.messages.size(), run + 1);
            QCOMPARE(b.prompts.messages.last(), (ShownMessage{"There have some Isolated Node ",
                                                              MessageIcon::Critical, QString()}));
        }
        // The isolated-node test comes before the counts are shown, so a refusal here writes no
        // status at all.
        QCOMPARE(b.shell.statusWrites, 0);
        QVERIFY(!b.calDis());
        QCOMPARE(b.matrixBytes(), QByteArray("<absent>"));
    }

    // Labels are compared with the spaces around them removed and with case kept. Only spaces are
    // removed, so a trailing tab makes a different label, and two empty labels count as equal.
    void repeatedLabels_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("both empty") << QStringList{"", ""} << true;
        QTest::newRow("padded") << QStringList{"A", "  A "} << true;
        QTest::newRow("case differs") << QStringList{"A", "a"} << false;
        QTest::newRow("tab is not a space") << QStringList{"A", "A\t"} << false;
        QTest::newRow("one empty") << QStringList{"", "B"} << false;
    }
    void repeatedLabels()
    {
        QFETCH(QStringList, labels);
        QFETCH(bool, repeat);
        Bench b;
        b.nodes(labels);
        // Joins both nodes, since otherwise the isolated-node test would stop the check before
        // labels are compared.
        b.line(1, 2, "1");
        mnuCal(b.ws);
        // The counts appear even when a label repeats: they are written after the isolated-node
        // test and before the label test.
        QCOMPARE(b.shell.status.value(2), QStringLiteral("Lines:1 Nodes: 2"));
        QCOMPARE(b.calDis(), !repeat);
        if (repeat) {
            QCOMPARE(b.prompts.messages,
                     (QList<ShownMessage>{{"repeat", MessageIcon::None, QString()}}));
            QCOMPARE(b.matrixBytes(), QByteArray("<absent>"));
        } else {
            QVERIFY(b.prompts.messages.isEmpty());
        }
    }

    // Row i, column j holds the length of the line from node i to node j, 0 on the diagonal and
    // 1E+09 where there is no line. Each number has a place for its sign in front and a space
    // behind, so -3 fills the place that is blank before 5.
    void matrixFile_data()
    {
        QTest::addColumn<QStringList>("lines"); // "from to label", lines deleted with a leading "-"
        QTest::addColumn<QByteArray>("expected");
        // The loop on node 3 leaves the diagonal at 0, yet it is needed: without it C would have
        // no line and the check would stop.
        QTest::newRow("three nodes, one line of 5 and a loop")
            << QStringList{"1 2 5", "3 3 7"}
            << QByteArray(" 0  5  1E+09 \r\n 1E+09  0  1E+09 \r\n 1E+09  1E+09  0 \r\n");
        // The second line from 1 to 2 does not replace the 7 of the first. The 4 from 2 to 1 goes
        // into a cell of its own.
        QTest::newRow("first line wins, directions independent")
            << QStringList{"1 2 7", "1 2 3", "2 1 4", "3 1 1"}
            << QByteArray(" 0  7  1E+09 \r\n 4  0  1E+09 \r\n 1  1E+09  0 \r\n");
        // With the 7 deleted, the line of 3 is the first one left for that cell.
        QTest::newRow("deleted line does not count")
            << QStringList{"-1 2 7", "1 2 3", "3 1 1"}
            << QByteArray(" 0  3  1E+09 \r\n 1E+09  0  1E+09 \r\n 1  1E+09  0 \r\n");
        // A label counts up to where its number ends: 12/ab is 12 and 2.5km is 2.5. Text without a
        // number and an empty label give 0, a line of no length rather than a missing one.
        // 1234567.8 is written with seven digits, as 1234568.
        QTest::newRow("leading numbers of labels")
            << QStringList{"1 2 12/ab", "2 3 2.5km", "3 1 letters",
                           "2 1 -3",    "1 3 ",      "3 2 1234567.8"}
            << QByteArray(" 0  12  0 \r\n-3  0  2.5 \r\n 0  1234568  0 \r\n");
    }
    void matrixFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, expected);
        Bench b;
        b.nodes({"A", "B", "C"});
        for (const QString& text : lines) {
            // The label is everything after the second space, joined again, so "1 3 " yields an
            // empty label. The minus sign only marks deletion, which is why the node number is
            // taken without it.
            const QStringList f = text.split(' ');
            const bool deleted = f[0].startsWith('-');
            AddTestLine(b.ws.model, int16_t(qAbs(f[0].toInt())), int16_t(f[1].toInt()),
                        f.mid(2).join(' '), deleted);
        }
        QFile old(b.matrixPath()); // an existing file is replaced
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents that are longer than the new ones, and more\r\n");
        old.close();
        mnuCal(b.ws);
        QVERIFY(b.prompts.messages.isEmpty());
        QCOMPARE(b.matrixBytes(), expected);
    }

    // The last two characters are replaced by mat, whatever they are. net.xy becomes net.mat, but
    // net.abc keeps its a and becomes net.amat, and a one-letter name is replaced entirely.
    void matrixFileName()
    {
        QCOMPARE(MatrixFileName(QStringLiteral("/a/b/net.xy")), QStringLiteral("/a/b/net.mat"));
        QCOMPARE(MatrixFileName(QStringLiteral("net.abc")), QStringLiteral("net.amat"));
        QCOMPARE(MatrixFileName(QStringLiteral("x")), QStringLiteral("mat"));
    }

    void unwritableMatrixFileIsReported()
    {
        Bench b;
        b.nodes({"A", "B"});
        b.line(1, 2, "1");
        // The folder does not exist, so the check gets past the graph tests and fails only on
        // writing the file.
        b.ws.document.gCurFile = b.dir.filePath(QStringLiteral("missing/net.xy"));
        mnuCal(b.ws);
        QCOMPARE(b.prompts.messages.size(), 1);
        QCOMPARE(b.prompts.messages[0].icon, MessageIcon::Critical);
        QVERIFY2(
            b.prompts.messages[0].text.contains(b.dir.filePath(QStringLiteral("missing/net.mat"))),
            qPrintable(b.prompts.messages[0].text));
        QVERIFY(!b.calDis());
        // The shortest path does not run on a check that did not pass.
        mnuCalDis(b.ws);
        QCOMPARE(b.prompts.shortPathShowings, 0);
    }

    // Cancel before the first row, part-way and after the last row: the old matrix file stays
    // byte for byte, no new file is left beside it, and the check has not passed.
    void cancelledMatrixFile_data()
    {
        // The number of rows written when Cancel is pressed. Four nodes make four rows, so 0 comes
        // before any output and 4 when only the replacement of the old file remains.
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("before the first row") << 0;
        QTest::newRow("part-way") << 2;
        QTest::newRow("after the last row") << 4;
    }
    void cancelledMatrixFile()
    {
        QFETCH(int, cancelAt);
        Bench b;
        b.nodes({"A", "B", "C", "D"});
        b.line(1, 2, "5");
        b.line(2, 3, "6");
        b.line(3, 4, "7");
        mnuCal(b.ws);
        QVERIFY(b.calDis());
        const QByteArray old = b.matrixBytes();
        QCOMPARE(b.prompts.longWorkLabels,
                 QStringList{QStringLiteral("Writing the matrix file \"%1\"\n0 of 4 rows written")
                                 .arg(b.matrixPath())});
        // Hidden files are listed too, so a temporary file left beside the matrix would show up.
        const QStringList entries = QDir(b.dir.path()).entryList(QDir::Files | QDir::Hidden);

        // Changes the length from A to B from 5 to 9. Without a change the new matrix would equal
        // the old one, and the comparison below could not tell whether the file had been replaced.
        b.ws.model.gLArray[1].Label = QStringLiteral("9");
        // Scripts a single press, which the next run uses up. The run at the end of the test
        // therefore completes without resetting it.
        b.prompts.cancelAt = {cancelAt};
        mnuCal(b.ws);
        QCOMPARE(b.prompts.cancelPresses, 1);
        QVERIFY(b.prompts.messages.isEmpty());
        QCOMPARE(b.matrixBytes(), old);
        QCOMPARE(QDir(b.dir.path()).entryList(QDir::Files | QDir::Hidden), entries);
        QVERIFY(!b.calDis());
        // The earlier pass does not carry over: the cancelled run must also withdraw the analysis,
        // or the shortest path could work on data no finished check stands for.
        QVERIFY(!b.ws.analysis.snapshotComplete);
        mnuCalDis(b.ws);
        QCOMPARE(b.prompts.shortPathShowings, 0);

        // The next check that runs through writes the new matrix.
        mnuCal(b.ws);
        QVERIFY(b.calDis());
        QVERIFY(b.matrixBytes().startsWith(" 0  9  1E+09"));
    }

    // A failed check takes back the permission an earlier one gave, while the matrix file keeps
    // the contents of the last check that passed.
    void stoppedCheckDisablesShortPath()
    {
        Bench b;
        b.nodes({"A", "B"});
        b.line(1, 2, "1");
        mnuCal(b.ws);
        QVERIFY(b.calDis());
        const QByteArray passed = b.matrixBytes();
        AddTestNode(b.ws.model, 300, 200, "C"); // now isolated
        mnuCal(b.ws);
        QVERIFY(!b.calDis());
        QCOMPARE(b.matrixBytes(), passed);
        // Called directly, past the disabled menu item: the command itself must refuse before it
        // shows its dialog.
        mnuCalDis(b.ws);
        QCOMPARE(b.prompts.shortPathShowings, 0);
        // Connected again, the next check sees the edit.
        b.line(2, 3, "2");
        mnuCal(b.ws);
        QVERIFY(b.calDis());
        QCOMPARE(b.shell.status.value(2), QStringLiteral("Lines:2 Nodes: 3"));
    }

    // The status shows the length rounded to two decimals, with the point kept for whole numbers,
    // as in "7.". In each row all four nodes need a line, even one that is off the route, or
    // mnuCal would refuse the drawing.
    void shortestRoutes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Segments>("segments");
        const QStringList square{"1 2 1", "1 3 1", "2 4 1", "3 4 1"};
        // The entry is matched without its spaces. A route of no steps is still drawn, as one
        // stroke from the node to itself.
        QTest::newRow("start is end") << square << "B"
                                      << " B "
                                      << "Short Path:0." << Segments{{2, 2}};
        QTest::newRow("direct line") << QStringList{"1 2 7", "2 3 1", "1 3 1", "3 4 1"} << "A"
                                     << "B"
                                     << "Short Path:7." << Segments{{2, 1}};
        // By way of C the length is 3 + 4 = 7, less than the direct 10. The line from B to D only
        // keeps D from being isolated.
        QTest::newRow("shorter detour") << QStringList{"1 2 10", "1 3 3", "3 2 4", "2 4 1"} << "A"
                                        << "B"
                                        << "Short Path:7." << Segments{{2, 3}, {3, 1}};
        // Both routes are 2 long. B gives D its distance first, and the equal one through C does
        // not replace it.
        QTest::newRow("equal routes keep the first") << square << "A"
                                                     << "D"
                                                     << "Short Path:2." << Segments{{4, 2}, {2, 1}};
        // C (2.5) is settled before B (2.75) whatever their indices: D keeps C.
        QTest::newRow("smaller distance settled first")
            << QStringList{"1 2 2.75", "1 3 2.5", "2 4 0.25", "3 4 0.5"} << "A"
            << "D"
            << "Short Path:3." << Segments{{4, 3}, {3, 1}};
        // The x counts as 0, so A, B, D has length 0 and beats the 0.001 by way of C. That small
        // difference decides the route although two decimals would not show it.
        QTest::newRow("zero lengths") << QStringList{"1 2 x", "2 4 0", "1 3 0.001", "3 4"} << "A"
                                      << "D"
                                      << "Short Path:0." << Segments{{4, 2}, {2, 1}};
        QTest::newRow("rounded length") << QStringList{"1 2 3.456", "2 3 1", "3 4 1"} << "A"
                                        << "B"
                                        << "Short Path:3.46" << Segments{{2, 1}};
        // A to C to B gives 2 - 4 = -2, below the direct 5. Negative lengths are accepted as long
        // as no cycle has a negative sum.
        QTest::newRow("negative length taken")
            << QStringList{"1 2 5", "1 3 2", "3 2 -4", "2 4 1"} << "A"
            << "B"
            << "Short Path:-2." << Segments{{2, 3}, {3, 1}};
    }
    void shortestRoutes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, status);
        QFETCH(Segments, segments);
        Bench b;
        b.nodes({"A", "B", "C", "D"});
        for (const QString& text : lines) {
            const QStringList f = text.split(' ');
            b.line(f[0].toInt(), f[1].toInt(), f.mid(2).join(' '));
        }
        mnuCal(b.ws);
        QVERIFY(b.calDis());
        b.canvas.SetDrawStyle(3); // whatever the canvas holds, the route is solid and copied
        b.canvas.SetMode(DrawMode::XorPen);
        // One showing of the dialog with one OK press. It must be queued before the command runs,
        // because the command takes its answers from the script.
        b.prompts.shortPathDialogs.push_back({{start, end}});
        mnuCalDis(b.ws);
        QVERIFY(b.prompts.messages.isEmpty());
        QCOMPARE(b.shell.status.value(2), status);
        QCOMPARE(b.segments(), segments);
        for (const auto& s : b.canvas.strokes) {
            QCOMPARE(s.color, kGreen);
            QCOMPARE(s.width, 2);
            QCOMPARE(s.style, int16_t(0));
            QCOMPARE(int(s.mode), int(DrawMode::CopyPen));
        }
        // Style and mode return to what the test had set, whereas the colour stays green and the
        // width ends at 1. Code that draws after this command must set its own colour.
        QCOMPARE(b.canvas.DrawWidth(), 1);
        QCOMPARE(b.canvas.ForeColor(), kGreen);
        QCOMPARE(b.canvas.DrawStyle(), int16_t(3));
        QCOMPARE(int(b.canvas.Mode()), int(DrawMode::XorPen));
        // A second run draws the same route again.
        b.prompts.shortPathDialogs.push_back({{start, end}});
        mnuCalDis(b.ws);
        // The recorder is not cleared between the runs, so the same route drawn again doubles the
        // count.
        QCOMPARE(b.canvas.strokes.size(), 2 * segments.size());
    }

    // The messages say, in order, that the start node does not exist, that the end node does not
    // exist, and that there is no shortest path between the two. The third field of each is the
    // expected title.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<FakePrompts::Presses>("presses");
        QTest::addColumn<QList<ShownMessage>>("messages");
        const ShownMessage noStart{"起始结点不存在！", MessageIcon::Critical, "XXX"};
        const ShownMessage noEnd{"终止结点不存在！", MessageIcon::Critical, "XXX"};
        const ShownMessage noRoute{"二结点之间没有最短路径！", MessageIcon::Critical, "??"};
        // A, B and C form a ring and D only leads into it. D is therefore not isolated, yet
        // nothing can reach it.
        const QStringList ring{"1 2 1", "2 3 1", "3 1 1", "4 1 1"};
        QTest::newRow("cancel at once") << ring << FakePrompts::Presses{} << QList<ShownMessage>{};
        QTest::newRow("other case, then cancel")
            << ring << FakePrompts::Presses{{"a", "B"}} << QList<ShownMessage>{noStart};
        // The start is looked up first, so two unknown names still give one message.
        QTest::newRow("neither found")
            << ring << FakePrompts::Presses{{"X", "Y"}} << QList<ShownMessage>{noStart};
        QTest::newRow("end missing")
            << ring << FakePrompts::Presses{{"A", "Y"}} << QList<ShownMessage>{noEnd};
        QTest::newRow("one-way line")
            << QStringList{"2 1 1", "3 4 1"} << FakePrompts::Presses{{"A", "B"}}
            << QList<ShownMessage>{noRoute};
        QTest::newRow("unreachable")
            << ring << FakePrompts::Presses{{"A", "D"}} << QList<ShownMessage>{noRoute};
        // A negative cycle makes the minimum undefined; a missing line never carries a route.
        QTest::newRow("negative cycle")
            << QStringList{"1 2 1", "2 3 -5", "3 2 1", "2 4 1"} << FakePrompts::Presses{{"A", "D"}}
            << QList<ShownMessage>{noRoute};
        // If the missing line from B to D were added up as 1e9, -5 + 1e9 would fall below 1e9 and
        // pass for a route.
        QTest::newRow("negative length beside a missing line")
            << QStringList{"1 2 -5", "3 4 1"} << FakePrompts::Presses{{"A", "D"}}
            << QList<ShownMessage>{noRoute};
        // The two lines sum to 1.2e9, above the 1e9 that stands for no line, so the pair counts as
        // unconnected although lines join it.
        QTest::newRow("length of 1e9 or more")
            << QStringList{"1 2 6e8", "2 4 6e8", "3 1 1"} << FakePrompts::Presses{{"A", "D"}}
            << QList<ShownMessage>{noRoute};
    }
    void refusals()
    {
        QFETCH(QStringList, lines);
        QFETCH(FakePrompts::Presses, presses);
        QFETCH(QList<ShownMessage>, messages);
        Bench b;
        b.nodes({"A", "B", "C", "D"});
        for (const QString& text : lines) {
            const QStringList f = text.split(' ');
            b.line(f[0].toInt(), f[1].toInt(), f.mid(2).join(' '));
        }
        mnuCal(b.ws);
        QVERIFY(b.calDis());
        // A marker in the status field: a refusal draws nothing and leaves the previous text in
        // place.
        b.shell.status[2] = QStringLiteral("before");
        b.prompts.shortPathDialogs.push_back(presses);
        mnuCalDis(b.ws);
        QCOMPARE(b.prompts.messages, messages);
        QVERIFY(b.canvas.strokes.empty());
        QCOMPARE(b.shell.status.value(2), QStringLiteral("before"));
    }

    // The lines by way of B and C sum to 15 against 50 for the direct one, so three segments turn
    // green. The scene is drawn first to have a picture to compare with.
    void routePixelsAreGreenUntilRedraw()
    {
        Bench b;
        b.nodes({"A", "B", "C", "D"});
        b.line(1, 2, "5");
        b.line(2, 3, "5");
        b.line(3, 4, "5");
        b.line(1, 4, "50");
        b.ws.range = DrawingRange{0, 0, 200, 150};
        Scene scene = b.ws.sceneRefs();
        setPara(scene, b.ws.range);
        // A deep copy, so what is drawn on the canvas later cannot show in it.
        const QImage before = b.canvas.image().copy();
        mnuCal(b.ws);
        b.prompts.shortPathDialogs.push_back({{"A", "D"}});
        mnuCalDis(b.ws);
        const QImage& after = b.canvas.image();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    // The mask drops the alpha byte and compares the colour alone.
                    QCOMPARE(after.pixel(x, y) & 0xFFFFFF, QColor(0, 255, 0).rgb() & 0xFFFFFF);
                }
        QVERIFY(changed > 50);
        // The middle of the segment from C to D is on the route.
        const auto [cx, cy] = b.pixel(3);
        const auto [dx, dy] = b.pixel(4);
        QCOMPARE(QColor(after.pixel(int((cx + dx) / 2), int((cy + dy) / 2))), QColor(0, 255, 0));
        // The route is not stored in the drawing, so a redraw from the model restores the earlier
        // picture exactly.
        RedrawView(scene);
        QVERIFY(b.canvas.image() == before);
    }

    // The first press names an unknown start and gives one message. The second uses the same
    // showing: "  A" finds " A " because both lose their spaces, and blanks find the node with the
    // empty label.
    void failedOkThenFound()
    {
        Bench b;
        b.nodes({" A ", "", "C"});
        b.line(1, 2, "4");
        b.line(2, 3, "1");
        mnuCal(b.ws);
        // Blank names the unlabelled node; the dialog stays open after the failed press.
        b.prompts.shortPathDialogs.push_back({{"Q", ""}, {"  A", "   "}});
        mnuCalDis(b.ws);
        QCOMPARE(b.prompts.messages.size(), 1);
        QCOMPARE(b.shell.status.value(2), QStringLiteral("Short Path:4."));
        QCOMPARE(b.segments(), (Segments{{2, 1}}));
    }
};

QTEST_MAIN(TestAnalysisCommands)
#include "test_analysis_commands.moc"
