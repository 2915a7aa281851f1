// Layouts for graphs without positions, by every method: the same bytes every run, every node
// inside the window, nodes spread apart, and the graphs that break naive layouts (no edges,
// loops, repeats).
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
    void sameBytesEveryRun_data();
    void sameBytesEveryRun();
    void shapes_data();
    void shapes();
    void thousandNodesFewClosePairs();
    void growingWindowKeepsNodesApart_data();
    void growingWindowKeepsNodesApart();
    void namedWindowStays();
    void fixedPositionsAreReported();
    void methodRefusals();
    void fitKeepsShape();
    void closePairsCounted();
};

void TestGraphLayout::sameBytesEveryRun_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("algorithm");
    QTest::newRow("default") << ""
                             << "Graphviz sfdp";
    QTest::newRow("sfdp") << "sfdp"
                          << "Graphviz sfdp";
    QTest::newRow("fr") << "FR"
                        << "igraph Fruchterman-Reingold";
    QTest::newRow("kk") << "kk"
                        << "igraph Kamada-Kawai";
    QTest::newRow("drl") << "drl"
                         << "igraph DrL";
}

// Twice in one process: the libraries keep global state between layouts.
void TestGraphLayout::sameBytesEveryRun()
{
    QFETCH(QString, method);
    QFETCH(QString, algorithm);
    const GraphLayoutInput in = TreeWithCycles(300, 5);
    const GraphLayoutResult a = LayOutGraph(in, kWindow, method);
    // Whatever else the process draws from the C library's generator must not matter.
    for (int i = 0; i < 7; ++i)
        (void)std::rand();
    const GraphLayoutResult b = LayOutGraph(in, kWindow, method);
    QVERIFY2(a.status, qPrintable(a.status.message));
    QCOMPARE(a.positions.size(), size_t(300));
    QCOMPARE(Bytes(a.positions), Bytes(b.positions));
    QVERIFY2(a.algorithm.startsWith(algorithm), qPrintable(a.algorithm));
}

void TestGraphLayout::shapes_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<QList<QPoint>>("edges");
    QTest::addColumn<QString>("method");

    for (const QString& method : LayoutNames()) {
        const auto add = [&method](const char* shape, int nodes, const QList<QPoint>& edges) {
            QTest::addRow("%s, %s", shape, qPrintable(method)) << nodes << edges << method;
        };
        add("no nodes", 0, {});
        add("one node", 1, {});
        add("one node with a loop", 1, {{0, 0}, {0, 0}});
        add("two nodes, no edge", 2, {});
        // Forty nodes and no edge: the components must not pile up at one point.
        add("forty lone nodes", 40, {});
        add("loops and repeats", 4, {{0, 1}, {1, 0}, {0, 1}, {1, 1}, {2, 2}, {2, 3}, {3, 2}});
        add("a triangle with a loop and a repeat", 3, {{0, 1}, {1, 2}, {2, 0}, {2, 2}, {1, 0}});
        add("edges naming no node are left out", 3, {{0, 1}, {1, 7}, {-1, 2}, {1, 2}});
        add("two components", 6, {{0, 1}, {1, 2}, {3, 4}, {4, 5}});
        add("a star", 12,
            {{0, 1},
             {0, 2},
             {0, 3},
             {0, 4},
             {0, 5},
             {0, 6},
             {0, 7},
             {0, 8},
             {0, 9},
             {0, 10},
             {0, 11}});
    }
}

void TestGraphLayout::shapes()
{
    QFETCH(int, nodes);
    QFETCH(QList<QPoint>, edges);
    QFETCH(QString, method);
    GraphLayoutInput in;
    in.nodeCount = nodes;
    for (const QPoint& e : edges)
        in.edges.emplace_back(e.x(), e.y());
    const GraphLayoutResult r = LayOutGraph(in, kWindow, method);
    QVERIFY2(r.status, qPrintable(r.status.message));
    QVERIFY(r.fixedKept);
    QVERIFY(!r.algorithm.isEmpty());
    QCOMPARE(r.positions.size(), size_t(nodes));
    std::set<std::pair<double, double>> distinct;
    for (const LayoutPoint& p : r.positions) {
        QVERIFY(Inside(p, kWindow));
        distinct.emplace(p.x, p.y);
    }
    QCOMPARE(distinct.size(), size_t(nodes));
    QCOMPARE(CountClosePairs(r.positions, 12.5), int64_t(0));
    if (nodes == 1)
        QCOMPARE(r.positions.front(), (LayoutPoint{500, 350}));
}

