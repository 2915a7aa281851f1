/*
 * Checks the zoom and pan tools twice over: first the functions that work out a new world window
 * from a view, then the same results reached through mode choices and mouse events on a 600 x 300
 * canvas. The tests start from world (0, 0)-(600, 300) at scale 1, which keeps the expected
 * numbers easy to work out by hand. Zoom in, zoom out and pan act on the left release; the zoom
 * window takes two clicks counted in mStep, and zoom all runs as soon as it is chosen.
 */
#include "support/EditFixture.h"
#include "view/Zoom.h"

#include <QtTest>

// Lets WorldWindow be stored as a column type in a Qt Test table.
Q_DECLARE_METATYPE(WorldWindow)

namespace
{

// The 600 x 300 canvas showing (0, 0)-(600, 300) at scale 1.
const ViewState kStart{0, 600, 0, 300, 1.0};

// WorldWindow lists xmin, ymin, xmax, ymax, while ViewState above lists both x values first, so
// the braces of the two are not interchangeable. The scale gets a tolerance because it is the
// result of a division. A failed check returns from this helper only, and the calling test runs
// on.
void CompareView(const ViewState& v, const WorldWindow& w, double scale)
{
    QCOMPARE(v.mViewXmin, w.xmin);
    QCOMPARE(v.mViewYmin, w.ymin);
    QCOMPARE(v.mViewXmax, w.xmax);
    QCOMPARE(v.mViewYmax, w.ymax);
    QVERIFY2(qAbs(v.mScale - scale) < 1e-5, qPrintable(QString::number(v.mScale, 'g', 17)));
}

} // namespace

class TestZoom : public QObject
{
    Q_OBJECT

private slots:
    void windowsAskedFor_data()
    {
        QTest::addColumn<WorldWindow>("got");
        QTest::addColumn<WorldWindow>("expected");
        // A sixth of the size comes off each side: 100 of 600 and 50 of 300. Zooming out adds the
        // same amounts, so it does not undo a zoom in.
        QTest::newRow("zoom in") << ZoomInWindow(kStart) << WorldWindow{100, 50, 500, 250};
        QTest::newRow("zoom out") << ZoomOutWindow(kStart) << WorldWindow{-100, -50, 700, 350};
        // The drag goes 20 right and 40 down. The window moves the opposite way, 20 left and, as
        // world y points up, 40 up.
        QTest::newRow("pan") << PanWindow(kStart, 10, 10, 30, 50) << WorldWindow{-20, 40, 580, 340};
        QTest::newRow("window") << *ZoomWindowRect(kStart, 100, 50, 300, 150)
                                << WorldWindow{100, 150, 300, 250};
        // The corners are sorted, so the drag direction has no effect. Pixel y 50 and 150 become
        // world y 250 and 150.
        QTest::newRow("window dragged back")
            << *ZoomWindowRect(kStart, 300, 150, 100, 50) << WorldWindow{100, 150, 300, 250};
    }
    void windowsAskedFor()
    {
        QFETCH(WorldWindow, got);
        QFETCH(WorldWindow, expected);
        QCOMPARE(got.xmin, expected.xmin);
        QCOMPARE(got.ymin, expected.ymin);
        QCOMPARE(got.xmax, expected.xmax);
        QCOMPARE(got.ymax, expected.ymax);
    }

    void windowWithoutWidthOrHeightIsNoWindow()
    {
        QVERIFY(!ZoomWindowRect(kStart, 100, 50, 100, 150));
        QVERIFY(!ZoomWindowRect(kStart, 100, 50, 300, 50));
        // Compared as floats: a fraction of a pixel is a width.
        QVERIFY(ZoomWindowRect(kStart, 100, 50, 100.5f, 150));
    }

    void zoomAllTakesTheNodeExtentAndStoresIt()
    {
        EditFixture f;
        f.node(20, 10);
        f.node(80, 40);
        f.node(50, 25);
        // Node 3 lies inside the extent of the other two, so deleting it changes nothing until it
        // is moved further down.
        DeleteNodeAt(f.ws.model, 3);
        ChooseTool(f.ws, kToolZoomAll);
        QCOMPARE(f.ws.tool.gToolMode, int32_t(kToolZoomAll));
        // The nodes span 20 to 80 and 10 to 40, and a margin of 10 is added on every side.
        QCOMPARE(f.ws.range, (DrawingRange{10, 0, 90, 50}));
        QCOMPARE(f.ws.view.mViewXmin, 10.f);
        QCOMPARE(f.ws.view.mViewYmax, 50.f);
        // A deleted node still counts for the extent.
        f.ws.model.gNArray[3].X = 200;
        ChooseTool(f.ws, kToolZoomAll);
        // 200 plus the margin of 10.
        QCOMPARE(f.ws.range.gXmax, 210.f);
        // Clicks in this mode do nothing.
        const ViewState before = f.ws.view;
        f.click(100, 100);
        QCOMPARE(f.ws.view.mViewXmin, before.mViewXmin);
        QCOMPARE(f.ws.view.mScale, before.mScale);
    }

    void zoomAllOnAnEmptyDrawingKeepsViewAndRange()
    {
        EditFixture f;
        // Values that no extent with its margin would give, to show that the stored range is left
        // alone.
        f.ws.range = {1, 2, 3, 4};
        f.canvas.Line(10, 10, 50, 10, kBlack);
        ChooseTool(f.ws, kToolZoomAll);
        QCOMPARE(f.ws.range, (DrawingRange{1, 2, 3, 4}));
        CompareView(f.ws.view, {0, 0, 600, 300}, 1.0);
        QCOMPARE(f.pixel(30, 10), kBlackPixel); // no redraw either
    }

