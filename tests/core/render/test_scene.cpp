#include "SceneFixture.h"

#include <QtTest>

namespace
{

constexpr Rgb kBlue = 0x00FF0000;
constexpr Rgb kOlive = 0x00008080;

} // namespace

class TestScene : public QObject
{
    Q_OBJECT

private slots:
    // Canvas 400 x 200 showing (0, 0)-(400, 200) at scale 1: world (x, y) is pixel (x, 200 - y).
    void linesRunBetweenRimsWithRedDotAtToEnd()
    {
        SceneFixture f;
        f.node(50, 50, 5, kBlue);
        f.node(150, 50, 5, kBlue);
        f.node(300, 150);
        f.node(200, 150);
        f.line(1, 2);
        f.line(3, 4); // right to left: the dot sits on the left node
        f.setMap(0, 0, 400, 200);
        QCOMPARE(f.view.mScale, 1.0);
        QCOMPARE(f.pixel(45, 150), kBlue); // the node outline at its radius
        QCOMPARE(f.pixel(56, 150), kBlack);
        QCOMPARE(f.pixel(100, 150), kBlack);
        QCOMPARE(f.pixel(145, 150), kRed);
        QCOMPARE(f.count(145, 150, 3, kRed), 16);
        QCOMPARE(f.count(55, 150, 3, kRed), 0);
        QCOMPARE(f.pixel(205, 50), kRed);
        QCOMPARE(f.count(295, 50, 3, kRed), 0);
        QCOMPARE(f.state.gNViewCount, int16_t(4));
        QCOMPARE(f.state.gLViewCount, int16_t(2));
    }

    void collectsWhatTouchesTheWindow()
    {
        SceneFixture f;
        f.node(100, 100);
        f.node(405, 100);     // X - R = right edge: touches
        f.node(430, 100, 29); // X - R one unit further: does not
        f.node(200, -5);      // Y + R = bottom edge
        f.node(200, 60);
        DeleteNodeAt(f.model, 5);
        f.line(1, 2);
        f.line(2, 3); // from x 434 to 401: its box lies right of the window
        f.line(3, 1); // crosses back into the window
        f.setMap(0, 0, 400, 200);
        QCOMPARE(f.state.gNViewCount, int16_t(4)); // the deleted node is counted ...
        QCOMPARE(f.state.gNViewArray[4].Num, int16_t(5));
        QVERIFY(f.state.gNViewArray[4].isDeleted());
        QCOMPARE(f.count(200, 140, 6, kBlack), 0); // ... but not drawn
        QCOMPARE(f.state.gNViewArray[2].Num, int16_t(2));
        QCOMPARE(f.state.gNViewArray[3].Num, int16_t(4));
        QCOMPARE(f.state.gLViewCount, int16_t(2));
        QCOMPARE(f.state.gLViewArray[2].Num, int16_t(3));
    }

    void lineWithoutNodeEntryIsSkipped()
    {
        SceneFixture f;
        f.node(50, 50);
        f.node(150, 50);
        f.line(1, 2);
        f.model.gLArray[1].Snode = 77; // as a damaged file could leave it
        f.line(2, 1);
        f.setMap(0, 0, 400, 200);
        QCOMPARE(f.state.gLViewCount, int16_t(1));
        QCOMPARE(f.state.gLViewArray[1].Num, int16_t(2));
        QCOMPARE(f.pixel(55, 150), kRed); // the good line is drawn
    }

    void lineInPenColourLabelInLineColour()
    {
        SceneFixture f;
        f.node(50, 50);
        f.node(350, 50);
        f.line(1, 2, kOlive, QStringLiteral("  123  "));
        f.state.mPenColor = kBlue;
        f.setMap(0, 0, 400, 200);
        QCOMPARE(f.pixel(200, 150), kBlue);
        // The label stands just above the line's middle, in the line's colour.
        QVERIFY(f.count(200, 142, 6, kOlive) > 3);
        QCOMPARE(f.count(200, 158, 6, kOlive), 0);
    }

