// The fast check and search against the plain dense method on many random graphs.

#include "PlainAnalysis.h"
#include "analysis/GraphCheck.h"
#include "analysis/MatrixFile.h"
#include "analysis/ShortPath.h"
#include "support/ModelBuilder.h"

#include <QBuffer>
#include <QTest>
#include <random>

namespace
{

// A fixed seed replays the same run of graphs, since the random draws are made in a set sequence.
// Adding, removing or moving one draw changes all graphs after it, and with them the counts that
// the tests demand at their end.
GraphModel RandomModel(std::mt19937& rng)
{
    // Empty, padded, exponent and number-then-letters texts, so that the two checks have to agree
    // on how a length is read from awkward labels as well as from plain numbers.
    static const QString labels[] = {QString(),
                                     QStringLiteral("0"),
                                     QStringLiteral("abc"),
                                     QStringLiteral("12/ab"),
                                     QStringLiteral("2.5km"),
                                     QStringLiteral(" 3 "),
                                     QStringLiteral("1.25"),
                                     QStringLiteral("0.1"),
                                     QStringLiteral("2.6"),
                                     QStringLiteral("2.9"),
                                     QStringLiteral("1e2"),
                                     QStringLiteral("/5")};
    GraphModel m;
    const int n = int(rng() % 24);
    // One graph in eight takes its labels from the six digits 0 to 5, so with seven or more nodes
    // at least two must share one. In the others the index keeps the labels distinct.
    const bool repeatLabels = rng() % 8 == 0;
    for (int i = 1; i <= n; ++i) {
        const QString label =
            repeatLabels ? QString::number(rng() % 6) : QStringLiteral("N%1").arg(i);
        AddTestNode(m, int16_t(i * 20), int16_t((i % 5) * 20), label, rng() % 10 == 0);
    }
    // The draws below take a remainder by n, which must not be zero. The empty graph is still
    // returned, as a case of its own.
    if (n == 0)
        return m;
    const int lines = int(rng() % (3 * n + 2));
    for (int k = 0; k < lines; ++k) {
        // The two ends are drawn independently, so lines from a node to itself and several lines
        // between the same pair both occur.
        const int16_t a = int16_t(1 + rng() % n);
        const int16_t b = int16_t(1 + rng() % n);
        QString label;
        switch (rng() % 3) {
        case 0:
            label = labels[rng() % std::size(labels)];
            break;
        case 1:
            label = QString::number(rng() % 6);
            break; // many ties
        default:
            // Multiples of an eighth from 0 to 49.875, which binary floating point holds exactly,
            // so sums along a route carry no rounding.
            label = QString::number(double(rng() % 400) / 8.0);
            break;
        }
        AddTestLine(m, a, b, label, rng() % 12 == 0);
    }
    // Most graphs should pass: touch every live node often enough.
    if (rng() % 4 != 0) {
        // Runs for three graphs in four. The rest stay as drawn, so that nodes without a line
        // still turn up and the check has something to find.
        for (int i = 1; i <= n; ++i)
            if (!IsNodeLinked(m, int16_t(i)))
                AddTestLine(m, int16_t(i), int16_t(1 + rng() % n), QString::number(rng() % 9));
    }
    return m;
}

// The fast search from s against the plain one: every distance, predecessor and settled mark,
// and every route as the display draws it.
void compareWithPlain(const PlainAnalysis& plain, AnalysisState& fast, int s, int& unreachable)
{
    const PlainSearch expected = PlainCalShortPath(plain, s);
    // The search leaves its arrays in the state, and ShortRoute below is asked about this same
    // run, so no other search may use the state before the loop ends.
    CalShortPath(fast, int16_t(s));
    for (int j = 1; j <= plain.n; ++j) {
        QCOMPARE(fast.gDisArray[j], expected.dis[j]);
        QCOMPARE(int(fast.gPreArray[j]), expected.pre[j]);
        QCOMPARE(int(fast.gVisitArray[j]), expected.visit[j]);
        // A predecessor equal to the node's own negated index marks a node the start cannot reach,
        // such as -5 at node 5. It has no route to compare, so it is only counted.
        if (expected.pre[j] == -j) {
            ++unreachable;
            continue;
        }
        fast.gStartIndex = int16_t(s);
        fast.gEndIndex = int16_t(j);
        const std::vector<int16_t> route = ShortRoute(fast);
        const auto segments = PlainRouteSegments(expected, s, j);
        // The segments drawn end to start are the route read backwards.
        std::vector<std::pair<int, int>> fromRoute;
        // Needs a route of at least one node, as the size is unsigned. A route 2, 4, 1 gives (1,
        // 4) and then (4, 2), the order in which the plain side lists its segments.
        for (size_t k = route.size() - 1; k > 0; --k)
            fromRoute.push_back({route[k], route[k - 1]});
        // When start and end are the same node the loop above yields nothing, while the plain side
        // gives one segment from the node to itself, (3, 3) for node 3.
        if (route.size() == 1)
            fromRoute.push_back({route[0], route[0]});
        QCOMPARE(fromRoute, segments);
        QCOMPARE(int(route.front()), s);
        QCOMPARE(int(route.back()), j);
    }
}

} // namespace

