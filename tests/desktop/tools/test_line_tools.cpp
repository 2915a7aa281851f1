/*
 * Checks how a click finds a line and how the line tools then edit the graph. The picking tests
 * run on PickBench, a bare model with a view, and call the picking functions directly; the tool
 * tests drive an EditFixture with clicks and look at the tool state, the records, the pixels and
 * the prompts. Nodes and lines are numbered from 1 in the order they are added, which is what the
 * literal numbers in the tests refer to. The two-click tools keep their progress in ws.tool, with
 * mStep 0 when idle and 1 while a second click is awaited, so the clicks within a test build on
 * one another and cannot be reordered.
 */
#include "support/EditFixture.h"
#include "view/Picking.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{

// Opaque red in the form the picture's pixels are compared in. The records hold the canvas colour
// kRed instead, so the two constants are not interchangeable.
constexpr QRgb kRedPixel = 0xFFFF0000;

// A model with nodes at the given world centres and lines between them; picked on the 600 x 300
// canvas at scale 1, where world (x, y) is pixel (x, 300 - y).
struct PickBench {
    GraphModel model;
    ViewState view{0, 600, 0, 300, 1.0};
    // Built anew for each call, so a change to the model or the view between two picks counts in
    // the second one.
    PickContext ctx() const { return {model, view, 600, 300}; }
    // Returns the new node's number, which equals the count after the append because numbering
    // starts at 1. This holds only if the model accepts the node; a refusal is not checked here.
    int16_t node(int16_t x, int16_t y)
    {
        AddNodeIntoArrayOfModel(model, x, y, {});
        return model.gNCount;
    }
    int16_t line(int16_t a, int16_t b)
    {
        AddLineIntogLArrayInModel(model, a, b, {});
        return model.gLCount;
    }
};

} // namespace

