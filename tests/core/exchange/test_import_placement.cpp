// Where imported nodes go: positions kept exactly when whole, fitted when rounding would spoil
// them, turned upwards on request, and laid out when the file gives none or a layout is asked for.
// The drawings are built as a reader leaves them, so that no reader is needed.
#include "support/ExchangeFixture.h"

#include "exchange/ExchangeFields.h"
#include "exchange/ExportImport.h"
#include "exchange/ImportedDrawing.h"
#include "model/FileMessages.h"

#include <QPointF>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <map>
#include <set>

namespace
{

// A numbered drawing of nodes 1..n at these positions (NaN: the file gave none) and lines
// between node numbers.
ImportedDrawing Drawing(const QList<QPointF>& positions, const QList<QPoint>& lines = {})
{
    ImportedDrawing d;
    d.nodesFile = d.linesFile = QStringLiteral("g.graphml");
    d.numbered = true;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        ImportedNode n;
        n.number = int32_t(i + 1);
        n.positioned = !std::isnan(positions[i].x());
        n.x = n.positioned ? positions[i].x() : 0;
        n.y = n.positioned ? positions[i].y() : 0;
        n.line = i + 3;
        d.nodes.push_back(n);
        d.nodeRecords.push_back(DefaultNode());
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ImportedLine l;
        l.fromNumber = lines[i].x();
        l.toNumber = lines[i].y();
        l.line = positions.size() + 3 + i;
        d.lines.push_back(l);
        d.lineRecords.push_back(DefaultLine());
    }
    return d;
}

QList<QPoint> Grid(const GraphModel& m)
{
    QList<QPoint> points;
    for (int i = 1; i <= m.gNCount; ++i)
        points << QPoint(m.gNArray[size_t(i)].X, m.gNArray[size_t(i)].Y);
    return points;
}

const QPointF kNone(qQNaN(), qQNaN());

QList<QPointF> Unpositioned(int n) { return QList<QPointF>(n, kNone); }

QList<QPoint> Path(int n)
{
    QList<QPoint> lines;
    for (int i = 1; i < n; ++i)
        lines << QPoint(i, i + 1);
    return lines;
}

bool Inside(const QPoint& p, const FitWindow& w)
{
    return p.x() >= w.xmin && p.x() <= w.xmax && p.y() >= w.ymin && p.y() <= w.ymax;
}

qsizetype Distinct(const QList<QPoint>& points)
{
    std::set<std::pair<int, int>> seen;
    for (const QPoint& p : points)
        seen.emplace(p.x(), p.y());
    return qsizetype(seen.size());
}

// A format of a nodes table and a lines table whose lines table alone is read as an edge list
// of numbered nodes without positions, one "from,to" pair per line.
class FakePair final : public ByteFormat
{
public:
    explicit FakePair(bool edgeLists)
        : ByteFormat({"pair", "Pair", {"pair", nullptr}, Reads}), edgeLists_(edgeLists)
    {
    }
    QStringList files(const QString& path) const override
    {
        return {path + ".nodes", path + ".lines"};
    }

protected:
    Result parse(std::span<const QByteArray>, const QStringList& files, ImportedDrawing&,
                 ImportNotes&) const override
    {
        return ImportRefusal(files[0], 0, QStringLiteral("the pair reader ran"));
    }
    bool readsLinesAlone() const override { return edgeLists_; }
    Result parseLinesAlone(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                           ImportNotes&) const override
    {
        QList<QPoint> lines;
        int highest = 0;
        for (const QByteArray& row : bytes.split('\n')) {
            const QList<QByteArray> ends = row.split(',');
            if (ends.size() == 2) {
                lines << QPoint(ends[0].toInt(), ends[1].toInt());
                highest = std::max({highest, lines.back().x(), lines.back().y()});
            }
        }
        drawing = Drawing(Unpositioned(highest), lines);
        drawing.nodesFile = drawing.linesFile = file;
        return {};
    }

private:
    bool edgeLists_;
};
const FakePair kFakePair(true);
const FakePair kFakePairWithoutEdgeLists(false);

} // namespace