// Each test seeds its own generator, so the tests do not depend on their order. Each skips the
// graphs that are no use to it and ends with minimum counts, so that a generator gone astray fails
// instead of passing with nearly nothing compared.
class TestAnalysisProperty : public QObject
{
    Q_OBJECT
private slots:
    void fastEqualsPlain_data()
    {
        QTest::addColumn<QString>("localeName");
        QTest::newRow("C") << QStringLiteral("C");
        QTest::newRow("de_DE") << QStringLiteral("de_DE");
    }

    void fastEqualsPlain()
    {
        QFETCH(QString, localeName);
        const QLocale locale(localeName);
        // Seeded inside the test, so both locale rows go through the same graphs. The locale is
        // used only for the matrix file's text and size.
        std::mt19937 rng(20240607);
        int passes = 0, searches = 0, unreachable = 0;
        for (int round = 0; round < 600; ++round) {
            const GraphModel model = RandomModel(rng);
            const PlainAnalysis plain = PlainCheck(model);
            AnalysisState fast;
            const CheckFinding finding = RunGraphCheck(model, fast);
            QCOMPARE(int(finding), int(plain.finding));
            QCOMPARE(fast.snapshotComplete, finding == CheckFinding::None);
            // Handing the model over gives the copies and the matrix that copying from it gives.
            AnalysisState moved;
            // A copy is given away, because the moved-from model is looked at next and its node
            // count must be 0. This comes before the skip below, so graphs with a finding must
            // also leave equal states behind.
            GraphModel handed = model;
            QCOMPARE(int(RunGraphCheck(std::move(handed), moved)), int(finding));
            QCOMPARE(handed.gNCount, int16_t(0));
            QCOMPARE(moved.gNLiveCount, fast.gNLiveCount);
            QCOMPARE(moved.gLLiveCount, fast.gLLiveCount);
            QVERIFY(moved.gNLiveArray == fast.gNLiveArray);
            QVERIFY(moved.gLLiveArray == fast.gLLiveArray);
            QCOMPARE(moved.gDisMatrix.rowStart, fast.gDisMatrix.rowStart);
            QCOMPARE(moved.gDisMatrix.column, fast.gDisMatrix.column);
            QCOMPARE(moved.gDisMatrix.weight, fast.gDisMatrix.weight);
            QCOMPARE(moved.snapshotComplete, fast.snapshotComplete);
            if (finding != CheckFinding::None)
                continue;
            ++passes;
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(WriteMatrixFile(buffer, fast.gDisMatrix, locale).ok());
            QCOMPARE(buffer.data(), plain.matrixFileBytes(locale));
            QCOMPARE(MatrixFileSize(fast.gDisMatrix, locale), buffer.size());

            for (int s = 1; s <= plain.n; ++s) {
                compareWithPlain(plain, fast, s, unreachable);
                // A failed QCOMPARE in the helper returns from the helper only. Without this test
                // the loops would run on and report follow-up failures.
                if (QTest::currentTestFailed())
                    return;
                ++searches;
            }
        }
        // The generator must exercise what it claims to.
        QVERIFY(passes > 300);
        QVERIFY(unreachable > 100);
        QVERIFY(searches > 2000);
    }

