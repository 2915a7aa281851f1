// Files whose nodes share a number, as the editor writes them after a drawing with gaps in its
// numbers was loaded and a node added: they open, draw, check and save like any other, a line
// end naming the shared number going to the first node that bears it.
#include "DrawingFileFixtures.h"

#include "analysis/GraphCheck.h"
#include "render/RenderImage.h"

#include <QtTest>

namespace
{

// Nodes A, B, C numbered 1, 3, 3 (or 1, 3, 4 for the file that says the same with unique
// numbers); with lines, one from A to the number 3 and one back.
QByteArray nodesFile(int thirdNumber, bool lines)
{
    QList<QByteArray> text = {"*range", "-10,-10,110,90"};
    if (lines)
        text += lineRecord(1, 1, 3, "4") + lineRecord(2, 3, 1, "6");
    text += nodeRecord(1, 0, 0, "A") + nodeRecord(3, 100, 0, "B") +
            nodeRecord(thirdNumber, 100, 80, "C");
    return crlfFile(text);
}

struct Opened {
    GraphModel model;
    DrawingRange range;
};

Opened open(const QByteArray& bytes)
{
    Opened o;
    const Result result = openBytes(bytes, o.model, o.range);
    if (!result)
        qWarning().noquote() << result.message;
    return o;
}

} // namespace

class TestDuplicateNodeNumbers : public QObject
{
    Q_OBJECT

private slots:
    void opensWithFirstNodeNamed_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::newRow("lines naming 3") << true;
        QTest::newRow("no line naming 3") << false;
    }

    void opensWithFirstNodeNamed()
    {
        QFETCH(bool, lines);
        GraphModel m;
        DrawingRange range;
        const Result result = openBytes(nodesFile(3, lines), m, range);
        QVERIFY2(result, qPrintable(result.message));
        QCOMPARE(m.gNCount, int16_t(3));
        const QStringList labels = {m.gNArray[1].Label, m.gNArray[2].Label, m.gNArray[3].Label};
        QCOMPARE(labels, (QStringList{"A", "B", "C"}));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(int(m.gNArray[i].Num), i);
        QCOMPARE(m.gLCount, int16_t(lines ? 2 : 0));
        if (lines) {
            QCOMPARE(m.gLArray[1].Fnode, int16_t(1));
            QCOMPARE(m.gLArray[1].Snode, int16_t(2)); // B, the first node numbered 3
            QCOMPARE(m.gLArray[2].Fnode, int16_t(2));
            QCOMPARE(m.gLArray[2].Snode, int16_t(1));
        }
        QCOMPARE(CheckModelInvariants(m), QString());

        // The next save writes unique numbers, and reads back as it was.
        const QByteArray saved = writeBytes(m, range);
        QVERIFY(saved.contains("*node\r\n 1 \r\n") && saved.contains("*node\r\n 2 \r\n") &&
                saved.contains("*node\r\n 3 \r\n"));
        GraphModel again;
        DrawingRange againRange;
        QVERIFY(openBytes(saved, again, againRange));
        QVERIFY(again.gNArray == m.gNArray);
        QVERIFY(again.gLArray == m.gLArray);
    }

    // The picture and the check are those of the same drawing written with unique numbers.
    void drawsAndChecksAsTheUniqueFile_data() { opensWithFirstNodeNamed_data(); }

    void drawsAndChecksAsTheUniqueFile()
    {
        QFETCH(bool, lines);
        Opened shared = open(nodesFile(3, lines));
        const Opened unique = open(nodesFile(4, lines));
        QCOMPARE(shared.model.gNCount, int16_t(3));
        QCOMPARE(unique.model.gNCount, int16_t(3));

        const QImage picture = RenderDrawing(shared.model, shared.range, QSize(240, 200));
        QCOMPARE(picture, RenderDrawing(unique.model, unique.range, QSize(240, 200)));
        QVERIFY(picture != RenderDrawing(GraphModel(), shared.range, QSize(240, 200)));

        // C cannot be named by any line: the check finds it isolated, as for the unique file.
        AnalysisState state;
        QCOMPARE(RunGraphCheck(shared.model, state), CheckFinding::IsolatedNode);
        AnalysisState uniqueState;
        QCOMPARE(RunGraphCheck(unique.model, uniqueState), CheckFinding::IsolatedNode);

        if (lines) {
            // Without C the check passes, and the lines join A and B.
            DeleteNodeAt(shared.model, 3);
            QCOMPARE(RunGraphCheck(shared.model, state), CheckFinding::None);
            QCOMPARE(CheckStatusText(state), QStringLiteral("Lines:2 Nodes: 2"));
            QCOMPARE(state.gDisMatrix.at(1, 2), 4.f);
            QCOMPARE(state.gDisMatrix.at(2, 1), 6.f);
        }
    }
};

QTEST_MAIN(TestDuplicateNodeNumbers)
#include "test_duplicate_node_numbers.moc"