class TestImportPlacement : public QObject
{
    Q_OBJECT

private slots:
    // Whole numbers stay as they are; fractions are rounded unless rounding would move a node
    // by more than 1% of the drawing's larger side or merge two nodes, and then fitted into
    // 0,0,1000,700 with a note.
    void fittingRule_data()
    {
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<bool>("flipY");
        QTest::addColumn<QList<QPoint>>("placed");
        QTest::addColumn<bool>("fitted");

        QTest::newRow("whole numbers kept, the range's ends too")
            << QList<QPointF>{{0, 0}, {100, 50}, {-32768, 32767}, {32767, -32768}} << false
            << QList<QPoint>{{0, 0}, {100, 50}, {-32768, 32767}, {32767, -32768}} << false;
        QTest::newRow("fractions that rounding spoils nothing of")
            << QList<QPointF>{{116.4, 39.5}, {117.2, 39.1}, {1, 2}} << false
            << QList<QPoint>{{116, 40}, {117, 39}, {1, 2}} << false;
        QTest::newRow("one node at a fraction")
            << QList<QPointF>{{10.5, 20.5}} << false << QList<QPoint>{{10, 20}} << false;
        QTest::newRow("one point twice is no merge")
            << QList<QPointF>{{0.5, 0.5}, {0.5, 0.5}, {100, 100}} << false
            << QList<QPoint>{{0, 0}, {0, 0}, {100, 100}} << false;
        // A square of side 2 fills the height: 350 units to 1, centred across.
        QTest::newRow("a layout in -1..1")
            << QList<QPointF>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0.5, 0}} << false
            << QList<QPoint>{{150, 0}, {850, 0}, {850, 700}, {150, 700}, {675, 350}} << true;
        // Moves of 0.4 are below 1% of 50, but two nodes would meet at (20, 10).
        QTest::newRow("two nodes that rounding would merge")
            << QList<QPointF>{{0, 0}, {50, 0}, {20.4, 10}, {20.2, 10}} << false
            << QList<QPoint>{{0, 250}, {1000, 250}, {408, 450}, {404, 450}} << true;
        QTest::newRow("y downwards, whole, turned in place")
            << QList<QPointF>{{0, 0}, {0, 10}, {5, 20}} << true
            << QList<QPoint>{{0, 20}, {0, 10}, {5, 0}} << false;
        QTest::newRow("y downwards, then fitted") << QList<QPointF>{{-0.5, -1}, {0.5, 1}} << true
                                                  << QList<QPoint>{{325, 700}, {675, 0}} << true;
    }
    void fittingRule()
    {
        QFETCH(QList<QPointF>, positions);
        QFETCH(bool, flipY);
        QFETCH(QList<QPoint>, placed);
        QFETCH(bool, fitted);
        GraphModel model;
        ImportNotes notes;
        ImportPlacement placement;
        placement.flipY = flipY;
        const Result r = BuildDrawing(Drawing(positions), placement, model, notes);
        QVERIFY2(r, qPrintable(r.message));
        QCOMPARE(Grid(model), placed);
        if (!fitted) {
            QCOMPARE(notes.lines(), QStringList());
            return;
        }
        QCOMPARE(notes.lines().size(), 1);
        QVERIFY2(notes.lines()[0].startsWith(
                     QStringLiteral("Note: \"g.graphml\": the positions are not whole numbers, "
                                    "and rounding them would move or merge nodes: positions "
                                    "between ")) &&
                     notes.lines()[0].endsWith(QStringLiteral(
                         " were fitted into 0,0,1000,700 (--fit names another window).")),
                 qPrintable(notes.lines()[0]));
    }

    // A window named is the window used; no note, as the user asked for it.
    void fitNamedTakesPrecedence()
    {
        GraphModel model;
        ImportNotes notes;
        ImportPlacement placement;
        placement.fit = FitWindow{0, 0, 100, 100};
        placement.flipY = true;
        QVERIFY(BuildDrawing(Drawing({{0, 0.5}, {1, 2.5}}), placement, model, notes));
        QCOMPARE(Grid(model), (QList<QPoint>{{25, 100}, {75, 0}}));
        QVERIFY(notes.isEmpty());
    }

    // A refused position is quoted as the file gives it, and as turned upwards when it is.
    void refusalQuotesTheFilesPosition()
    {
        GraphModel model;
        ImportNotes notes;
        ImportPlacement placement;
        placement.flipY = true;
        const Result r = BuildDrawing(Drawing({{0, -40000}, {0, 0}}), placement, model, notes);
        QVERIFY(!r);
        QCOMPARE(
            r.message,
            QStringLiteral("Cannot import \"g.graphml\": line 4: the position (0, 0) of node "
                           "\"2\", turned upwards to (0, -40000), does not fit the drawing's "
                           "range of -32768 to 32767 (--fit scales positions into a window)."));
    }

    // Without positions: every node inside the window, apart from every other, the same each
    // time, and a note that says by what.
    void layoutWithoutPositions_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QList<QPoint>>("lines");
        QTest::addColumn<QList<int>>("fit"); // the window named; empty: none
        QTest::newRow("a path") << 12 << Path(12) << QList<int>();
        QTest::newRow("no lines") << 5 << QList<QPoint>{} << QList<int>();
        QTest::newRow("loops and a line each way, in a window named")
            << 4 << QList<QPoint>{{1, 1}, {1, 2}, {2, 1}, {3, 4}}
            << QList<int>{-500, -200, 500, 200};
        QTest::newRow("one node") << 1 << QList<QPoint>{} << QList<int>();
    }
    void layoutWithoutPositions()
    {
        QFETCH(int, nodes);
        QFETCH(QList<QPoint>, lines);
        QFETCH(QList<int>, fit);
        ImportPlacement placement;
        if (!fit.isEmpty())
            placement.fit = FitWindow{fit[0], fit[1], fit[2], fit[3]};
        const FitWindow window = placement.fit.value_or(kImportWindow);
        GraphModel first, second;
        ImportNotes notes, again;
        const Result r = BuildDrawing(Drawing(Unpositioned(nodes), lines), placement, first, notes);
        QVERIFY2(r, qPrintable(r.message));
        QVERIFY(BuildDrawing(Drawing(Unpositioned(nodes), lines), placement, second, again));
        const QList<QPoint> placed = Grid(first);
        QCOMPARE(placed, Grid(second));
        QCOMPARE(placed.size(), nodes);
        for (const QPoint& p : placed)
            QVERIFY2(Inside(p, window), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        QCOMPARE(Distinct(placed), qsizetype(nodes));
        QCOMPARE(first.gLCount, int16_t(lines.size()));
        const QString where = QStringLiteral("%1,%2,%3,%4")
                                  .arg(window.xmin)
                                  .arg(window.ymin)
                                  .arg(window.xmax)
                                  .arg(window.ymax);
        const QString how =
            nodes == 1 ? QStringLiteral("the position was computed (a single node, placed at the "
                                        "centre) in ")
                       : QStringLiteral("every node was laid out by Graphviz sfdp (multilevel "
                                        "force-directed layout, seed 1) in ");
        QCOMPARE(notes.lines(),
                 QStringList(QStringLiteral("Note: \"g.graphml\": the file gives no positions: ") +
                             how + where + '.'));
    }

    // Nodes the window cannot hold apart: the blank template's window grows for a layout and
    // says so; a window the user named stays, and a note counts the nodes left sharing a point,
    // for a layout and for a fit alike.
    void crowdedWindows_data()
    {
        QTest::addColumn<QList<QPointF>>("positions");
        QTest::addColumn<QList<QPoint>>("lines");
        QTest::addColumn<QList<int>>("fit"); // the window named; empty: none
        QTest::addColumn<QString>("note");   // what the last note says
        QList<QPointF> row;
        for (int i = 0; i < 30; ++i)
            row << QPointF(i * 20, 0);
        QTest::newRow("2000 nodes laid out in the blank window")
            << Unpositioned(2000) << QList<QPoint>{} << QList<int>()
            << "(0,0,1000,700 grown to keep the nodes 15 units apart).";
        QTest::newRow("30 nodes laid out in 0,0,10,10")
            << Unpositioned(30) << Path(30) << QList<int>{0, 0, 10, 10} << "shared";
        QTest::newRow("30 nodes fitted into 0,0,10,10")
            << row << Path(30) << QList<int>{0, 0, 10, 10} << "shared";
    }
    void crowdedWindows()
    {
        QFETCH(QList<QPointF>, positions);
        QFETCH(QList<QPoint>, lines);
        QFETCH(QList<int>, fit);
        QFETCH(QString, note);
        ImportPlacement placement;
        if (!fit.isEmpty())
            placement.fit = FitWindow{fit[0], fit[1], fit[2], fit[3]};
        GraphModel model;
        ImportNotes notes;
        const Result r = BuildDrawing(Drawing(positions, lines), placement, model, notes);
        QVERIFY2(r, qPrintable(r.message));
        const QList<QPoint> placed = Grid(model);
        QVERIFY(!notes.lines().isEmpty());
        if (note != u"shared") {
            QCOMPARE(Distinct(placed), positions.size());
            QVERIFY2(notes.lines().back().endsWith(note), qPrintable(notes.lines().back()));
            return;
        }
        std::map<std::pair<int, int>, int> holders;
        for (const QPoint& p : placed) {
            QVERIFY(Inside(p, *placement.fit));
            ++holders[{p.x(), p.y()}];
        }
        int sharing = 0, points = 0;
        for (const auto& [point, count] : holders)
            if (count > 1) {
                sharing += count;
                ++points;
            }
        QVERIFY(sharing > 0);
        QCOMPARE(notes.lines().back(),
                 QStringLiteral("Note: \"g.graphml\": %1 of 30 nodes stand on a point that another "
                                "node holds too (%2 %3 more than one).")
                     .arg(sharing)
                     .arg(points)
                     .arg(points == 1 ? "point holds" : "points hold"));
    }

    // Positions for some nodes only: sfdp cannot hold them, so every node is laid out.
    void partlyPositioned()
    {
        QList<QPointF> positions = Unpositioned(10);
        positions[0] = {3, 4};
        positions[4] = {-2.5, 9};
        positions[9] = {700, 700};
        GraphModel model;
        ImportNotes notes;
        QVERIFY(BuildDrawing(Drawing(positions, Path(10)), ImportPlacement(), model, notes));
        for (const QPoint& p : Grid(model))
            QVERIFY(Inside(p, kImportWindow));
        QCOMPARE(Distinct(Grid(model)), qsizetype(10));
        QCOMPARE(notes.lines().size(), 1);
        QVERIFY2(notes.lines()[0].startsWith(
                     QStringLiteral("Note: \"g.graphml\": only 3 of 10 nodes had positions: "
                                    "every node was laid out by Graphviz sfdp")),
                 qPrintable(notes.lines()[0]));
    }

    // A layout asked for replaces positions the file gives; a name not offered is refused.
    void layoutNamed()
    {
        QList<QPointF> positions;
        for (int i = 0; i < 8; ++i)
            positions << QPointF(i, 0); // a row the layout bends into a path's shape
        GraphModel model;
        ImportNotes notes;
        ImportPlacement placement;
        placement.layout = QStringLiteral("sfdp");
        QVERIFY(BuildDrawing(Drawing(positions, Path(8)), placement, model, notes));
        const QList<QPoint> placed = Grid(model);
        QVERIFY(placed != Grid([&] {
                    GraphModel kept;
                    (void)BuildDrawing(Drawing(positions, Path(8)), std::nullopt, kept);
                    return kept;
                }()));
        for (const QPoint& p : placed)
            QVERIFY(Inside(p, kImportWindow));
        QVERIFY2(notes.lines().value(0).startsWith(
                     QStringLiteral("Note: \"g.graphml\": --layout sfdp replaced the file's "
                                    "positions: every node was laid out by Graphviz sfdp")),
                 qPrintable(notes.lines().value(0)));

        placement.layout = QStringLiteral("spring");
        const Result r = BuildDrawing(Drawing(positions), placement, model, notes);
        QVERIFY(!r);
        QCOMPARE(r.message, QStringLiteral("Cannot import \"g.graphml\": there is no layout named "
                                           "\"spring\" (there are sfdp, fr, kk, drl)."));
    }

    // A format that reads a lines table alone does so when its nodes table is not there; any
    // other missing table is refused as a missing input.
    void linesTableAlone_data()
    {
        QTest::addColumn<bool>("edgeLists"); // the format reads a lines table alone
        QTest::addColumn<bool>("nodesThere");
        QTest::addColumn<bool>("linesThere");
        QTest::addColumn<QString>("message"); // how the refusal begins; empty: imported
        QTest::newRow("lines alone") << true << false << true << QString();
        QTest::newRow("both tables")
            << true << true << true << "Cannot import %1: the pair reader ran";
        QTest::newRow("neither") << true << false << false << "Cannot import %1: No such file";
        QTest::newRow("lines alone, no edge lists")
            << false << false << true << "Cannot import %1: No such file";
    }
    void linesTableAlone()
    {
        QFETCH(bool, edgeLists);
        QFETCH(bool, nodesThere);
        QFETCH(bool, linesThere);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString tables = dir.filePath(QStringLiteral("t")), out = dir.filePath("out.xy");
        if (nodesThere)
            QVERIFY(WriteBytes(tables + ".nodes", "nodes"));
        if (linesThere)
            QVERIFY(WriteBytes(tables + ".lines", "1,2\n2,3\n3,1\n3,4\n"));
        ImportJob job{{tables, out, {}}};
        const Result result = ImportDrawing(edgeLists ? kFakePair : kFakePairWithoutEdgeLists, job);
        const QStringList notes = job.notes.lines();
        if (!message.isEmpty()) {
            QVERIFY(!result);
            QVERIFY2(result.message.startsWith(message.arg(QuotedPath(tables + ".nodes"))),
                     qPrintable(result.message));
            QVERIFY(!QFile::exists(out));
            return;
        }
        QVERIFY2(result, qPrintable(result.message));
        QCOMPARE(job.nodes(), 4);
        QCOMPARE(job.lines(), 4);
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0].startsWith(QStringLiteral("Note: %1: the file gives no positions: ")
                                         .arg(QuotedPath(tables + ".lines"))),
                 qPrintable(notes[0]));
        GraphModel m;
        DrawingRange range;
        QVERIFY(OpenDrawing(out, m, range));
        QCOMPARE(Distinct(Grid(m)), qsizetype(4));
    }
};

QTEST_GUILESS_MAIN(TestImportPlacement)
#include "test_import_placement.moc"
