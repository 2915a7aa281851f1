/*
 * Checks how adjust fits a world window to a canvas and how xyW2S and xyS2W convert between world
 * points and pixels. Window builds a view, adjust derives a scale and widens the window, and the
 * conversions use that scale with the top-left corner as origin. adjust writes the scale to a
 * separate argument, so tests that convert afterwards pass v.mScale itself. World y grows upwards,
 * pixel rows grow downwards.
 */
#include "view/ViewState.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Sets the corners by field name and leaves mScale alone, so a conversion needs adjust or an
// explicit scale first.
ViewState Window(float xmin, float ymin, float xmax, float ymax)
{
    ViewState v;
    v.mViewXmin = xmin;
    v.mViewYmin = ymin;
    v.mViewXmax = xmax;
    v.mViewYmax = ymax;
    return v;
}

} // namespace

class TestViewState : public QObject
{
    Q_OBJECT

private slots:
    void fitsWindowToCanvas_data()
    {
        QTest::addColumn<float>("xmin");
        QTest::addColumn<float>("ymin");
        QTest::addColumn<float>("xmax");
        QTest::addColumn<float>("ymax");
        QTest::addColumn<double>("scale");
        QTest::addColumn<float>("fitXmax");
        QTest::addColumn<float>("fitYmin");
        // Canvas 400 x 200.
        QTest::newRow("taller window grows right")
            << 0.f << 0.f << 100.f << 100.f << 2.0 << 200.f << 0.f;
        // Width needs 400/400 = 1 and height 200/100 = 2. The smaller scale wins, so the 200 rows
        // cover 200 units and the bottom drops to 100 - 200 = -100.
        QTest::newRow("wider window grows down")
            << 0.f << 0.f << 400.f << 100.f << 1.0 << 400.f << -100.f;
        QTest::newRow("equal needs: x decides")
            << 0.f << 0.f << 400.f << 200.f << 1.0 << 400.f << 0.f;
        QTest::newRow("no width: fitted by height")
            << 5.f << 0.f << 5.f << 100.f << 2.0 << 205.f << 0.f;
        // Only the width gives a scale, 400/800 = 0.5. The canvas is then 200/0.5 = 400 units
        // high, and 7 - 400 = -393.
        QTest::newRow("no height: fitted by width")
            << 0.f << 7.f << 800.f << 7.f << 0.5 << 800.f << -393.f;
        QTest::newRow("x reversed: y still gives a scale")
            << 10.f << 0.f << 0.f << 100.f << 2.0 << 210.f << 0.f;
    }
    void fitsWindowToCanvas()
    {
        QFETCH(float, xmin);
        QFETCH(float, ymin);
        QFETCH(float, xmax);
        QFETCH(float, ymax);
        ViewState v = Window(xmin, ymin, xmax, ymax);
        double scale = 0;
        QVERIFY(adjust(v, scale, 400, 200));
        QTEST(scale, "scale");
        QTEST(v.mViewXmax, "fitXmax");
        QTEST(v.mViewYmin, "fitYmin");
        // The top-left corner never moves.
        QCOMPARE(v.mViewXmin, xmin);
        QCOMPARE(v.mViewYmax, ymax);
    }

