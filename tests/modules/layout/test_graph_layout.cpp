// Layouts for graphs without positions: the same bytes every run, every node inside the window,
// nodes spread apart, and the graphs that break naive layouts (no edges, loops, repeats).
#include "exchange/GraphLayout.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

namespace
{

const LayoutWindow kWindow{0, 0, 1000, 700}; // the blank template's range

// A random tree with a few extra edges that close cycles: what edge lists people import.
GraphLayoutInput TreeWithCycles(int n, unsigned seed)
{
    GraphLayoutInput in;
    in.nodeCount = n;
    std::mt19937 random(seed);
    for (int i = 1; i < n; ++i)
        in.edges.emplace_back(int(random() % unsigned(i)), i);
    for (int k = 0; k < n / 20; ++k)
        in.edges.emplace_back(int(random() % unsigned(n)), int(random() % unsigned(n)));
    return in;
}

bool Inside(const LayoutPoint& p, const LayoutWindow& w)
{
    return p.x >= w.xmin && p.x <= w.xmax && p.y >= w.ymin && p.y <= w.ymax;
}

QByteArray Bytes(const std::vector<LayoutPoint>& points)
{
    QByteArray b(qsizetype(points.size() * sizeof(LayoutPoint)), '\0');
    if (!points.empty())
        std::memcpy(b.data(), points.data(), size_t(b.size()));
    return b;
}

} // namespace

class TestGraphLayout : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesEveryRun();
    void shapes_data();
    void shapes();
    void thousandNodesFewClosePairs();
    void fixedPositionsAreReported();
    void fitKeepsShape();
    void closePairsCounted();
};

// Twice in one process: the library keeps global state between layouts.
void TestGraphLayout::sameBytesEveryRun()
{
    const GraphLayoutInput in = TreeWithCycles(300, 5);
    const GraphLayoutResult a = LayOutGraph(in, kWindow);
    // Whatever else the process draws from the C library's generator must not matter.
    for (int i = 0; i < 7; ++i)
        (void)std::rand();
    const GraphLayoutResult b = LayOutGraph(in, kWindow);
    QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
    QCOMPARE(a.positions.size(), size_t(300));
    QCOMPARE(Bytes(a.positions), Bytes(b.positions));
    QVERIFY(a.algorithm.contains(QStringLiteral("sfdp")));
}

void TestGraphLayout::shapes_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<QList<QPoint>>("edges");
    QTest::addColumn<int>("maxClosePairs");

    QTest::newRow("no nodes") << 0 << QList<QPoint>{} << 0;
    QTest::newRow("one node") << 1 << QList<QPoint>{} << 0;
    QTest::newRow("one node with a loop") << 1 << QList<QPoint>{{0, 0}, {0, 0}} << 0;
    QTest::newRow("two nodes, no edge") << 2 << QList<QPoint>{} << 0;
    // Forty nodes and no edge: the components must not pile up at one point.
    QTest::newRow("forty lone nodes") << 40 << QList<QPoint>{} << 0;
    QTest::newRow("loops and repeats")
        << 4 << QList<QPoint>{{0, 1}, {1, 0}, {0, 1}, {1, 1}, {2, 2}, {2, 3}, {3, 2}} << 0;
    QTest::newRow("edges naming no node are left out")
        << 3 << QList<QPoint>{{0, 1}, {1, 7}, {-1, 2}, {1, 2}} << 0;
    QTest::newRow("two components") << 6 << QList<QPoint>{{0, 1}, {1, 2}, {3, 4}, {4, 5}} << 0;
}