    void canvasStateAfterEachLoop()
    {
        SceneFixture f;
        f.canvas.SetFillColor(kBlue);
        f.canvas.SetForeColor(kOlive);
        f.setMap(0, 0, 400, 200); // empty drawing: the state stays as it was
        QCOMPARE(f.canvas.ForeColor(), kOlive);
        QCOMPARE(f.canvas.FillColor(), kBlue);

        f.node(50, 50, 5, kRed);
        f.node(150, 50, 5, kGreen);
        f.model.gNArray[2].DrawStyle = 2;
        f.model.gNArray[2].FillColor = 0x123456;
        f.model.gNArray[2].FillStyle = 0;
        f.node(250, 50, 5, kBlue);
        DeleteNodeAt(f.model, 3); // the last live node decides, not the last entry
        f.setMap(0, 0, 400, 200);
        QCOMPARE(f.canvas.ForeColor(), kGreen);
        QCOMPARE(f.canvas.DrawStyle(), int16_t(2));
        QCOMPARE(f.canvas.FillColor(), Rgb(0x123456));
        QCOMPARE(f.canvas.FillStyle(), int16_t(1));

        f.line(1, 2, kOlive);
        f.line(2, 1, kBlue);
        f.canvas.SetDrawWidth(3);
        f.setMap(0, 0, 400, 200);
        QCOMPARE(f.canvas.ForeColor(), kBlue);
        QCOMPARE(f.canvas.DrawStyle(), int16_t(0));
        QCOMPARE(f.canvas.DrawWidth(), 1);
        QCOMPARE(f.canvas.FillColor(), Rgb(0x123456));
        QCOMPARE(f.canvas.FillStyle(), int16_t(1));
        const CanvasAttributes next = CurrentCanvasAttributes(f.canvas);
        QCOMPARE(next.color, int32_t(kBlue));
        QCOMPARE(next.drawStyle, int16_t(0));
        QCOMPARE(next.fillColor, 0x123456);
        QCOMPARE(next.fillStyle, int16_t(1));

        // Drawing one line leaves only dash style and width set.
        f.canvas.SetDrawStyle(3);
        f.canvas.SetForeColor(kOlive);
        Scene s = f.scene();
        int16_t a = 1, b = 2;
        mDrawLine(s, a, b, 0);
        QCOMPARE(f.canvas.ForeColor(), kOlive);
        QCOMPARE(f.canvas.DrawStyle(), int16_t(0));
        QCOMPARE(f.canvas.DrawWidth(), 1);
    }

    void noValidScaleKeepsViewAndPicture()
    {
        SceneFixture f;
        f.node(50, 50);
        f.node(150, 50);
        f.line(1, 2);
        f.setMap(0, 0, 400, 200);
        const ViewState before = f.view;
        const QImage picture = f.canvas.image().copy();
        f.canvas.Line(0, 0, 399, 199); // something a clear would wipe
        const QImage marked = f.canvas.image().copy();
        // An empty drawing's range, no extent at all, and a non-finite corner.
        f.setMap(1e30f, 1e30f, -1e30f, -1e30f);
        f.setMap(10, 10, 10, 10);
        f.setMap(0, 0, std::numeric_limits<float>::infinity(), 10);
        QCOMPARE(f.view.mScale, before.mScale);
        QCOMPARE(f.view.mViewXmax, before.mViewXmax);
        QCOMPARE(f.view.mViewYmin, before.mViewYmin);
        QCOMPARE(f.canvas.image(), marked);
        Scene s = f.scene();
        RedrawView(s); // the kept view still redraws
        QCOMPARE(f.canvas.image(), picture);
    }

    void sameWindowSamePicture()
    {
        SceneFixture f;
        f.node(20, 30);
        f.node(90, 70);
        f.line(1, 2, kBlack, QStringLiteral("42"));
        f.model.gNArray[1].Label = QStringLiteral("甲");
        f.setMap(0, 0, 100, 100);
        const QImage first = f.canvas.image().copy();
        const ViewState v = f.view;
        f.setMap(0, 0, 100, 100);
        QCOMPARE(f.canvas.image(), first);
        QCOMPARE(f.view.mViewXmax, v.mViewXmax);
        QCOMPARE(f.view.mScale, 2.0);
    }

    void strongZoomDrawsCrossingLines()
    {
        SceneFixture f;
        f.node(-30000, 100);
        f.node(30000, 101);
        f.line(1, 2);
        // Five thousand pixels per unit: the ends lie about 1.5e8 pixels off the canvas.
        f.setMap(0, 100.48f, 0.08f, 100.52f);
        QVERIFY(f.view.mScale > 4000);
        QCOMPARE(f.state.gLViewCount, int16_t(1));
        int inked = 0;
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 200; ++y)
                inked += f.pixel(x, y) == kBlack;
        QVERIFY(inked >= 390); // a line across the whole width, not wrapped or lost
    }

    void strongZoomDrawsTheVisiblePartOfACircle()
    {
        SceneFixture f;
        const int16_t n = f.node(200, 100);
        f.model.gNArray[size_t(n)].FillColor = int32_t(kGreen);
        f.model.gNArray[size_t(n)].FillStyle = 0;
        // A window a fiftieth of a unit wide on the node's right rim: the circle is 125 times
        // as wide as the canvas, its rim about the column 100.
        f.setMap(204.99f, 99.99f, 205.01f, 100.01f);
        QVERIFY(f.view.mScale > 9000);
        QCOMPARE(f.state.gNViewCount, int16_t(1));
        for (int y : {0, 100, 199}) {
            QCOMPARE(f.pixel(10, y), kGreen);
            QCOMPARE(f.pixel(190, y), kWhite);
            QVERIFY(f.count(100, y, 3, kBlack) >= 1);
        }
    }
};

QTEST_MAIN(TestScene)
#include "test_scene.moc"