    void refusesWindowsWithoutScale_data()
    {
        QTest::addColumn<float>("xmin");
        QTest::addColumn<float>("ymin");
        QTest::addColumn<float>("xmax");
        QTest::addColumn<float>("ymax");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("no extent") << 3.f << 3.f << 3.f << 3.f << 400 << 200;
        QTest::newRow("max below min (empty drawing)")
            << 1e30f << 1e30f << -1e30f << -1e30f << 400 << 200;
        QTest::newRow("zero-width canvas") << 0.f << 0.f << 100.f << 100.f << 0 << 200;
        QTest::newRow("zero-height canvas") << 0.f << 0.f << 100.f << 100.f << 400 << 0;
        const float inf = std::numeric_limits<float>::infinity();
        // Unlike a reversed x, an infinite or NaN x refuses the whole window, although the height
        // of 100 alone would give a scale of 2.
        QTest::newRow("infinite corner") << -inf << 0.f << 100.f << 100.f << 400 << 200;
        QTest::newRow("not a number") << std::nanf("") << 0.f << 100.f << 100.f << 400 << 200;
    }
    void refusesWindowsWithoutScale()
    {
        QFETCH(float, xmin);
        QFETCH(float, ymin);
        QFETCH(float, xmax);
        QFETCH(float, ymax);
        QFETCH(int, w);
        QFETCH(int, h);
        ViewState v = Window(xmin, ymin, xmax, ymax);
        // An arbitrary marker: a refusal must leave the caller's scale as it was.
        double scale = 7;
        QVERIFY(!adjust(v, scale, w, h));
        QCOMPARE(scale, 7.0);
        // Compared by bytes because QCOMPARE accepts a small relative difference between floats.
        QVERIFY(std::memcmp(&v.mViewXmax, &xmax, sizeof xmax) == 0);
        QVERIFY(std::memcmp(&v.mViewYmin, &ymin, sizeof ymin) == 0);
    }

    void convertsBothWays()
    {
        ViewState v = Window(0, 0, 100, 100);
        QVERIFY(adjust(v, v.mScale, 400, 200));
        int64_t xx, yy;
        // The scale is 2: 10.3 * 2 = 20.6 falls in column 20, and (100 - 50) * 2 gives row 100.
        xyW2S(v, 10.3f, 50, xx, yy);
        QCOMPARE(xx, int64_t(20));
        QCOMPARE(yy, int64_t(100));
        float wx, wy;
        xyS2W(v, 20, 100, wx, wy);
        QCOMPARE(wx, 10.f);
        QCOMPARE(wy, 50.f);

        // Rounding is downwards: a quarter pixel left of the left edge is column -1.
        xyW2S(v, -0.125f, 100, xx, yy);
        QCOMPARE(xx, int64_t(-1));
        QCOMPARE(yy, int64_t(0)); // y at the top edge is row 0
        xyW2S(v, 0, 100.25f, xx, yy);
        QCOMPARE(yy, int64_t(-1)); // above it, a negative row
    }

    void roundTripWithinOnePixel()
    {
        ViewState v = Window(-123.5f, -40, 977.25f, 300);
        QVERIFY(adjust(v, v.mScale, 640, 480));
        const double pixel = 1 / v.mScale;
        for (float x = -120; x < 970; x += 37.37f) {
            const float y = 290 - x / 4;
            int64_t xx, yy;
            xyW2S(v, x, y, xx, yy);
            float wx, wy;
            xyS2W(v, float(xx), float(yy), wx, wy);
            // Rounding down puts the pixel's world point at or left of x and, with y reversed, at
            // or above y, less than one pixel away. The small negative allowance covers float
            // rounding.
            QVERIFY2(x - wx >= -1e-3 && x - wx < pixel, qPrintable(QString::number(x)));
            QVERIFY2(wy - y >= -1e-3 && wy - y < pixel, qPrintable(QString::number(y)));
        }
    }

    void strongZoomSaturatesInsteadOfWrapping()
    {
        ViewState v = Window(0, 0, 1e-6f, 1e-6f);
        QVERIFY(adjust(v, v.mScale, 1000, 1000));
        int64_t xx, yy;
        // The scale is 1000 / 1e-6 = 1e9, so 30000 lands near 3e13, far beyond 32 bits but within
        // 64.
        xyW2S(v, 30000, -30000, xx, yy);
        QVERIFY(xx > int64_t(1) << 40); // far right, not wrapped into the picture
        QVERIFY(yy > int64_t(1) << 40);
        // Now the product is about -3e304, which no int64_t holds. Converting such a double
        // directly is undefined in C++, so the result must be clamped to the minimum.
        v.mScale = 1e300;
        xyW2S(v, -30000, 30000, xx, yy);
        QCOMPARE(xx, std::numeric_limits<int64_t>::min());
        QCOMPARE(yy, std::numeric_limits<int64_t>::min());
    }
};

QTEST_GUILESS_MAIN(TestViewState)
#include "test_view_state.moc"