void TestGraphLayout::shapes()
{
    QFETCH(int, nodes);
    QFETCH(QList<QPoint>, edges);
    QFETCH(int, maxClosePairs);
    GraphLayoutInput in;
    in.nodeCount = nodes;
    for (const QPoint& e : edges)
        in.edges.emplace_back(e.x(), e.y());
    const GraphLayoutResult r = LayOutGraph(in, kWindow);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(r.fixedKept);
    QVERIFY(!r.algorithm.isEmpty());
    QCOMPARE(r.positions.size(), size_t(nodes));
    std::set<std::pair<double, double>> distinct;
    for (const LayoutPoint& p : r.positions) {
        QVERIFY(Inside(p, kWindow));
        distinct.emplace(p.x, p.y);
    }
    QCOMPARE(distinct.size(), size_t(nodes));
    QVERIFY(CountClosePairs(r.positions, 12.5) <= maxClosePairs);
    if (nodes == 1)
        QCOMPARE(r.positions.front(), (LayoutPoint{500, 350}));
}

// 1000 nodes fit on a grid 26 units apart in the window; a good layout comes near that. The
// bound leaves room for the library to change a little, and fails for a layout that heaps.
void TestGraphLayout::thousandNodesFewClosePairs()
{
    const GraphLayoutResult r = LayOutGraph(TreeWithCycles(1000, 7), kWindow);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    const int64_t pairs = CountClosePairs(r.positions, 12.5);
    QVERIFY2(pairs < 1000, qPrintable(QStringLiteral("%1 close pairs").arg(pairs)));
    const auto [minX, maxX] =
        std::minmax_element(r.positions.begin(), r.positions.end(),
                            [](const LayoutPoint& a, const LayoutPoint& b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(r.positions.begin(), r.positions.end(),
                            [](const LayoutPoint& a, const LayoutPoint& b) { return a.y < b.y; });
    // Fitted: the layout reaches both ends of one axis at least.
    const auto at = [](double v, double end) { return std::abs(v - end) < 1e-9; };
    QVERIFY((at(minX->x, 0) && at(maxX->x, 1000)) || (at(minY->y, 0) && at(maxY->y, 700)));
}

// The library cannot hold nodes in place: every node is laid out and the result says so.
void TestGraphLayout::fixedPositionsAreReported()
{
    GraphLayoutInput in = TreeWithCycles(20, 3);
    in.fixed.assign(20, std::nullopt);
    QVERIFY(LayOutGraph(in, kWindow).fixedKept);
    in.fixed[4] = LayoutPoint{10, 20};
    const GraphLayoutResult r = LayOutGraph(in, kWindow);
    QVERIFY(!r.fixedKept);
    QCOMPARE(r.positions.size(), size_t(20));
    for (const LayoutPoint& p : r.positions)
        QVERIFY(Inside(p, kWindow));
}

void TestGraphLayout::fitKeepsShape()
{
    // A 2 x 1 shape in a 1000 x 700 window: full width, half the width high, centred.
    std::vector<LayoutPoint> points{{-1, -1}, {3, -1}, {3, 1}, {1, 0}};
    FitIntoWindow(points, kWindow);
    QCOMPARE(points, (std::vector<LayoutPoint>{{0, 100}, {1000, 100}, {1000, 600}, {500, 350}}));
    // Points on one vertical line: the height decides; all at one point: the centre.
    std::vector<LayoutPoint> column{{5, 0}, {5, 2}};
    FitIntoWindow(column, kWindow);
    QCOMPARE(column, (std::vector<LayoutPoint>{{500, 0}, {500, 700}}));
    std::vector<LayoutPoint> heap{{7, 7}, {7, 7}};
    FitIntoWindow(heap, kWindow);
    QCOMPARE(heap, (std::vector<LayoutPoint>{{500, 350}, {500, 350}}));
}

void TestGraphLayout::closePairsCounted()
{
    // Across bucket borders and at exactly the distance (not closer, so not counted).
    const std::vector<LayoutPoint> points{{12.4, 0}, {12.6, 0}, {0, 0},
                                          {25, 0},   {-12, -1}, {0, 12.5}};
    QCOMPARE(CountClosePairs(points, 12.5), int64_t(4));
    QCOMPARE(CountClosePairs({}, 12.5), int64_t(0));
}

QTEST_GUILESS_MAIN(TestGraphLayout)
#include "test_graph_layout.moc"
