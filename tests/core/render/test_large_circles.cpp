// Circles far larger than the picture: what falls on the picture is drawn, judged against the
// plain distance of every pixel centre from the centre, taken in extended precision.
#include "render/QImageCanvas.h"

#include <QPainter>
#include <QtTest>

#include <cmath>
#include <numbers>

namespace
{

constexpr Rgb kBlue = 0x00FF0000;
constexpr int kW = 400;
constexpr int kH = 300;

struct Placed {
    double cx;
    double cy;
    double r;
};

// The circle around (cx, cy) whose rim passes as near (200.3, 150.6) as a double radius can.
Placed Around(double cx, double cy)
{
    const long double dx = 200.3L - cx;
    const long double dy = 150.6L - cy;
    return {cx, cy, double(std::sqrt(dx * dx + dy * dy))};
}

// Much the same with a radius of about r, the centre off in the given direction (degrees,
// counter-clockwise on the screen from the right).
Placed Through(double r, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return Around(200.3 + r * std::cos(a), 150.6 - r * std::sin(a));
}

// Signed distance of pixel (x, y)'s centre from the rim: negative inside.
long double Rim(const Placed& c, int x, int y)
{
    const long double dx = x + 0.5L - c.cx;
    const long double dy = y + 0.5L - c.cy;
    return std::sqrt(dx * dx + dy * dy) - c.r;
}

Rgb At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

// The picture a whole-canvas fill with the brush of a fill style gives: hatches keep their
// place on the picture, inside a circle as anywhere.
QImage HatchReference(int16_t fillStyle, Rgb color)
{
    QImageCanvas ref(kW, kH);
    ref.SetFillStyle(fillStyle);
    ref.SetFillColor(color);
    ref.SetDrawStyle(5);
    ref.Circle(kW / 2.0, kH / 2.0, 1000); // a circle that covers the picture, drawn by QPainter
    return ref.image().copy();
}

} // namespace

