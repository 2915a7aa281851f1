/*
 * Drives the editor through its tool menu and mouse entry points and checks the state a tool
 * carries from one event to the next. A test typically builds a drawing in a new EditFixture,
 * picks a mode with ChooseTool, sends mouse events in canvas pixels, then reads back the
 * workspace, the pixels and the status text. The tools share mStep, mFromNode and the anchor in
 * ws.tool, so much of the checking concerns when these survive a mode change, a cancel or a
 * replaced model. World y grows upwards and pixel y downwards: on the 600 x 300 canvas at scale 1,
 * pixel y 100 is world y 200.
 */
#include "support/EditFixture.h"
#include "window/PicCanvas.h"

#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

// Qt Test runs the private slots in turn. A slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once per row. Workspaces are locals, so no drawing or tool
// state passes from one row to the next.
class TestMouseProtocol : public QObject
{
    Q_OBJECT

private slots:
    void menuItemsSetTheModeAndResetTheStep_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("resets");
        const std::pair<int, bool> rows[] = {{1, true},    {2, true},    {51, true},  {52, true},
                                             {61, true},   {62, true},   {71, false}, {72, false},
                                             {101, false}, {102, false}, {103, true}, {104, false},
                                             {105, false}};
        for (auto [code, resets] : rows)
            QTest::newRow(qPrintable(QString::number(code))) << code << resets;
    }
    void menuItemsSetTheModeAndResetTheStep()
    {
        QFETCH(int, code);
        QFETCH(bool, resets);
        EditFixture f;
        // Both fields start away from their cleared value, so a reset of mStep shows as 0 and an
        // unwanted reset of mFromNode would show as well.
        f.ws.tool.mStep = 1;
        f.ws.tool.mFromNode = 3;
        ChooseTool(f.ws, ToolMode(code));
        QCOMPARE(f.ws.tool.gToolMode, int32_t(code));
        QCOMPARE(f.ws.tool.mStep, int16_t(resets ? 0 : 1));
        QCOMPARE(f.ws.tool.mFromNode, int16_t(3)); // nothing else is reset
    }

    void readoutBeforeAnyDrawing()
    {
        // The workspace is built by hand because EditFixture is not wanted here: with no view
        // shown yet, the readout is the pixel pair alone, joined by a semicolon and without a
        // world part.
        QImageCanvas canvas(200, 100);
        FakePrompts prompts;
        FakeShell shell;
        Workspace ws(canvas, prompts, shell, QString());
        CanvasMouseMove(ws, 0, 215, 130);
        QCOMPARE(shell.status.value(1), QStringLiteral("215;130"));
        // Mode 0: clicks do nothing.
        CanvasMouseDown(ws, kMouseLeft, 10, 10);
        CanvasMouseUp(ws, kMouseLeft, 10, 10);
        QCOMPARE(ws.model.gNCount, int16_t(0));
    }

    void readoutShowsPixelAndWorld_data()
    {
        QTest::addColumn<QPointF>("pixel");
        QTest::addColumn<QString>("text");
        // With the window shown by the test, world x is pixel x - 110 and world y is 167 - pixel
        // y. So 215 gives 105 and 130 gives 37; in the next row 10.5 gives -99.5, which rounds to
        // the even -100.
        QTest::newRow("plain") << QPointF(215, 130) << QStringLiteral("215:130<105:37");
        QTest::newRow("negative, half to even")
            << QPointF(10.5, 20) << QStringLiteral("10.5:20<-100:147");
        // 112.5 - 110 = 2.5 goes down to the even 2, where rounding half up would give 3.
        QTest::newRow("half up to even")
            << QPointF(112.5, 300) << QStringLiteral("112.5:300<2:-133");
        // The pixel part keeps its fraction while the world part is rounded: 27.6 becomes 28 and
        // 146.7 becomes 147.
        QTest::newRow("fraction of a float")
            << QPointF(137.6, 20.3) << QStringLiteral("137.6:20.3<28:147");
    }
    void readoutShowsPixelAndWorld()
    {
        QFETCH(QPointF, pixel);
        QFETCH(QString, text);
        EditFixture f;
        // The window is 600 x 300 units, the size of the canvas, so the scale stays 1 and only the
        // offset matters.
        f.show(-110, -133, 490, 167);
        ChooseTool(f.ws, kToolLine); // any mode
        CanvasMouseMove(f.ws, 0, pixel.x(), pixel.y());
        QCOMPARE(f.shell.status.value(1), text);
    }

    void rubberSegmentFollowsTheMouse()
    {
        EditFixture f;
        f.node(100, 150);
        ChooseTool(f.ws, kToolLine);
        f.click(100, 150);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        CanvasMouseMove(f.ws, 0, 200, 150);
        // (150, 150) is the middle of the segment from the anchor (100, 150) to the mouse at (200,
        // 150).
        QCOMPARE(f.pixel(150, 150), kBlackPixel);
        CanvasMouseMove(f.ws, 0, 100, 250);
        // The move must first take the old segment away, or every mouse position would leave a
        // line behind.
        QCOMPARE(f.pixel(150, 150), kWhitePixel);
        QCOMPARE(f.pixel(100, 200), kBlackPixel);
        QCOMPARE(f.ws.tool.mRubberX, 100);
        QCOMPARE(f.ws.tool.mRubberY, 250);
        // The drawing mode has to be back to normal after each move, since later drawing uses the
        // same canvas.
        QCOMPARE(f.canvas.Mode(), DrawMode::CopyPen);
    }

    void rightButtonCancelsAndPaintsTheLastSegmentAway_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("draw line") << int(kToolLine);
        QTest::newRow("move node") << int(kToolMoveNode);
        QTest::newRow("move line end") << int(kToolMoveLine);
    }
    void rightButtonCancelsAndPaintsTheLastSegmentAway()
    {
        QFETCH(int, mode);
        EditFixture f;
        f.joinedPair();
        f.show(0, 0, 600, 300);
        ChooseTool(f.ws, ToolMode(mode));
        f.click(102, 150); // on node 1, or near the from-end of the line
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        CanvasMouseMove(f.ws, 0, 200, 280);
        // The anchor is read back rather than assumed, because the click lands on a node in some
        // modes and near a line end in another. The middle of the segment is far from nodes and
        // line, so only the rubber segment can ink it.
        const int anchorX = f.ws.tool.mAnchorX;
        const QPoint mid((anchorX + 200) / 2, (150 + 280) / 2);
        QCOMPARE(f.pixel(mid.x(), mid.y()), kBlackPixel);
        CanvasMouseDown(f.ws, kMouseRight, 200, 280);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.tool.mFromNode, int16_t(0));
        QCOMPARE(f.pixel(mid.x(), mid.y()), kWhitePixel);
        QCOMPARE(f.invariants(), QString());

        // With nothing in progress the same segment is painted in the background colour
        // again, over whatever lies there.
        f.canvas.Line(anchorX, 150, 200, 280, kBlack);
        // The position of this right click does not matter: the segment painted is the remembered
        // one, not one ending at (10, 10).
        CanvasMouseDown(f.ws, kMouseRight, 10, 10);
        QCOMPARE(f.pixel(mid.x(), mid.y()), kWhitePixel);
    }

    void rightAndMiddleActLikeLeft_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("button");
        // The line tool is left out of this loop because its right button cancels; only its middle
        // button acts like the left, hence the separate row below.
        for (int button : {kMouseRight, kMouseMiddle})
            for (int mode : {kToolNode, kToolDelNode, kToolDelLine, kToolNodeLabel, kToolLineLabel})
                QTest::newRow(qPrintable(QStringLiteral("mode %1 button %2").arg(mode).arg(button)))
                    << mode << button;
        QTest::newRow("draw line, middle") << int(kToolLine) << int(kMouseMiddle);
    }
    void rightAndMiddleActLikeLeft()
    {
        QFETCH(int, mode);
        QFETCH(int, button);
        EditFixture f;
        f.node(100, 150);
        f.node(300, 150);
        f.node(100, 50);
        // Only nodes 1 and 2 are joined. Node 3 stays free so that it can be deleted, which a live
        // line would prevent.
        f.line(1, 2);
        f.prompts.labelAnswers = {QStringLiteral("x")};
        ChooseTool(f.ws, ToolMode(mode));
        switch (mode) {
        case kToolNode:
            f.clickWorld(400, 100, button);
            QCOMPARE(f.ws.model.gNCount, int16_t(4));
            break;
        case kToolDelNode:
            f.clickWorld(100, 50, button);
            QVERIFY(f.ws.model.gNArray[3].isDeleted());
            break;
        case kToolDelLine:
            // World (200, 150) is halfway along the line from (100, 150) to (300, 150), well away
            // from both end nodes.
            f.clickWorld(200, 150, button);
            QVERIFY(f.ws.model.gLArray[1].isDeleted());
            break;
        case kToolNodeLabel:
            f.clickWorld(100, 50, button);
            QCOMPARE(f.ws.model.gNArray[3].Label, QStringLiteral("x"));
            break;
        case kToolLineLabel:
            f.clickWorld(200, 150, button);
            QCOMPARE(f.ws.model.gLArray[1].Label, QStringLiteral("x"));
            break;
        case kToolLine:
            f.clickWorld(100, 50, button);
            f.clickWorld(300, 150, button);
            QCOMPARE(f.ws.model.gLCount, int16_t(2));
            break;
        }
        QCOMPARE(f.invariants(), QString());
    }

    void zoomWindowChosenWhileALineIsHalfDrawn()
    {
        EditFixture f;
        f.node(100, 150);
        // An earlier zoom window left its first corner behind.
        f.ws.tool.mPressX = f.ws.tool.mWinX = 50;
        f.ws.tool.mPressY = f.ws.tool.mWinY = 40;
        ChooseTool(f.ws, kToolLine);
        f.click(100, 150);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        ChooseTool(f.ws, kToolZoomWin);
        // Choosing this mode does not clear mStep, so the 1 left by the line tool now counts as a
        // first corner already placed. The stale press point becomes that corner.
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        CanvasMouseMove(f.ws, 0, 250, 140);
        QCOMPARE(f.pixel(150, 40), kBlackPixel); // the rectangle shows at once from (50, 40)
        QCOMPARE(f.pixel(250, 90), kBlackPixel);
        f.click(250, 140);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        // Pixels (50, 40)-(250, 140) are world x 50..250, y 160..260.
        QCOMPARE(f.ws.view.mViewXmin, 50.f);
        QCOMPARE(f.ws.view.mViewYmax, 260.f);
        // The window is 200 x 100 units on a 600 x 300 canvas, so both directions give a scale of
        // 3.
        QVERIFY(qAbs(f.ws.view.mScale - 3.0) < 1e-5);
    }

    void cancelPendingToolEndsAHalfDoneOperation()
    {
        EditFixture f;
        f.node(100, 150);
        f.node(300, 150);
        ChooseTool(f.ws, kToolLine);
        f.click(100, 150);
        // New or Open replaces the tables...
        f.ws.model.reset();
        // mFromNode still holds a number from the old tables here; the cancel drops it but leaves
        // the chosen mode alone.
        CancelPendingTool(f.ws);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.tool.mFromNode, int16_t(0));
        QCOMPARE(f.ws.tool.gToolMode, int32_t(kToolLine));
        // In the emptied model this node gets number 1. The click on it must start a new line, so
        // the step is 1 and no line exists yet.
        f.node(300, 150);
        f.click(300, 150);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        QCOMPARE(f.ws.model.gLCount, int16_t(0));
        QCOMPARE(f.invariants(), QString());
    }

    void pendingOperationNeverReachesAMissingNumber()
    {
        EditFixture f;
        f.joinedPair();
        ChooseTool(f.ws, kToolLine);
        f.click(300, 150);
        QCOMPARE(f.ws.tool.mFromNode, int16_t(2));
        // Tables replaced without the cancel: node 2 no longer exists.
        f.ws.model.reset();
        // The only node is now number 1, while the pending start is still number 2. The click must
        // end the operation without storing a line to a node that is not there.
        f.node(300, 150);
        f.click(300, 150);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.model.gLCount, int16_t(0));

        f.ws.model.reset();
        f.joinedPair();
        ChooseTool(f.ws, kToolMoveLine);
        f.click(200, 150);
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        f.ws.model.reset();
        // Three nodes and no line: the click on node 3 is a possible new end for the line, but the
        // remembered line number has no entry any more.
        f.node(100, 150);
        f.node(300, 150);
        f.node(500, 150);
        f.click(500, 150); // line 1 is gone
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.model.gLCount, int16_t(0));

        ChooseTool(f.ws, kToolMoveNode);
        f.click(300, 150);
        // With three nodes in the table, 9 is beyond its end. The drop must clear the step and
        // move no node.
        f.ws.tool.mFromNode = 9;
        f.click(50, 50);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        QCOMPARE(f.ws.model.gNArray[2].X, int16_t(300));
        QCOMPARE(f.invariants(), QString());
    }

    void qtButtonsAsTheToolsNumberThem()
    {
        QCOMPARE(MouseButtonCode(Qt::NoButton), int(kMouseNone));
        QCOMPARE(MouseButtonCode(Qt::LeftButton), 1);
        QCOMPARE(MouseButtonCode(Qt::RightButton), 2);
        QCOMPARE(MouseButtonCode(Qt::MiddleButton), 4);
        // The codes are bits that add up: left 1 plus middle 4 gives 5. A button without a code
        // adds nothing.
        QCOMPARE(MouseButtonCode(Qt::LeftButton | Qt::MiddleButton), 5);
        QCOMPARE(MouseButtonCode(Qt::BackButton), 0);
    }

    // The canvas widget itself hands Qt's events to the dispatcher.
    void qtMouseEventsReachTheDispatcher()
    {
        EditFixture f;
        PicCanvas widget(f.canvas, f.ws);
        // The widget has the size of the canvas image, so widget positions equal canvas pixels.
        widget.resize(600, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        ChooseTool(f.ws, kToolNode);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseClick(&widget, Qt::RightButton, {}, QPoint(300, 100));
        // The right click placed a node too, so both buttons passed through the widget.
        QCOMPARE(f.ws.model.gNCount, int16_t(2));
        QCOMPARE(f.ws.model.gNArray[1].X, int16_t(100));
        QCOMPARE(f.ws.model.gNArray[1].Y, int16_t(200));
        ChooseTool(f.ws, kToolLine);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(&widget, QPoint(200, 150));
        // The move is sent with no button held, so the readout appears only if the widget also
        // reports plain hovering.
        QCOMPARE(f.shell.status.value(1), QStringLiteral("200:150<200:150"));
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(300, 100));
        QCOMPARE(f.ws.model.gLCount, int16_t(1));
        QCOMPARE(f.invariants(), QString());
    }
};

// Supplies main() with an application object, which the widget test needs. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMouseProtocol)
#include "test_mouse_protocol.moc"