    void zoomInAndOutOnTheLeftRelease()
    {
        EditFixture f;
        ChooseTool(f.ws, kToolZoomIn);
        CanvasMouseDown(f.ws, kMouseLeft, 40, 40);
        CompareView(f.ws.view, {0, 0, 600, 300}, 1.0); // a press alone does nothing
        CanvasMouseUp(f.ws, kMouseRight, 40, 40);
        CanvasMouseUp(f.ws, kMouseMiddle, 40, 40);
        CompareView(f.ws.view, {0, 0, 600, 300}, 1.0);
        CanvasMouseUp(f.ws, kMouseLeft, 40, 40);
        // The click was at (40, 40), yet the window shrinks evenly around its centre: the position
        // is not used. 600 pixels over 400 units give 1.5.
        CompareView(f.ws.view, {100, 50, 500, 250}, 1.5);

        EditFixture g;
        ChooseTool(g.ws, kToolZoomOut);
        g.click(590, 5);
        CompareView(g.ws.view, {-100, -50, 700, 350}, 0.75);
        g.click(590, 5); // the mode stays: every click zooms again
        // 0.75 * 0.75 = 0.5625.
        QVERIFY(qAbs(g.ws.view.mScale - 0.5625) < 1e-6);
    }

    void panFollowsTheMouse()
    {
        EditFixture f;
        ChooseTool(f.ws, kToolPan);
        CanvasMouseDown(f.ws, kMouseLeft, 10, 10);
        CanvasMouseMove(f.ws, kMouseLeft, 20, 30);
        CanvasMouseUp(f.ws, kMouseLeft, 30, 50);
        // The shift is that from press to release, 20 and 40 pixels. The move in between must not
        // be added to it.
        CompareView(f.ws.view, {-20, 40, 580, 340}, 1.0);
    }

    void panReleasedWherePressedDoesNothing()
    {
        EditFixture f;
        f.canvas.Line(10, 100, 60, 100, kBlack);
        ChooseTool(f.ws, kToolPan);
        f.click(10, 10);
        CompareView(f.ws.view, {0, 0, 600, 300}, 1.0);
        QCOMPARE(f.pixel(30, 100), kBlackPixel); // not even a redraw
        // A middle press stores no press point: the left release pans from the last one.
        CanvasMouseDown(f.ws, kMouseMiddle, 100, 100);
        // The last stored press is (10, 10) from the click above. Starting from (100, 100) would
        // give a different window.
        CanvasMouseUp(f.ws, kMouseLeft, 30, 50);
        CompareView(f.ws.view, {-20, 40, 580, 340}, 1.0);
    }

    void zoomWindowByTwoClicks_data()
    {
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("second");
        QTest::newRow("down right") << QPointF(100, 50) << QPointF(300, 150);
        QTest::newRow("up left") << QPointF(300, 150) << QPointF(100, 50);
    }
    void zoomWindowByTwoClicks()
    {
        QFETCH(QPointF, first);
        QFETCH(QPointF, second);
        EditFixture f;
        ChooseTool(f.ws, kToolZoomWin);
        f.click(first.x(), first.y());
        QCOMPARE(f.ws.tool.mStep, int16_t(1));
        CompareView(f.ws.view, {0, 0, 600, 300}, 1.0); // the first release does nothing
        CanvasMouseMove(f.ws, 0, second.x(), second.y());
        CanvasMouseDown(f.ws, kMouseLeft, second.x(), second.y());
        // The second press moves the step to 2, and only a release at step 2 zooms. That is how
        // the first release, at step 1, is told apart.
        QCOMPARE(f.ws.tool.mStep, int16_t(2));
        CanvasMouseUp(f.ws, kMouseLeft, second.x(), second.y());
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        // 600 pixels over 200 units, and 300 over 100, give 3.
        CompareView(f.ws.view, {100, 150, 300, 250}, 3.0);
    }

    void zoomWindowRubberRectangle()
    {
        EditFixture f;
        ChooseTool(f.ws, kToolZoomWin);
        f.click(100, 50);
        CanvasMouseMove(f.ws, 0, 200, 100);
        QCOMPARE(f.pixel(200, 75), kBlackPixel); // XOR over white shows black
        CanvasMouseMove(f.ws, 0, 300, 150);
        QCOMPARE(f.pixel(200, 75), kWhitePixel); // the previous rectangle is gone
        // A point on the right edge and then one on the bottom edge of the rectangle (100,
        // 50)-(300, 150).
        QCOMPARE(f.pixel(300, 100), kBlackPixel);
        QCOMPARE(f.pixel(150, 150), kBlackPixel);
        QCOMPARE(f.canvas.Mode(), DrawMode::CopyPen);

        // A window without width: the step returns to 0, nothing is zoomed and the last
        // rectangle stays on the canvas.
        CanvasMouseDown(f.ws, kMouseLeft, 100, 150);
        CanvasMouseUp(f.ws, kMouseLeft, 100, 150);
        QCOMPARE(f.ws.tool.mStep, int16_t(0));
        CompareView(f.ws.view, {0, 0, 600, 300}, 1.0);
        QCOMPARE(f.pixel(300, 100), kBlackPixel);
    }

    void rubberRectangleKeepsTheCanvasDashStyle()
    {
        EditFixture f;
        f.canvas.SetDrawStyle(1);
        ChooseTool(f.ws, kToolZoomWin);
        f.click(100, 50);
        CanvasMouseMove(f.ws, 0, 400, 250);
        const int inked = f.inkIn(100, 250, 400, 250);
        // The bottom edge is 301 pixels long. A solid line would ink them all, so a count between
        // 100 and 300 shows that dashes were drawn.
        QVERIFY2(inked > 100 && inked < 300, qPrintable(QString::number(inked)));
    }
};

QTEST_MAIN(TestZoom)
#include "test_zoom.moc"
