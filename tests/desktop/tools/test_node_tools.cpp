/*
 * Checks how a click finds a node and how the node tools place, move, delete and label one. Two
 * tests call mSeekANode on a bare model; the others drive an EditFixture by clicks in pixels or
 * world units and then check the records, the tool state, the prompts and the picture. A short
 * line drawn at the top left serves as a probe in several tests: if it is still there no full
 * redraw took place, and if it is gone one did. Deleting marks an entry but keeps it in the table,
 * so numbers and gNCount stay as they were, which many of the expected values rely on.
 */
#include "support/EditFixture.h"
#include "tools/MouseProtocol.h"
#include "tools/NodeTools.h"
#include "view/Picking.h"

#include <QtTest>

class TestNodeTools : public QObject
{
    Q_OBJECT

private slots:
    void seekHitsOnlyStrictlyInsideTheSquare_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("hit");
        QTest::newRow("centre") << 100.f << 100.f << true;
        // With a radius of 5 the square spans 95 to 105 on both axes. This point is about 7 from
        // the centre, so a circular test would miss it.
        QTest::newRow("just inside corner") << 95.01f << 104.99f << true;
        QTest::newRow("right edge") << 105.f << 100.f << false;
        QTest::newRow("left edge") << 95.f << 100.f << false;
        QTest::newRow("top edge") << 100.f << 105.f << false;
        QTest::newRow("bottom edge") << 100.f << 95.f << false;
        QTest::newRow("outside") << 110.f << 100.f << false;
    }
    void seekHitsOnlyStrictlyInsideTheSquare()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, hit);
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 100, 100, {});
        // The start value 7 shows that the output is written on a miss as well: it becomes -1000,
        // which is no valid node number.
        int16_t n = 7;
        QCOMPARE(mSeekANode(m, x, y, n), hit);
        QCOMPARE(n, int16_t(hit ? 1 : -1000));
    }

    void seekPrefersTheLowerNumberAndSkipsDeletedNodes()
    {
        GraphModel m;
        AddNodeIntoArrayOfModel(m, 300, 300, {});
        AddNodeIntoArrayOfModel(m, 100, 100, {});
        // Node 2 covers x 95 to 105 and node 3 covers 101 to 111, so 103 is in both. Once node 2
        // is deleted, 103 finds node 3, and 99, which only node 2 covered, finds nothing.
        AddNodeIntoArrayOfModel(m, 106, 100, {}); // squares overlap, as after a move
        int16_t n = 0;
        QVERIFY(mSeekANode(m, 103, 100, n));
        QCOMPARE(n, int16_t(2));
        DeleteNodeAt(m, 2);
        QVERIFY(mSeekANode(m, 103, 100, n));
        QCOMPARE(n, int16_t(3));
        QVERIFY(!mSeekANode(m, 99, 100, n));
    }

    void placeNodeKeepsTwelveAndAHalfFromEveryEntry_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("placed");
        // Each distance runs against a live and a deleted node with the same outcome, as a deleted
        // entry still keeps its surroundings blocked. Offsets (8, 9) and (9, 9) give sqrt(145) =
        // 12.04 and sqrt(162) = 12.73, one on each side of 12.5.
        for (bool deleted : {false, true}) {
            const char* d = deleted ? " (deleted)" : "";
            QTest::newRow(qPrintable(QStringLiteral("12 away%1").arg(d)))
                << 112.f << 100.f << deleted << false;
            QTest::newRow(qPrintable(QStringLiteral("13 away%1").arg(d)))
                << 113.f << 100.f << deleted << true;
            QTest::newRow(qPrintable(QStringLiteral("12.04 away%1").arg(d)))
                << 108.f << 109.f << deleted << false;
            QTest::newRow(qPrintable(QStringLiteral("12.73 away%1").arg(d)))
                << 109.f << 109.f << deleted << true;
        }
        // Rounded half to even first: 112.5 becomes 112, 113.5 becomes 114.
        QTest::newRow("112.5 rounds down") << 112.5f << 100.f << false << false;
        // Rounded to 88 the point is 12 away and refused; rounding down to 87 would make it 13 and
        // let it through. The distance is thus taken from the rounded position, the one that gets
        // stored.
        QTest::newRow("87.5 rounds to 88") << 87.5f << 100.f << false << false;
        QTest::newRow("86.5 rounds to 86") << 86.5f << 100.f << false << true;
    }
    void placeNodeKeepsTwelveAndAHalfFromEveryEntry()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, deleted);
        QFETCH(bool, placed);
        EditFixture f;
        f.node(100, 100);
        if (deleted)
            DeleteNodeAt(f.ws.model, 1);
        ChooseTool(f.ws, kToolNode);
        f.clickWorld(x, y);
        // Deleting does not lower the count, so a placed node makes it 2 whether or not node 1 is
        // deleted.
        QCOMPARE(f.ws.model.gNCount, int16_t(placed ? 2 : 1));
        if (placed) {
            QVERIFY(f.prompts.messages.isEmpty());
            QVERIFY(!f.blank());
        } else {
            QCOMPARE(f.prompts.messages.size(), 1);
            QCOMPARE(f.prompts.messages[0].text, QStringLiteral("Nodes can not overlap"));
            QCOMPARE(f.prompts.messages[0].icon, MessageIcon::None);
            QCOMPARE(f.prompts.messages[0].title, QString());
            QVERIFY(f.blank());
        }
        QCOMPARE(f.invariants(), QString());
    }

    void placeNodeDrawsThePreviewAndRecordsTheCanvas()
    {
        EditFixture f;
        f.show(0, 0, 300, 150);             // scale 2: the preview has a radius of 10 pixels
        f.canvas.Line(0, 0, 20, 0, kBlack); // a full redraw would wipe this
        // Red, style 2 and the fill colour are set to see which of them reach the record. The two
        // colours do, while the draw style is stored as 0 and the fill style as 1 regardless.
        f.canvas.SetForeColor(kRed);
        f.canvas.SetDrawStyle(2);
        f.canvas.SetFillColor(0x123456);
        ChooseTool(f.ws, kToolNode);
        f.click(200.4f, 100.6f);
        QCOMPARE(f.ws.model.gNCount, int16_t(1));
        const NodeRecord& n = f.ws.model.gNArray[1];
        QCOMPARE(n.X, int16_t(100)); // 200.4 / 2 = 100.2
        QCOMPARE(n.Y, int16_t(100)); // 150 - 100.6 / 2 = 99.7
        QCOMPARE(n.Radius, int16_t(5));
        QCOMPARE(n.Color, int32_t(kRed));
        QCOMPARE(n.DrawStyle, int16_t(0));
        QCOMPARE(n.FillColor, 0x123456);
        QCOMPARE(n.FillStyle, int16_t(1));
        QVERIFY(n.Label.isEmpty());
        QCOMPARE(f.pixel(10, 0), kBlackPixel);
        // An outline of radius 10 in the pen colour (black), solid, nothing inside.
        QVERIFY(f.inkIn(209, 99, 211, 102) > 0);
        QVERIFY(f.inkIn(189, 99, 191, 102) > 0);
        QVERIFY(f.inkIn(199, 109, 201, 111) > 0);
        // Drawn in the pen colour, not in the canvas's red foreground colour.
        int black = 0, other = 0;
        for (int y = 80; y <= 120; ++y)
            for (int x = 180; x <= 220; ++x) {
                const QRgb p = f.pixel(x, y);
                black += p == kBlackPixel;
                other += p != kBlackPixel && p != kWhitePixel;
            }
        // The outline is about 2 * pi * 10 = 63 pixels long, so more than 40 black ones call for a
        // nearly unbroken circle.
        QVERIFY(black > 40);
        QCOMPARE(other, 0);
        // This box lies wholly inside the circle and the next one wholly to its right, so together
        // they rule out a filled shape and a larger radius.
        QCOMPARE(f.inkIn(194, 95, 206, 107), 0);
        QCOMPARE(f.inkIn(213, 80, 230, 120), 0);
        QCOMPARE(f.invariants(), QString());
    }

    void clicksOutsideTheSixteenBitRangePlaceAndMoveNothing()
    {
        EditFixture f;
        // The view is 600 world units wide on 600 pixels, so pixel x maps to world 32700 + x and
        // the largest 16-bit value, 32767, falls inside the picture.
        f.show(32700, 0, 33300, 300);
        ChooseTool(f.ws, kToolNode);
        f.click(67.4f, 100); // world 32767.4: still a node position
        QCOMPARE(f.ws.model.gNCount, int16_t(1));
        QCOMPARE(f.ws.model.gNArray[1].X, int16_t(32767));
        f.click(200, 100); // world 32900
        QCOMPARE(f.ws.model.gNCount, int16_t(1));
        // The refusal is reported in the status bar and not in a message box, unlike an overlap.
        QCOMPARE(f.shell.status.value(2), kOutOfRangeText);
        QVERIFY(f.prompts.messages.isEmpty());

        ChooseTool(f.ws, kToolMoveNode);
        f.click(67, 100);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        // World x 33000 cannot be stored, so the drop is refused. The node keeps its place and the
        // move stays pending, so that another click can still finish it.
        f.click(300, 100);
        QCOMPARE(f.ws.model.gNArray[1].X, int16_t(32767));
        QCOMPARE(f.ws.tool.mStep, int16_t(1)); // still pending
        QCOMPARE(f.invariants(), QString());
    }

    void aFullNodeTableRefusesWithTheModelsMessage()
    {
        EditFixture f;
        // Rows of 200 nodes, 20 apart and starting at y 1000. That is more than the 12.5 needed
        // between nodes and far from the click at (300, 100), so only the full table can be the
        // reason for the refusal.
        for (int i = 0; i < kMaxEntries; ++i)
            f.node(int16_t(i % 200 * 20), int16_t(1000 + i / 200 * 20));
        f.canvas.Clear();
        ChooseTool(f.ws, kToolNode);
        f.clickWorld(300, 100);
        QCOMPARE(f.ws.model.gNCount, int16_t(kMaxEntries));
        QCOMPARE(f.prompts.messages.size(), 1);
        // The table is full, so this call adds nothing and only returns the model's own message to
        // compare with.
        QCOMPARE(f.prompts.messages[0].text, AddNodeIntoArrayOfModel(f.ws.model, 0, 0, {}).message);
        QVERIFY(f.blank());
        QCOMPARE(f.invariants(), QString());
    }

    void moveNodeInTwoClicks()
    {
        EditFixture f;
        f.node(100, 100);
        f.node(200, 100);
        f.line(1, 2);
        ChooseTool(f.ws, kToolMoveNode);
        f.clickWorld(50, 50); // no node: nothing
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        f.clickWorld(101, 99);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.tool.mFromNode, int16_t(1));
        QCOMPARE(f.ws.tool.mAnchorX, 101);
        // The anchor is in pixels: world y 99 is row 300 - 99 = 201. It is the clicked point, not
        // the node's centre.
        QCOMPARE(f.ws.tool.mAnchorY, 201);
        f.clickWorld(199, 100); // on another node: ignored
        f.clickWorld(103, 103); // inside its own square: ignored
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.model.gNArray[1].X, int16_t(100));
        // x 205 is on the edge of node 2's square, which does not count as a hit, so this is a
        // drop on free ground. The 12.5 distance that placing demands does not apply, and the
        // nodes end up 5 apart.
        f.clickWorld(205, 100); // may overlap: the drop is not checked for overlap
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.model.gNArray[1].X, int16_t(205));
        QCOMPARE(f.ws.model.gNArray[1].Y, int16_t(100));
        QCOMPARE(f.invariants(), QString());

        ChooseTool(f.ws, kToolMoveNode);
        f.clickWorld(205, 100); // the square holds node 1 and 2; 1 wins
        // Both halves round to the even neighbour, 400 and 250, as they do when a node is placed.
        f.clickWorld(400.5f, 250.5f);
        QCOMPARE(f.ws.model.gNArray[1].X, int16_t(400));
        QCOMPARE(f.ws.model.gNArray[1].Y, int16_t(250));
        // A full redraw: the node shows at its new place, nothing at the old one.
        QVERIFY(f.inkIn(390, 40, 410, 60) > 0);
        QCOMPARE(f.inkIn(90, 190, 110, 210), 0);
        QCOMPARE(f.invariants(), QString());
    }

    void deleteNodeOnlyWhenNoLiveLineTouchesIt()
    {
        EditFixture f;
        f.node(100, 100);
        f.node(200, 100);
        f.line(1, 2);
        f.show(0, 0, 600, 300);
        ChooseTool(f.ws, kToolDelNode);
        f.clickWorld(100, 100);
        QVERIFY(!f.ws.model.gNArray[1].isDeleted());
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages[0].text,
                 QStringLiteral("This Node is Linked with Some Line and Can't be Deleted"));
        QCOMPARE(f.prompts.messages[0].icon, MessageIcon::None);
        QCOMPARE(f.prompts.messages[0].title, QString());

        mDelLinegFromgLArrayInModel(f.ws.model, 1); // its only line
        f.clickWorld(100, 100);
        QVERIFY(f.ws.model.gNArray[1].isDeleted());
        // The count stays at 2, so the other node keeps its number and lines that refer to it stay
        // right.
        QCOMPARE(f.ws.model.gNCount, int16_t(2));
        QCOMPARE(f.inkIn(90, 190, 110, 210), 0); // redrawn without it
        QCOMPARE(f.invariants(), QString());

        // Deleted: never found again, by any node tool.
        f.clickWorld(100, 100);
        // Still the one message from the refused attempt: a click on a deleted node is a click on
        // nothing and is not reported.
        QCOMPARE(f.prompts.messages.size(), 1);
        ChooseTool(f.ws, kToolNodeLabel);
        f.clickWorld(100, 100);
        QVERIFY(f.prompts.labelCurrents.isEmpty());
        ChooseTool(f.ws, kToolMoveNode);
        f.clickWorld(100, 100);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
    }

    void labelNodeStoresTheTextAsTypedAndKeepsItWhenClosed()
    {
        EditFixture f;
        f.node(100, 100);
        f.ws.model.gNArray[1].Label = QStringLiteral("old");
        ChooseTool(f.ws, kToolNodeLabel);
        // Three outcomes in turn: closed without an answer, a text with outer spaces, and an empty
        // text. The first keeps the old label, while the last is a real answer and clears it.
        f.prompts.labelAnswers = {std::nullopt, QStringLiteral("  A 节点 "), QString()};
        f.canvas.Line(0, 0, 20, 0, kBlack);
        f.clickWorld(100, 100);
        QCOMPARE(f.ws.model.gNArray[1].Label, QStringLiteral("old"));
        QCOMPARE(f.pixel(10, 0), kBlackPixel); // nothing changed, nothing redrawn
        f.clickWorld(100, 100);
        QCOMPARE(f.ws.model.gNArray[1].Label, QStringLiteral("  A 节点 "));
        QCOMPARE(f.pixel(10, 0), kWhitePixel); // a full redraw
        f.clickWorld(100, 100);
        QCOMPARE(f.ws.model.gNArray[1].Label, QString());
        // The dialog is offered the label as it stands at each click, so "old" appears twice
        // because the first click changed nothing.
        QCOMPARE(f.prompts.labelCurrents, (QStringList{QStringLiteral("old"), QStringLiteral("old"),
                                                       QStringLiteral("  A 节点 ")}));
        f.clickWorld(300, 100); // no node: no dialog
        QCOMPARE(f.prompts.labelCurrents.size(), 3);
        QCOMPARE(f.invariants(), QString());
    }

    void autoLabelFillsOnlyEmptyLabels()
    {
        EditFixture f;
        for (int i = 0; i < 4; ++i)
            f.node(int16_t(100 + i * 50), 100);
        // A single space counts as a label and is left alone. Node 4 gets "4", its own number, and
        // not the next number in a running count of filled labels.
        f.ws.model.gNArray[2].Label = QStringLiteral(" ");
        f.ws.model.gNArray[3].Label = QStringLiteral("x");
        ChooseTool(f.ws, kToolPan);
        f.canvas.Line(0, 0, 20, 0, kBlack);
        mnuNodeAutoLabel(f.ws);
        QCOMPARE(f.ws.model.gNArray[1].Label, QStringLiteral("1"));
        QCOMPARE(f.ws.model.gNArray[2].Label, QStringLiteral(" "));
        QCOMPARE(f.ws.model.gNArray[3].Label, QStringLiteral("x"));
        QCOMPARE(f.ws.model.gNArray[4].Label, QStringLiteral("4"));
        // The command runs from a menu and must leave the chosen tool as it was.
        QCOMPARE(f.ws.tool.gToolMode, int32_t(kToolPan));
        QCOMPARE(f.pixel(10, 0), kWhitePixel);

        // Everything labelled: nothing changes, but it still redraws.
        f.canvas.Line(0, 0, 20, 0, kBlack);
        mnuNodeAutoLabel(f.ws);
        QCOMPARE(f.ws.model.gNArray[1].Label, QStringLiteral("1"));
        QCOMPARE(f.pixel(10, 0), kWhitePixel);
        QCOMPARE(f.invariants(), QString());
    }
};

QTEST_MAIN(TestNodeTools)
#include "test_node_tools.moc"