    // Negative lines that the start cannot reach, in another part of the drawing or pointing
    // into the start's part, leave every result exactly as without them.
    void negativeLinesOutOfReachLeavePlainResults()
    {
        std::mt19937 rng(5151);
        int plainStarts = 0, negativeStarts = 0, unreachable = 0;
        for (int round = 0; round < 300; ++round) {
            GraphModel model = RandomModel(rng);
            const int16_t first = int16_t(model.gNCount + 1);
            const int extra = 2 + int(rng() % 6);
            // Labels beginning with M cannot equal the N labels or the bare digits of the random
            // part, so the added nodes bring in no repeated label.
            for (int i = 0; i < extra; ++i)
                AddTestNode(model, int16_t(1000 + i * 20), 500, QStringLiteral("M%1").arg(i));
            const int16_t last = int16_t(model.gNCount);
            // Each added node gets a line of its own, of length -4 to 4, which ends inside the
            // added part, possibly at the node itself. No added node is left without a line.
            for (int16_t i = first; i <= last; ++i)
                AddTestLine(model, i, int16_t(first + rng() % extra),
                            QString::number(int(rng() % 9) - 4));
            // Lines from the new part into the old one, negative ones among them.
            for (int k = int(rng() % 4); k > 0 && first > 1; --k)
                AddTestLine(model, int16_t(first + rng() % extra), int16_t(1 + rng() % (first - 1)),
                            QString::number(int(rng() % 9) - 6));
            const PlainAnalysis plain = PlainCheck(model);
            AnalysisState fast;
            if (RunGraphCheck(model, fast) != CheckFinding::None || !fast.gDisMatrix.hasNegative)
                continue;
            const std::vector<char> reaches = NodesReachingNegativeLine(fast.gDisMatrix);
            for (int s = 1; s <= plain.n; ++s) {
                // Starts that can reach a negative line are only counted here, since the plain
                // results are the measure just for the others. The test below holds negative
                // lengths to a different method.
                if (reaches[s]) {
                    ++negativeStarts;
                    continue;
                }
                ++plainStarts;
                compareWithPlain(plain, fast, s, unreachable);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        QVERIFY(plainStarts > 1000);
        QVERIFY(negativeStarts > 300);
        QVERIFY(unreachable > 1000);
    }

    // Negative lengths: the true shortest distance over existing lines (checked against
    // Floyd-Warshall), each route made of existing lines summing to it, and no route where a
    // negative cycle makes the minimum undefined.
    void negativeLengthsGiveTrueShortestRoutes()
    {
        std::mt19937 rng(77);
        int negativeCycles = 0, routes = 0;
        for (int round = 0; round < 400; ++round) {
            GraphModel model;
            const int n = 2 + int(rng() % 9);
            for (int i = 1; i <= n; ++i)
                AddTestNode(model, int16_t(i * 20), 0, QStringLiteral("N%1").arg(i));
            for (int i = 1; i <= n; ++i)
                AddTestLine(model, int16_t(i), int16_t(1 + rng() % n),
                            QString::number(int(rng() % 12) - 3));
            for (int k = int(rng() % (2 * n)); k > 0; --k)
                AddTestLine(model, int16_t(1 + rng() % n), int16_t(1 + rng() % n),
                            QString::number(int(rng() % 12) - 2));
            AnalysisState a;
            if (RunGraphCheck(model, a) != CheckFinding::None)
                continue;
            const PlainAnalysis plain = PlainCheck(model);
            constexpr double inf = std::numeric_limits<double>::infinity();
            // Infinity stands for no path: adding any length to it leaves it infinite, so a
            // missing line never wins a comparison below.
            std::vector<std::vector<double>> d(n + 1, std::vector<double>(n + 1, inf));
            for (int i = 1; i <= n; ++i) {
                d[i][i] = 0;
                // Lines from a node to itself are left out and the diagonal starts at 0. Matrix
                // entries of 1e9 or more mean no connection.
                for (int j = 1; j <= n; ++j)
                    if (i != j && plain.at(i, j) < 1e9f)
                        d[i][j] = plain.at(i, j);
            }
            // The middle node k has to be the outer loop: after its round, d holds the best
            // lengths that pass only through nodes 1 to k.
            for (int k = 1; k <= n; ++k)
                for (int i = 1; i <= n; ++i)
                    for (int j = 1; j <= n; ++j)
                        if (d[i][k] + d[k][j] < d[i][j])
                            d[i][j] = d[i][k] + d[k][j];
            const auto undefined = [&](int s, int j) {
                for (int c = 1; c <= n; ++c)
                    if (d[c][c] < 0 && d[s][c] < inf && d[c][j] < inf)
                        return true;
                return false;
            };
            for (int s = 1; s <= n; ++s) {
                CalShortPath(a, int16_t(s));
                for (int j = 1; j <= n; ++j) {
                    a.gStartIndex = int16_t(s);
                    a.gEndIndex = int16_t(j);
                    const std::vector<int16_t> route = ShortRoute(a);
                    if (undefined(s, j) || d[s][j] == inf) {
                        // Adds 1 only for a negative cycle. A node that is merely out of reach
                        // takes the same branch, as both must show the same mark and an empty
                        // route.
                        negativeCycles += undefined(s, j);
                        QCOMPARE(int(a.gPreArray[j]), -j);
                        QVERIFY(route.empty());
                        continue;
                    }
                    ++routes;
                    QCOMPARE(a.gDisArray[j], d[s][j]);
                    QVERIFY(!route.empty());
                    // The route is judged by its lines and their sum, not node by node, so any of
                    // several equally short routes passes. For s equal to j the sum stays 0.
                    double sum = 0;
                    for (size_t k = 1; k < route.size(); ++k) {
                        QVERIFY(plain.at(route[k - 1], route[k]) < 1e9f);
                        sum += plain.at(route[k - 1], route[k]);
                    }
                    QCOMPARE(sum, d[s][j]);
                }
            }
        }
        QVERIFY(negativeCycles > 50);
        QVERIFY(routes > 500);
    }
};

QTEST_GUILESS_MAIN(TestAnalysisProperty)
#include "test_analysis_property.moc"