// 1000 nodes fit on a grid 26 units apart in the window; a good layout comes near that. The
// bound leaves room for the library to change a little, and fails for a layout that heaps.
void TestGraphLayout::thousandNodesFewClosePairs()
{
    const GraphLayoutResult r = LayOutGraph(TreeWithCycles(1000, 7), kWindow);
    QVERIFY2(r.status, qPrintable(r.status.message));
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

// Graphs of every shape in the blank template's window, which grows as they need: once rounded
// to whole numbers as a drawing holds them, no two nodes are closer than the overlap rule allows,
// and the window keeps its lower corner and proportions inside the drawing's range. Isolated
// nodes and separate lines are thousands of components, each placed apart.
void TestGraphLayout::growingWindowKeepsNodesApart_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<QString>("method");
    const auto add = [](const char* shape, int nodes, const char* method = "sfdp") {
        QTest::addRow("%s of %d by %s", shape, nodes, method)
            << QString::fromLatin1(shape) << nodes << QString::fromLatin1(method);
    };
    add("ring", 3000);
    add("tree", 3000);
    add("grid", 3000);
    add("isolated", 3000);
    add("separate lines", 3000);
    add("stars and triangles", 3000);
    add("isolated", 32767);
    add("separate lines", 32767);
    add("tree", 30); // fits the window as it is
    // The lattice and the packing are the same whatever library placed the nodes.
    add("tree", 3000, "fr");
    add("stars and triangles", 3000, "fr");
    add("ring", 3000, "drl");
    add("stars and triangles", 3000, "drl"); // 300 parts, laid out by DrL as one graph
    add("grid", 1000, "kk");
}

void TestGraphLayout::growingWindowKeepsNodesApart()
{
    QFETCH(QString, shape);
    QFETCH(int, nodes);
    QFETCH(QString, method);
    GraphLayoutInput in;
    in.nodeCount = nodes;
    if (shape == u"tree")
        in = TreeWithCycles(nodes, 11);
    const int side = int(std::ceil(std::sqrt(double(nodes))));
    for (int i = 0; i < nodes; ++i) {
        if (shape == u"ring")
            in.edges.emplace_back(i, (i + 1) % nodes);
        else if (shape == u"grid" && i % side + 1 < side && i + 1 < nodes)
            in.edges.emplace_back(i, i + 1);
        if (shape == u"grid" && i + side < nodes)
            in.edges.emplace_back(i, i + side);
        else if (shape == u"separate lines" && i % 2 == 1)
            in.edges.emplace_back(i - 1, i);
        else if (shape == u"stars and triangles" && i % 10 != 0)
            in.edges.emplace_back(i - i % 10, i); // a star of ten
        if (shape == u"stars and triangles" && i % 10 == 9)
            in.edges.emplace_back(i - 1, i); // closing a triangle
    }
    LayoutWindow window = kWindow;
    window.mayGrow = true;
    const GraphLayoutResult r = LayOutGraph(in, window, method);
    QVERIFY2(r.status, qPrintable(r.status.message));
    QCOMPARE(r.positions.size(), size_t(nodes));

    const LayoutWindow& w = r.window;
    QCOMPARE(w.xmin, 0.0);
    QCOMPARE(w.ymin, 0.0);
    QVERIFY(w.xmax >= 1000 && w.xmax <= 32767 && w.ymax >= 700 && w.ymax <= 32767);
    QVERIFY2(std::abs(w.xmax / w.ymax - 1000.0 / 700) < 0.01,
             qPrintable(QStringLiteral("%1 x %2").arg(w.xmax).arg(w.ymax)));
    if (nodes <= 30)
        QCOMPARE(w.xmax, 1000.0);
    std::vector<LayoutPoint> rounded;
    for (const LayoutPoint& p : r.positions) {
        QVERIFY(Inside(p, w));
        rounded.push_back({std::nearbyint(p.x), std::nearbyint(p.y)});
    }
    QCOMPARE(CountClosePairs(rounded, 12.5), int64_t(0));
}

// A window the user named is the user's: a layout too large for it is scaled into it, and the
// import then says how many nodes share a point.
void TestGraphLayout::namedWindowStays()
{
    const LayoutWindow small{0, 0, 10, 10};
    const GraphLayoutResult r = LayOutGraph(TreeWithCycles(30, 2), small);
    QVERIFY2(r.status, qPrintable(r.status.message));
    QCOMPARE(r.window.xmax, 10.0);
    QCOMPARE(r.window.ymax, 10.0);
    for (const LayoutPoint& p : r.positions)
        QVERIFY(Inside(p, small));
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

// Kamada-Kawai's memory and time grow with the square of a component's nodes: a large one is
// refused before any is computed. An unknown method is the caller's mistake.
void TestGraphLayout::methodRefusals()
{
    GraphLayoutInput ring;
    ring.nodeCount = 5003; // a ring of 5001 and two lone nodes
    for (int i = 0; i < 5001; ++i)
        ring.edges.emplace_back(i, (i + 1) % 5001);
    const GraphLayoutResult kk = LayOutGraph(ring, kWindow, QStringLiteral("kk"));
    QCOMPARE(kk.status.kind, ResultKind::Refused);
    QVERIFY2(kk.status.message.contains(QStringLiteral("at most 5000 nodes")) &&
                 kk.status.message.contains(QStringLiteral("one of 5001")),
             qPrintable(kk.status.message));
    QVERIFY(kk.positions.empty());
    QCOMPARE(LayOutGraph(ring, kWindow, QStringLiteral("spring")).status.kind,
             ResultKind::WrongUsage);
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
