// Two labels to a route or the reason there is none, over a small checked drawing of the nodes
// A, B, C, D (indices 1 to 4).

#include "analysis/FindRoute.h"
#include "analysis/GraphCheck.h"
#include "analysis/ShortPath.h"
#include "support/ModelBuilder.h"

#include <QTest>

using Route = std::vector<int16_t>;
// The metatype lets a whole Route travel through a data column into QFETCH.
Q_DECLARE_METATYPE(Route)

class TestFindRoute : public QObject
{
    Q_OBJECT
private slots:
    void labelsToRoute_data()
    {
        QTest::addColumn<QStringList>("lines"); // "from to label"
        QTest::addColumn<QStringList>("ends");  // the labels typed for the start and the end
        QTest::addColumn<QString>("refusal");   // the message shown; empty for a route
        QTest::addColumn<Route>("nodes");
        QTest::addColumn<double>("length");
        // From A to C the detour over B costs 5 + 5 = 10 and beats the direct line of 20. D has a
        // line out but none in, so no other node reaches it.
        const QStringList chain{"1 2 5", "2 3 5", "1 3 20", "4 1 1"};
        const QString none;
        QTest::newRow("detour") << chain << QStringList{"A", "C"} << none << Route{1, 2, 3} << 10.0;
        QTest::newRow("padded labels")
            << chain << QStringList{" A ", "C  "} << none << Route{1, 2, 3} << 10.0;
        // The first line has no label and counts as length 0. A total of 0 must still come back as
        // a route, not as a missing one.
        QTest::newRow("route of length 0")
            << QStringList{"1 2", "2 3 0", "4 1 1"} << QStringList{"A", "C"} << none
            << Route{1, 2, 3} << 0.0;
        QTest::newRow("start is end") << chain << QStringList{"B", "B"} << none << Route{2} << 0.0;
        QTest::newRow("unreachable end")
            << chain << QStringList{"A", "D"} << kNoRouteMessage << Route{} << 0.0;
        // Each line is below the limit, but the sum 6e8 + 6e8 = 1.2e9 is past it, and the answer
        // is the same as for no route.
        QTest::newRow("line of 1e9 or more")
            << QStringList{"1 2 6e8", "2 3 6e8", "4 1 1"} << QStringList{"A", "C"}
            << kNoRouteMessage << Route{} << 0.0;
        // Round the negative cycle the minimum is undefined, even from a node to itself.
        QTest::newRow("start on a negative cycle, to itself")
            << QStringList{"1 2 -5", "2 1 1", "3 4 1"} << QStringList{"A", "A"} << kNoRouteMessage
            << Route{} << 0.0;
        // Neither label exists; the start is the one reported.
        QTest::newRow("no start, no end")
            << chain << QStringList{"X", "Y"} << kNoStartMessage << Route{} << 0.0;
        // Labels match by case, so "d" does not find D. The start is found, and its index is still
        // checked.
        QTest::newRow("other case")
            << chain << QStringList{"A", "d"} << kNoEndMessage << Route{} << 0.0;
    }
    void labelsToRoute()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, ends);
        const QString start = ends[0], end = ends[1];
        QFETCH(QString, refusal);
        QFETCH(Route, nodes);
        QFETCH(double, length);
        GraphModel m;
        for (const char* label : {"A", "B", "C", "D"})
            AddTestNode(m, int16_t(m.gNCount * 20), 0, QString::fromLatin1(label));
        for (const QString& text : lines) {
            const QStringList f = text.split(u' ');
            // value(2) gives an empty label for a line written with two parts, where f[2] would be
            // out of range.
            AddTestLine(m, int16_t(f[0].toInt()), int16_t(f[1].toInt()), f.value(2));
        }
        AnalysisState a;
        // The check has to run first: FindRoute gets only this state, not the model.
        QCOMPARE(int(RunGraphCheck(m, a)), int(CheckFinding::None));

        const FoundRoute found = FindRoute(a, start, end);
        QCOMPARE(found.result.message, refusal);
        QCOMPARE(int(found.result.kind),
                 int(refusal.isEmpty() ? ResultKind::Ok : ResultKind::Refused));
        QCOMPARE(found.nodes, nodes);
        if (refusal == kNoStartMessage)
            return;
        // Letters map to the 1-based indices, so " A " trimmed gives 1 and "C  " gives 3.
        QCOMPARE(a.gStartIndex, int16_t(start.trimmed().at(0).unicode() - 'A' + 1));
        if (refusal == kNoEndMessage)
            return;
        QCOMPARE(a.gEndIndex, int16_t(end.trimmed().at(0).unicode() - 'A' + 1));
        // A route leaves its length under the end's index. A refusal leaves the negated index as
        // predecessor, -4 for the unreachable D.
        if (found)
            QCOMPARE(a.gDisArray[size_t(a.gEndIndex)], length);
        else
            QCOMPARE(a.gPreArray[size_t(a.gEndIndex)], int16_t(-a.gEndIndex));
    }
};

QTEST_GUILESS_MAIN(TestFindRoute)
#include "test_find_route.moc"