class TestLargeCircles : public QObject
{
    Q_OBJECT

private slots:
    void visiblePartOfTheCircle_data()
    {
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("fillStyle");
        // 10x, 1000x and a million times the canvas's diagonal, and as far as 64-bit pixels go.
        const auto row = [](const char* name, double r, double direction, int fill) {
            const Placed c = Through(r, direction);
            QTest::newRow(name) << c.cx << c.cy << c.r << fill;
        };
        row("10x, solid, centre lower left", 5e3, 225, 0);
        row("10x, cross hatch, centre right", 5e3, 0, 6);
        row("1000x, upward hatch, centre above", 5e5, 93, 4);
        row("1000x, transparent, centre upper right", 5e5, 30, 1);
        row("1e6x, solid, centre below", 5e8, 271, 0);
        row("1e6x, diagonal cross, centre left", 5e8, 180, 7);
        row("1e18, solid, centre upper left", 1e18, 130, 0);
        // Near the end of 64-bit pixels, where doubles are whole multiples of 1024: a centre
        // chosen so that the rim still passes within 65 pixels of the picture's centre.
        const Placed far = Around(-0x1p62, 0x1p62 - 5120);
        QTest::newRow("6.5e18, downward hatch") << far.cx << far.cy << far.r << 5;
    }
    void visiblePartOfTheCircle()
    {
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(double, radius);
        QFETCH(int, fillStyle);
        const Placed c{cx, cy, radius};
        QImageCanvas canvas(kW, kH);
        canvas.SetFillColor(kGreen);
        canvas.SetFillStyle(int16_t(fillStyle));
        canvas.Circle(c.cx, c.cy, c.r, kBlue);
        const QImage& img = canvas.image();
        const QImage hatch = HatchReference(int16_t(fillStyle), kGreen);
        int rim = 0, inside = 0, outside = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const long double d = Rim(c, x, y);
                const Rgb got = At(img, x, y);
                if (std::fabs(d) <= 0.4L) {
                    QVERIFY2(got == kBlue, qPrintable(QStringLiteral("rim %1,%2").arg(x).arg(y)));
                    ++rim;
                } else if (std::fabs(d) > 1) {
                    const Rgb want = d < 0 ? At(hatch, x, y) : kWhite;
                    QVERIFY2(got == want, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    ++(d < 0 ? inside : outside);
                }
            }
        }
        // The rim crosses the picture: part of it lies on each side.
        QVERIFY(rim >= 250);
        QVERIFY(inside > 10000 && outside > 10000);
    }

    void penWidthsAndDashes()
    {
        const Placed c = Through(5e5, 200);
        QImageCanvas canvas(kW, kH);
        int wide = 0, inner = 0, dashed = 0, band = 0;
        canvas.SetDrawWidth(3);
        canvas.Circle(c.cx, c.cy, c.r);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const long double d = Rim(c, x, y);
                const bool ink = At(canvas.image(), x, y) == kBlack;
                QVERIFY(ink == (std::fabs(d) <= 1.5L) || std::fabs(std::fabs(d) - 1.5L) < 0.01L);
                wide += ink;
            }
        QVERIFY(wide > 3 * 280);

        // Inside solid: a wide outline stays within the circle.
        canvas.Clear();
        canvas.SetDrawStyle(6);
        canvas.SetDrawWidth(4);
        canvas.Circle(c.cx, c.cy, c.r);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const long double d = Rim(c, x, y);
                const bool ink = At(canvas.image(), x, y) == kBlack;
                if (d > 0.01L || d < -4.01L)
                    QVERIFY(!ink);
                if (d < -0.5L && d > -3.5L)
                    QVERIFY(ink);
                inner += ink;
            }
        QVERIFY(inner > 3 * 280);

        // Dashes, 4 on and 2 off: about two thirds of the thin rim, in runs.
        canvas.Clear();
        canvas.SetDrawStyle(1);
        canvas.SetDrawWidth(1);
        canvas.Circle(c.cx, c.cy, c.r);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const long double d = Rim(c, x, y);
                const bool ink = At(canvas.image(), x, y) == kBlack;
                if (std::fabs(d) > 0.5L)
                    QVERIFY(!ink);
                else
                    ++band, dashed += ink;
            }
        QVERIFY2(dashed > band * 0.55 && dashed < band * 0.8,
                 qPrintable(QStringLiteral("%1 of %2").arg(dashed).arg(band)));

        // No outline at all; the fill stays.
        canvas.Clear();
        canvas.SetDrawStyle(5);
        canvas.SetFillStyle(0);
        canvas.SetFillColor(kGreen);
        canvas.Circle(c.cx, c.cy, c.r);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                QVERIFY(At(canvas.image(), x, y) != kBlack);
        QCOMPARE(At(canvas.image(), 0, 150), kGreen);
    }

    void coveringAndMissing()
    {
        // The picture deep inside: a solid fill covers it, a transparent one leaves it white.
        QImageCanvas canvas(kW, kH);
        canvas.SetFillStyle(0);
        canvas.SetFillColor(kGreen);
        canvas.Circle(-3e12, 5e12, 1e14);
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 7)
                QCOMPARE(At(canvas.image(), x, y), kGreen);
        canvas.Clear();
        canvas.SetFillStyle(1);
        canvas.Circle(-3e12, 5e12, 1e14);
        // Off the corner: the bounding square overlaps the picture, the circle does not.
        canvas.SetFillStyle(0);
        canvas.Circle(-1e9, kH + 1e9, 1e9);
        const QImage& img = canvas.image();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                QCOMPARE(At(img, x, y), kWhite);
    }

    void xorTwiceRestores()
    {
        QImageCanvas canvas(kW, kH);
        canvas.SetFillStyle(7);
        canvas.SetFillColor(kBlue);
        canvas.Circle(60, 60, 40);
        const QImage before = canvas.image().copy();
        canvas.SetMode(DrawMode::XorPen);
        const Placed c = Through(5e7, 300);
        for (int16_t fill : {int16_t(1), int16_t(5)}) {
            canvas.SetFillStyle(fill);
            canvas.SetFillColor(kWhite);
            canvas.Circle(c.cx, c.cy, c.r, kWhite);
            QVERIFY(canvas.image() != before);
            if (fill == 1)
                QCOMPARE(At(canvas.image(), 200, 150), kBlack); // the rim shows on white
            canvas.Circle(c.cx, c.cy, c.r, kWhite);
            QCOMPARE(canvas.image(), before);
        }
    }

    void seamlessAtTheSwitchToRows()
    {
        // Either side of the radius where drawing goes row by row the fill and its hatch sit
        // where QPainter puts them; only the outline may move by a pixel.
        for (int16_t fill : {int16_t(0), int16_t(5)}) {
            QImageCanvas painted(kW, kH);
            QImageCanvas rows(kW, kH);
            for (QImageCanvas* canvas : {&painted, &rows}) {
                canvas->SetFillStyle(fill);
                canvas->SetFillColor(kGreen);
            }
            const Placed a = Through(4094.5, 240);
            const Placed b = Through(4095.5, 240);
            painted.Circle(a.cx, a.cy, a.r);
            rows.Circle(b.cx, b.cy, b.r);
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    if (At(painted.image(), x, y) == At(rows.image(), x, y))
                        continue;
                    ++differ;
                    QVERIFY(std::fabs(Rim(a, x, y)) < 2.5L);
                }
            QVERIFY(differ < 2 * (kW + kH)); // about the rim's length
        }
    }
};

QTEST_MAIN(TestLargeCircles)
#include "test_large_circles.moc"
