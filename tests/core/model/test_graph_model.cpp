/*
 * Checks the in-memory tables of nodes and lines directly: adding and deleting entries, and asking
 * whether a node is linked, a line repeated or a place taken. Tests that need a model build their
 * own, so nothing carries over between them. Entries are read from index 1, and appending keeps
 * the counts and highest numbers in step with the tables.
 */
#include "model/GraphModel.h"

#include <QtTest>

class TestGraphModel : public QObject
{
    Q_OBJECT

private slots:
    void emptyTablesAnswerFalse()
    {
        // Nodes 1 and 2 do not exist here, so the queries must cope with numbers that have no
        // entry.
        GraphModel m;
        QVERIFY(!IsNodeLinked(m, 1));
        QVERIFY(!IsLineRepeated(m, 1, 2));
        QVERIFY(!IsNodeOverlap(m, 0, 0));
    }

    void appendsNumberAndCopyCanvasAttributes()
    {
        GraphModel m;
        // Four different values, so that a mix-up between attributes shows in the checks below.
        const CanvasAttributes attrs{255, 0, 0x123456, 1};
        for (int i = 0; i < 3; ++i)
            QVERIFY(AddNodeIntoArrayOfModel(m, int16_t(i * 100), 0, attrs));
        QCOMPARE(m.gNCount, int16_t(3));
        QCOMPARE(m.gNArray[3].Num, int16_t(3));
        QCOMPARE(m.gNArray[1].Radius, int16_t(5));
        QCOMPARE(m.gNArray[1].Color, 255);
        QCOMPARE(m.gNArray[1].FillColor, 0x123456);
        QVERIFY(m.gNArray[1].Label.isEmpty() && m.gNArray[1].Extra4.isEmpty());

        m.gLMaxNum = 40; // as after opening a file whose highest line number is 40
        // The number follows gLMaxNum, not the count: 40 + 1 = 41, though the line sits at index
        // 1.
        QVERIFY(AddLineIntogLArrayInModel(m, 1, 2, attrs));
        QCOMPARE(m.gLArray[1].Num, int16_t(41));
        QCOMPARE(m.gLArray[1].Spare1, int16_t(0));
        QCOMPARE(m.gLArray[1].Spare2, int16_t(1));
        QCOMPARE(CheckModelInvariants(m), QString());

        m.reset();
        // Without the reset this would be node 4, at index 4.
        QVERIFY(AddNodeIntoArrayOfModel(m, 0, 0, attrs));
        QCOMPARE(m.gNArray[1].Num, int16_t(1));
        QVERIFY(!m.gNArray[1].isDeleted());
    }

    void linkedAndRepeatedIgnoreDeletedLines()
    {
        GraphModel m;
        for (int i = 0; i < 7; ++i)
            AddNodeIntoArrayOfModel(m, int16_t(i * 50), 0, {});
        AddLineIntogLArrayInModel(m, 7, 3, {});
        // The line was added from 7 to 3; direction must not matter.
        QVERIFY(IsLineRepeated(m, 3, 7));
        QVERIFY(IsLineRepeated(m, 7, 3));
        QVERIFY(IsNodeLinked(m, 3));
        // The entry stays in the table, as the count of 1 below shows, so both queries have to
        // skip it.
        mDelLinegFromgLArrayInModel(m, 1);
        QVERIFY(!IsLineRepeated(m, 3, 7));
        QVERIFY(!IsNodeLinked(m, 3));
        QCOMPARE(m.gLCount, int16_t(1));
    }

    void overlap_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("overlaps");
        // The node sits at (0, 0); the boundary is a distance of 12.5, strictly less overlaps.
        QTest::newRow("12 away") << 12 << 0 << true;
        QTest::newRow("13 away") << 13 << 0 << false;
        // Squared, the limit is 156.25: 81 + 64 = 145 is inside, 81 + 81 = 162 is outside, though
        // neither offset alone reaches 12.5.
        QTest::newRow("12.04 away") << 9 << 8 << true;
        QTest::newRow("12.73 away") << 9 << 9 << false;
        QTest::newRow("negative side") << -12 << 0 << true;
    }

    void overlap()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, overlaps);
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 0, 0, {});
        QCOMPARE(IsNodeOverlap(m, x, y), overlaps);
        // A deleted node still counts.
        DeleteNodeAt(m, 1);
        QCOMPARE(IsNodeOverlap(m, x, y), overlaps);
    }

    void appendsStopAtTheLimit()
    {
        GraphModel m;
        // One slot more than the limit, because index 0 holds no node.
        m.gNArray.resize(kMaxEntries + 1);
        m.gNCount = m.gNMaxNum = kMaxEntries;
        const Result r = AddNodeIntoArrayOfModel(m, 0, 0, {});
        QVERIFY(!r);
        QCOMPARE(r.message, QStringLiteral("The drawing cannot hold more than 32767 nodes."));
        QCOMPARE(m.gNCount, int16_t(kMaxEntries));
        QCOMPARE(m.gNArray.size(), size_t(kMaxEntries + 1));

        // Only the highest number is at its limit; the line count is still 0. The next number,
        // 32768, would not fit an int16_t.
        m.gLMaxNum = kMaxEntries;
        const Result l = AddLineIntogLArrayInModel(m, 1, 2, {});
        QVERIFY(!l);
        QCOMPARE(l.message, QStringLiteral("The drawing cannot hold more than 32767 lines."));
        QCOMPARE(m.gLCount, int16_t(0));
    }
};

QTEST_APPLESS_MAIN(TestGraphModel)
#include "test_graph_model.moc"