class TestLineTools : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin a rule that is wider than a plain distance to a segment. A click counts when it
    // lies in the x span or in the y span of the drawn line, and the distance is then taken to the
    // infinite line. A horizontal line has a y span of one value, so (500, 150) measures 0
    // although the line stops at 295, while (500, 151) is in neither span.
    void distanceToLine_data()
    {
        QTest::addColumn<QPoint>("from"); // world centres of the two nodes
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("click"); // pixel
        QTest::addColumn<float>("distance");
        const QPoint h1(100, 150), h2(300, 150); // drawn from pixel (105, 150) to (295, 150)
        QTest::newRow("on the line") << h1 << h2 << QPoint(200, 150) << 0.f;
        QTest::newRow("4 below") << h1 << h2 << QPoint(200, 154) << 4.f;
        QTest::newRow("5 above") << h1 << h2 << QPoint(200, 145) << 5.f;
        QTest::newRow("span bound included") << h1 << h2 << QPoint(105, 154) << 4.f;
        QTest::newRow("outside both spans") << h1 << h2 << QPoint(104, 154) << kOutOfReach;
        QTest::newRow("horizontal extension") << h1 << h2 << QPoint(500, 150) << 0.f;
        QTest::newRow("beside the extension") << h1 << h2 << QPoint(500, 151) << kOutOfReach;
        QTest::newRow("vertical extension")
            << QPoint(400, 50) << QPoint(400, 250) << QPoint(400, 10) << 0.f;
        // The drawn ends are at x 655 and 795, both past the canvas width of 600, so the line is
        // out of reach even though (500, 150) is on its extension. With one end at 555, two rows
        // on, the same click measures 0.
        QTest::newRow("both ends beyond the right edge")
            << QPoint(650, 150) << QPoint(800, 150) << QPoint(500, 150) << kOutOfReach;
        // World y 320 and 400 are pixel rows -20 and -100, both above the canvas.
        QTest::newRow("both ends beyond the top edge")
            << QPoint(200, 320) << QPoint(220, 400) << QPoint(200, 0) << kOutOfReach;
        QTest::newRow("one end inside")
            << QPoint(550, 150) << QPoint(800, 150) << QPoint(500, 150) << 0.f;
        // The radius of 5 puts the drawn end at 595 + 5 = 600, exactly the canvas width, and that
        // still counts as inside.
        QTest::newRow("end exactly on the edge")
            << QPoint(595, 150) << QPoint(800, 150) << QPoint(500, 150) << 0.f;
        // Centres 10 apart with radius 5: both drawn ends are the same point.
        QTest::newRow("zero length")
            << QPoint(100, 150) << QPoint(110, 150) << QPoint(105, 150) << kOutOfReach;
        // The line between the centres runs exactly through pixel (150, 150), yet the expected
        // value is 1 / sqrt(2) and not 0. The row therefore pins the line as it is actually
        // measured, not the ideal one.
        QTest::newRow("diagonal") << QPoint(100, 100) << QPoint(200, 200) << QPoint(150, 150)
                                  << 0.70710677f;
    }
    void distanceToLine()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QPoint, click);
        QFETCH(float, distance);
        PickBench b;
        b.node(int16_t(from.x()), int16_t(from.y()));
        b.node(int16_t(to.x()), int16_t(to.y()));
        b.line(1, 2);
        QCOMPARE(mDistanceToLine(b.ctx(), click.x(), click.y(), 1, 2), distance);
        // The odd start value shows that a miss leaves the output alone. The limit of 5 is strict:
        // the "5 above" row measures exactly 5 and must not be picked, while the rows measuring 4
        // must be.
        int16_t picked = -7;
        QCOMPARE(mPickALine(b.ctx(), click.x(), click.y(), picked), distance < 5);
        QCOMPARE(picked, int16_t(distance < 5 ? 1 : -7));
    }

    // With one node in the model, 0 lies below the numbering and 2 beyond the count. Both must
    // give kOutOfReach even though the click is right on node 1.
    void endsNamingNoNodeAreOutOfReach()
    {
        PickBench b;
        b.node(100, 150);
        QCOMPARE(mDistanceToLine(b.ctx(), 100, 150, 1, 0), kOutOfReach);
        QCOMPARE(mDistanceToLine(b.ctx(), 100, 150, 1, 2), kOutOfReach);
    }

    void pickTakesTheLowestLiveLine()
    {
        PickBench b;
        b.node(100, 150);
        b.node(300, 150);
        b.node(500, 150);
        b.line(1, 3);
        b.line(1, 2);
        int16_t picked = 0;
        QVERIFY(mPickALine(b.ctx(), 200, 151, picked));
        QCOMPARE(picked, int16_t(1));
        mDelLinegFromgLArrayInModel(b.model, 1);
        QVERIFY(mPickALine(b.ctx(), 200, 151, picked));
        QCOMPARE(picked, int16_t(2));
        mDelLinegFromgLArrayInModel(b.model, 2);
        QVERIFY(!mPickALine(b.ctx(), 200, 151, picked));
    }

    void pickedEndIsTheNearerOneTheFromEndOnATie_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("ts");
        // The nodes are at x 100 and 300, so 200 is the midpoint. -1 stands for the from-end and 1
        // for the to-end.
        QTest::newRow("tie") << 200 << -1;
        QTest::newRow("nearer the to-node") << 201 << 1;
        QTest::newRow("nearer the from-node") << 199 << -1;
    }
    void pickedEndIsTheNearerOneTheFromEndOnATie()
    {
        QFETCH(int, x);
        QFETCH(int, ts);
        PickBench b;
        b.node(100, 150);
        b.node(300, 150);
        b.line(1, 2);
        int16_t end = 9, line = 0;
        QVERIFY(mPickALine_End(b.ctx(), x, 152, end, line));
        QCOMPARE(end, int16_t(ts));
        QCOMPARE(line, int16_t(1));
        // Eight pixels further down the click is 10 from the line. Unlike mPickALine, which leaves
        // its output alone on a miss, this call resets the end to 0, so a stale end cannot be
        // taken for a picked one.
        QVERIFY(!mPickALine_End(b.ctx(), x, 160, end, line));
        QCOMPARE(end, int16_t(0));
    }

    // The quick band test in front of the exact rule must never change what is picked.
    void pickAgreesWithThePlainRule()
    {
        // The fixed seed makes each run test the same graphs and clicks, so a failure can be
        // repeated. Adding or reordering a call to rng changes everything drawn after it.
        QRandomGenerator rng(7);
        for (int round = 0; round < 20; ++round) {
            PickBench b;
            for (int i = 0; i < 40; ++i)
                b.node(int16_t(rng.bounded(-200, 800)), int16_t(rng.bounded(-100, 400)));
            // The upper bound is exclusive, so this gives node numbers 1 to 40. Both ends may come
            // out as the same node; the scan below goes by gLCount and so does not depend on which
            // lines the model accepts.
            for (int i = 0; i < 60; ++i)
                b.line(int16_t(rng.bounded(1, 41)), int16_t(rng.bounded(1, 41)));
            // One node gets a radius from 0 to 29, so a band test that took the usual radius of 5
            // for granted would be caught.
            b.model.gNArray[3].Radius = int16_t(rng.bounded(0, 30));
            const double scale = 0.25 + rng.generateDouble() * 3;
            b.view = {float(rng.bounded(-100, 100)), 0, 0, float(rng.bounded(200, 400)), scale};
            for (int k = 0; k < 500; ++k) {
                // Clicks reach up to 10 pixels past the canvas edges, where a shortcut and the
                // exact rule are most likely to part.
                const int x = rng.bounded(-10, 610), y = rng.bounded(-10, 310);
                int16_t expected = 0;
                // The plain rule: the lowest numbered line closer than 5 wins, and 0 means none.
                // The variable passed to mPickALine starts at 0 too, as a miss does not write to
                // it.
                for (int i = 1; i <= b.model.gLCount && expected == 0; ++i)
                    if (mDistanceToLine(b.ctx(), x, y, b.model.gLArray[i].Fnode,
                                        b.model.gLArray[i].Snode) < 5)
                        expected = int16_t(i);
                int16_t got = 0;
                mPickALine(b.ctx(), x, y, got);
                QCOMPARE(got, expected);
            }
        }
    }

    void drawLineInTwoClicks()
    {
        EditFixture f;
        f.node(100, 150);
        f.node(300, 150);
        f.canvas.Line(0, 0, 20, 0, kBlack); // a full redraw would wipe this
        // The red foreground must end up in the new line's record, while the draw style of 3 must
        // not: the record is expected to hold 0.
        f.canvas.SetForeColor(kRed);
        f.canvas.SetDrawStyle(3);
        ChooseTool(f.ws, kToolLine);
        f.click(50, 50); // no node
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        f.click(102, 152);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.tool.mFromNode, int16_t(1));
        QCOMPARE(f.ws.tool.mAnchorX, 102); // anchored where clicked, not at the centre
        QCOMPARE(f.ws.tool.mAnchorY, 152);
        // Gives the pending line a rubber segment to draw. The two clicks that follow must neither
        // finish nor cancel it.
        CanvasMouseMove(f.ws, 0, 200, 200);
        f.click(101, 150); // the from-node again: still pending
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.tool.mToNode, int16_t(0));
        f.click(400, 150); // no node: still pending
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.model.gLCount, int16_t(0));
        f.click(298, 152);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.model.gLCount, int16_t(1));
        const LineRecord& l = f.ws.model.gLArray[1];
        QCOMPARE(l.Fnode, int16_t(1));
        QCOMPARE(l.Snode, int16_t(2));
        QCOMPARE(l.Color, int32_t(kRed));
        QCOMPARE(l.DrawStyle, int16_t(0));
        QVERIFY(l.Label.isEmpty());
        QCOMPARE(f.pixel(200, 150), kBlackPixel); // drawn in the pen colour at once
        // The drawn line stops at the node's edge, 300 - 5 = 295, and that is where the marker
        // sits.
        QCOMPARE(f.pixel(295, 150), kRedPixel);   // the to-end marker
        QCOMPARE(f.pixel(200, 152), kWhitePixel); // the rubber segment is painted away
        QCOMPARE(f.pixel(10, 0), kBlackPixel);    // and no full redraw
        QCOMPARE(f.invariants(), QString());
    }

    // Clicks on two node centres with one mouse move between them, in every direction: the
    // rubber segment goes without a trace, and the picture is the one a full redraw gives. A
    // right press after a move only ever takes ink away, on the rubber's path.
    void rubberSegmentLeavesNoTrace_data()
    {
        QTest::addColumn<QPoint>("offset"); // of the second node's centre from the first, in pixels
        QTest::newRow("right") << QPoint(200, 0);
        QTest::newRow("left") << QPoint(-200, 0);
        QTest::newRow("up") << QPoint(0, -100);
        QTest::newRow("down") << QPoint(0, 100);
        QTest::newRow("down and right") << QPoint(150, 80);
        QTest::newRow("up and left") << QPoint(-150, -80);
        QTest::newRow("down and left") << QPoint(-150, 80);
        QTest::newRow("steep, up and right") << QPoint(20, -110);
    }
    void rubberSegmentLeavesNoTrace()
    {
        QFETCH(QPoint, offset);
        EditFixture f;
        const QPoint a(250, 150), b = a + offset;
        // The points are pixels with y pointing down, while the model's y points up, hence 300 -
        // y.
        f.node(int16_t(a.x()), int16_t(300 - a.y()));
        f.node(int16_t(b.x()), int16_t(300 - b.y()));
        f.show(0, 0, 600, 300);
        const QImage redrawn = f.canvas.image().copy();
        ChooseTool(f.ws, kToolLine);
        // A press and a release with no mouse move of its own, so that each pass has exactly the
        // one move the test makes.
        const auto press = [&](QPoint p, int button) {
            CanvasMouseDown(f.ws, button, float(p.x()), float(p.y()));
            CanvasMouseUp(f.ws, button, float(p.x()), float(p.y()));
        };

        press(a, kMouseLeft);
        CanvasMouseMove(f.ws, 0, float(b.x()), float(b.y()));
        press(a, kMouseRight);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.pixel(a.x(), a.y()), kWhitePixel);
        // Removing the rubber may cut into the outline of a node it crossed, so the picture need
        // not equal the one before. What must hold is that a changed pixel is white: ink may be
        // missing, but none may be left behind.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 600; ++x)
                if (f.pixel(x, y) != redrawn.pixel(x, y))
                    QCOMPARE(f.pixel(x, y), kWhitePixel);

        // Repairs the outlines the cancelled segment may have cut, so the second pass starts from
        // a complete picture. Here the finished line must match a full redraw pixel for pixel.
        f.show(0, 0, 600, 300);
        press(a, kMouseLeft);
        CanvasMouseMove(f.ws, 0, float(b.x()), float(b.y()));
        press(b, kMouseLeft);
        QCOMPARE(f.ws.model.gLCount, int16_t(1));
        const QImage drawn = f.canvas.image().copy();
        f.show(0, 0, 600, 300);
        QCOMPARE(drawn, f.canvas.image());
    }

    void repeatedLinesAreRefusedInEitherDirection()
    {
        EditFixture f;
        f.joinedPair();
        ChooseTool(f.ws, kToolLine);
        f.click(300, 150);
        f.click(100, 150);
        QCOMPARE(f.ws.model.gLCount, int16_t(1));
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages[0].text, QStringLiteral("This Line is repeat!"));
        QCOMPARE(f.prompts.messages[0].icon, MessageIcon::Critical);
        QCOMPARE(f.prompts.messages[0].title, QStringLiteral("Be Careful"));
        QCOMPARE(f.ws.tool.mStep, int16_t(1)); // pending with the same from-node
        QCOMPARE(f.ws.tool.mFromNode, int16_t(2));
        QCOMPARE(f.ws.tool.mToNode, int16_t(0));

        // The tool is still pending from node 2, so with the old line gone a single click on node
        // 1 completes 2 -> 1. The count becomes 2 because a deleted line keeps its entry.
        mDelLinegFromgLArrayInModel(f.ws.model, 1);
        f.click(100, 150);
        QCOMPARE(f.ws.model.gLCount, int16_t(2));
        QCOMPARE(f.ws.model.gLArray[2].Fnode, int16_t(2));
        QCOMPARE(f.ws.model.gLArray[2].Snode, int16_t(1));
        QCOMPARE(f.invariants(), QString());

        f.click(100, 150); // same direction as the live line 2
        f.click(300, 150);
        QCOMPARE(f.ws.model.gLCount, int16_t(2));
        QCOMPARE(f.prompts.messages.size(), 2);
    }

    void deletedNodesTakeNoPartInLines()
    {
        EditFixture f;
        f.node(100, 150);
        f.node(300, 150);
        DeleteNodeAt(f.ws.model, 2);
        ChooseTool(f.ws, kToolLine);
        // Node 2 is deleted, so the second click lands on nothing and the line stays pending.
        f.click(100, 150);
        f.click(300, 150);
        QCOMPARE(f.ws.model.gLCount, int16_t(0));
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
    }

    void moveOneEndOfALine()
    {
        EditFixture f;
        f.node(100, 150); // 1
        f.node(300, 150); // 2
        f.node(300, 50);  // 3
        f.node(500, 150); // 4
        f.line(1, 2);
        f.line(4, 1);
        ChooseTool(f.ws, kToolMoveLine);
        f.click(250, 100); // no line
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.tool.mPickedEnd, int16_t(0));
        f.click(280, 151); // near the to-end of line 1
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.tool.mPickedLine, int16_t(1));
        QCOMPARE(f.ws.tool.mPickedEnd, int16_t(1));
        QCOMPARE(f.ws.tool.mFixedNode, int16_t(1));
        QCOMPARE(f.ws.tool.mAnchorX, 100); // the rubber pivots on the end that stays
        QCOMPARE(f.ws.tool.mAnchorY, 150);
        // Either current end: nothing, so no move ever makes a loop.
        f.click(100, 150);
        f.click(300, 150);
        QCOMPARE(f.ws.model.gLArray[1].Snode, int16_t(2));
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        // 1 -> 4 would repeat the live line 4 -> 1.
        f.click(500, 150);
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages[0].text, QStringLiteral("This Line is repeat!"));
        QCOMPARE(f.ws.model.gLArray[1].Snode, int16_t(2));
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        f.click(300, 250); // node 3
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.model.gLArray[1].Fnode, int16_t(1));
        QCOMPARE(f.ws.model.gLArray[1].Snode, int16_t(3));
        QCOMPARE(f.ws.model.gNArray[2].X, int16_t(300)); // the node left behind stays
        // The moved line runs from (100, 150) to (300, 250) and passes (200, 200), inside this
        // box, where no line ran before.
        QVERIFY(f.inkIn(150, 160, 250, 250) > 0);        // redrawn: the line now runs to (300, 250)
        QCOMPARE(f.invariants(), QString());

        // The from-end on a tie: line 2 runs from node 4 (500) to node 1 (100).
        f.click(300, 151);
        QCOMPARE(f.ws.tool.mPickedLine, int16_t(2));
        QCOMPARE(f.ws.tool.mPickedEnd, int16_t(-1));
        QCOMPARE(f.ws.tool.mFixedNode, int16_t(1));
        f.click(300, 150); // node 2: free now
        QCOMPARE(f.ws.model.gLArray[2].Fnode, int16_t(2));
        QCOMPARE(f.ws.model.gLArray[2].Snode, int16_t(1));
        QCOMPARE(f.invariants(), QString());
    }

    void deleteLineLeavesItsNodes()
    {
        EditFixture f;
        f.joinedPair();
        f.show(0, 0, 600, 300);
        QCOMPARE(f.pixel(200, 150), kBlackPixel);
        ChooseTool(f.ws, kToolDelLine);
        f.click(200, 140); // 10 pixels off: nothing
        QVERIFY(!f.ws.model.gLArray[1].isDeleted());
        // Four pixels off is within reach, and the right button deletes just as the left would
        // pick.
        f.click(200, 146, kMouseRight);
        QVERIFY(f.ws.model.gLArray[1].isDeleted());
        QCOMPARE(f.pixel(200, 150), kWhitePixel);
        QVERIFY(f.inkIn(90, 140, 110, 160) > 0);
        QCOMPARE(f.ws.model.gNCount, int16_t(2));
        QCOMPARE(f.invariants(), QString());
        ChooseTool(f.ws, kToolLineLabel);
        f.click(200, 150);
        QVERIFY(f.prompts.labelCurrents.isEmpty()); // a deleted line is never picked
    }

    void labelLineStoresTheTextAsTypedAndKeepsItWhenClosed()
    {
        EditFixture f;
        f.joinedPair();
        f.ws.model.gLArray[1].Label = QStringLiteral("12");
        // The first answer closes the dialog without a text, the second gives one with outer
        // spaces. The scratch line on the canvas tells the two apart: it survives the first click
        // and is wiped by the redraw after the second.
        f.prompts.labelAnswers = {std::nullopt, QStringLiteral(" 7.5 km ")};
        ChooseTool(f.ws, kToolLineLabel);
        f.canvas.Line(0, 0, 20, 0, kBlack);
        f.click(200, 150);
        QCOMPARE(f.ws.model.gLArray[1].Label, QStringLiteral("12"));
        QCOMPARE(f.pixel(10, 0), kBlackPixel);
        f.click(200, 150);
        QCOMPARE(f.ws.model.gLArray[1].Label, QStringLiteral(" 7.5 km "));
        QCOMPARE(f.pixel(10, 0), kWhitePixel);
        QCOMPARE(f.prompts.labelCurrents,
                 (QStringList{QStringLiteral("12"), QStringLiteral("12")}));
        QCOMPARE(f.invariants(), QString());
    }
};

QTEST_MAIN(TestLineTools)
#include "test_line_tools.moc"
