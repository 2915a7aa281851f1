#include "render/Fonts.h"
#include "render/LogicalFont.h"
#include "render/QImageCanvas.h"
#include "render/SvgOutput.h"
#include "render/VectorCanvas.h"

#include <QtTest>

namespace
{

constexpr Rgb kBlue = 0x00FF0000;

Rgb At(const QImageCanvas& c, int x, int y) { return FromQColor(c.image().pixelColor(x, y)); }

// Bounding box of the pixels that are not white.
QRect Inked(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void startsInTheClassicState()
    {
        QImageCanvas c(10, 10);
        QCOMPARE(c.ForeColor(), kBlack);
        QCOMPARE(c.DrawStyle(), int16_t(0));
        QCOMPARE(c.DrawWidth(), 1);
        QCOMPARE(c.FillColor(), kBlack);
        QCOMPARE(c.FillStyle(), int16_t(1));
        QCOMPARE(c.Mode(), DrawMode::CopyPen);
        QCOMPARE(c.image().format(), QImage::Format_RGB32);
        QCOMPARE(c.image().logicalDpiX(), 96);
        QCOMPARE(At(c, 5, 5), kWhite);
    }

    void circleOutlineAtTheRadius()
    {
        QImageCanvas c(100, 100);
        c.SetForeColor(kBlue);
        c.Circle(50, 50, 10);
        QCOMPARE(At(c, 60, 50), kBlue);
        QCOMPARE(At(c, 40, 50), kBlue);
        QCOMPARE(At(c, 50, 40), kBlue);
        QCOMPARE(At(c, 50, 60), kBlue);
        QCOMPARE(At(c, 50, 50), kWhite); // fill style 1: transparent
        QCOMPARE(At(c, 62, 50), kWhite);
        c.Circle(50, 50, 20.5, kRed); // explicit colour, fractional radius
        QVERIFY(At(c, 70, 50) == kRed || At(c, 71, 50) == kRed);
        QCOMPARE(At(c, 72, 50), kWhite);
    }

    void fillsAndHatches()
    {
        QImageCanvas c(200, 100);
        c.SetFillColor(kGreen);
        c.SetFillStyle(0);
        c.Circle(50, 50, 30);
        QCOMPARE(At(c, 50, 50), kGreen);
        QCOMPARE(At(c, 70, 60), kGreen);

        // Upward diagonal: where a hatch pixel is, the next one up and to the right is too.
        c.SetFillStyle(4);
        c.Circle(150, 50, 30);
        int hatched = 0, along = 0;
        for (int y = 40; y < 60; ++y)
            for (int x = 140; x < 160; ++x)
                if (At(c, x, y) == kGreen) {
                    ++hatched;
                    along += At(c, x + 1, y - 1) == kGreen;
                }
        QVERIFY(hatched > 20 && hatched < 200); // lines with background between them
        QCOMPARE(along, hatched);
    }

    void dashStyles()
    {
        QImageCanvas c(100, 60);
        c.SetDrawStyle(1);
        c.Line(0, 10, 100, 10);
        int gaps = 0;
        for (int x = 0; x < 100; ++x)
            gaps += At(c, x, 10) == kWhite;
        QVERIFY(gaps > 10 && gaps < 90);

        // 5 draws no outline; the fill still shows.
        c.SetDrawStyle(5);
        c.SetFillStyle(0);
        c.SetFillColor(kGreen);
        c.Circle(30, 40, 10);
        QCOMPARE(At(c, 30, 40), kGreen);
        QCOMPARE(At(c, 40, 40), kWhite);
        c.Line(0, 55, 100, 55);
        QCOMPARE(At(c, 50, 55), kWhite);

        // 6 keeps a wide outline inside the circle.
        c.SetFillStyle(1);
        c.SetDrawStyle(6);
        c.SetDrawWidth(4);
        c.Circle(75, 40, 10);
        QCOMPARE(At(c, 86, 40), kWhite);
        QCOMPARE(At(c, 84, 40), kBlack);
    }

    void penWidthAndExactEnds()
    {
        QImageCanvas c(40, 40);
        c.SetDrawWidth(3);
        c.Line(10, 20, 30, 20);
        for (int y : {19, 20, 21})
            QCOMPARE(At(c, 20, y), kBlack);
        QCOMPARE(At(c, 20, 22), kWhite);
        QCOMPARE(At(c, 8, 20), kWhite); // flat ends: nothing before the start
        QCOMPARE(At(c, 32, 20), kWhite);
    }

    void dotOfPenWidth()
    {
        QImageCanvas c(20, 20);
        c.SetDrawWidth(4);
        c.Dot(10, 10, kRed);
        QCOMPARE(Inked(c.image()), QRect(8, 8, 4, 4));
        c.SetDrawWidth(1);
        c.Dot(2, 2, kBlue);
        QCOMPARE(At(c, 2, 2), kBlue);
        QCOMPARE(At(c, 3, 2), kWhite);
    }

    void xorTwiceRestores()
    {
        QImageCanvas c(120, 80);
        c.SetFillStyle(7);
        c.SetFillColor(kBlue);
        c.Circle(40, 40, 25);
        c.Line(0, 0, 119, 79, kRed);
        const QImage before = c.image().copy();

        c.SetMode(DrawMode::XorPen);
        const Rgb xorColor = kWhite ^ kBlack;
        for (int pass = 0; pass < 2; ++pass) {
            c.Line(5, 70, 110, 10, xorColor);
            c.Box(20, 20, 100, 60, xorColor);
            c.SetDrawWidth(4);
            c.Dot(60, 40, kRed);
            c.SetDrawWidth(1);
            if (pass == 0) {
                QVERIFY(c.image() != before);
                QCOMPARE(At(c, 60, 20), kBlack); // the band shows the pen colour on white
            }
        }
        QCOMPARE(c.image(), before);
        c.SetMode(DrawMode::CopyPen);
        c.Clear();
        QVERIFY(Inked(c.image()).isEmpty());
    }

    // A segment covers its first pixel and never its last, whichever way it runs, so one of no
    // length draws nothing: a rubber segment that has not left its anchor yet can be painted
    // away without leaving a dot. Drawn twice in XOR over a picture, every segment leaves the
    // picture bit for bit as it was.
    void segmentsStartAtTheirFirstPixel_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inked"); // pixels set on white; -1: not counted
        QTest::newRow("zero length") << QLine(30, 20, 30, 20) << 1 << 0;
        QTest::newRow("zero length, wide") << QLine(30, 20, 30, 20) << 3 << 0;
        QTest::newRow("one pixel right") << QLine(30, 20, 31, 20) << 1 << 1;
        QTest::newRow("one pixel left") << QLine(30, 20, 29, 20) << 1 << 1;
        QTest::newRow("one pixel up") << QLine(30, 20, 30, 19) << 1 << 1;
        QTest::newRow("one pixel down") << QLine(30, 20, 30, 21) << 1 << 1;
        QTest::newRow("one pixel up and left") << QLine(30, 20, 29, 19) << 1 << 1;
        QTest::newRow("one pixel down and right") << QLine(30, 20, 31, 21) << 1 << 1;
        QTest::newRow("diagonal down and right") << QLine(30, 20, 45, 35) << 1 << 15;
        QTest::newRow("diagonal up and left") << QLine(30, 20, 15, 5) << 1 << 15;
        QTest::newRow("steep, upwards") << QLine(30, 37, 33, 2) << 1 << 35;
        QTest::newRow("shallow, leftwards") << QLine(57, 20, 3, 27) << 1 << 54;
        QTest::newRow("from far outside") << QLine(-90'000, 20, 30, 20) << 1 << 30;
        QTest::newRow("long, wide") << QLine(2, 3, 57, 36) << 3 << -1;
    }
    void segmentsStartAtTheirFirstPixel()
    {
        QFETCH(QLine, segment);
        QFETCH(int, width);
        QFETCH(int, inked);
        QImageCanvas c(60, 40);
        c.SetDrawWidth(width);
        c.Line(segment.x1(), segment.y1(), segment.x2(), segment.y2(), kBlack);
        const QImage once = c.image().copy();
        int set = 0;
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x)
                set += once.pixel(x, y) != 0xFFFFFFFFu;
        if (inked >= 0)
            QCOMPARE(set, inked);
        if (width == 1 && once.rect().contains(segment.p1()))
            QCOMPARE(At(c, segment.x1(), segment.y1()), inked > 0 ? kBlack : kWhite);
        if (width == 1 && once.rect().contains(segment.p2()))
            QCOMPARE(At(c, segment.x2(), segment.y2()), kWhite);

        // Over a picture with every kind of pixel under the segment, in XOR.
        c.SetDrawWidth(1);
        c.SetFillStyle(6);
        c.SetFillColor(kBlue);
        c.Circle(30, 20, 12, kRed);
        c.Line(0, 20, 60, 20, kGreen);
        const QImage picture = c.image().copy();
        c.SetMode(DrawMode::XorPen);
        c.SetDrawWidth(width);
        for (int pass = 0; pass < 2; ++pass)
            c.Line(segment.x1(), segment.y1(), segment.x2(), segment.y2(), kWhite ^ kBlack);
        QCOMPARE(c.image(), picture);
    }

    void farPointsAreClippedNotWrapped()
    {
        QImageCanvas c(50, 50);
        c.Line(-4'000'000'000'000LL, 25, 4'000'000'000'000LL, 25);
        for (int x = 0; x < 50; ++x)
            QCOMPARE(At(c, x, 25), kBlack);
        c.Clear();
        // 2^32 + 10 would wrap onto column 10 in 32 bits.
        c.Line((1LL << 32) + 10, 0, (1LL << 32) + 10, 49);
        c.Line(INT64_MIN, INT64_MIN, INT64_MIN + 5, INT64_MAX);
        c.Box(-(1LL << 40), -(1LL << 40), 1LL << 40, 1LL << 40, kBlack);
        c.SetDrawWidth(4);
        c.Dot(1LL << 33, 10, kRed);
        c.Circle(25, 25, 1e12);
        QVERIFY(Inked(c.image()).isEmpty());
        // A slanted line through the picture from far away keeps its direction.
        c.SetDrawWidth(1);
        c.Line(-1'000'000, -1'000'000, 1'000'000, 1'000'000);
        QCOMPARE(At(c, 10, 10), kBlack);
        QCOMPARE(At(c, 40, 40), kBlack);
    }

    void resizeKeepsThePicture()
    {
        QImageCanvas c(30, 30);
        c.Line(0, 5, 30, 5);
        c.resize(60, 20);
        QCOMPARE(c.Width(), 60);
        QCOMPARE(c.Height(), 20);
        QCOMPARE(At(c, 29, 5), kBlack);
        QCOMPARE(At(c, 30, 5), kWhite);
        c.resize(10, 10);
        QCOMPARE(At(c, 9, 5), kBlack);
    }

    void textTopLeftAtThePosition()
    {
        QImageCanvas c(200, 100);
        c.SetFont(QStringLiteral("宋体"), 12);
        QCOMPARE(c.FontName(), QStringLiteral("宋体"));
        // 12 points at 96 dots per inch: a 16 pixel face.
        const QString s = QStringLiteral("节点A");
        QVERIFY(c.TextHeight(s) >= 16 && c.TextHeight(s) <= 22);
        QVERIFY(c.TextWidth(s) > 30 && c.TextWidth(s) < 50);
        c.SetForeColor(kBlue);
        c.SetTextPosition(20, 30);
        c.Print(s);
        const QRect ink = Inked(c.image());
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.left() >= 20 && ink.top() >= 30);
        QVERIFY(ink.right() <= 20 + c.TextWidth(s) && ink.bottom() <= 30 + c.TextHeight(s));
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                QVERIFY(At(c, x, y) == kBlue || At(c, x, y) == kWhite); // transparent ground
    }

    void quickLayoutMeasuresLikeTheShaper()
    {
        QImageCanvas c(10, 10);
        c.SetFont(QStringLiteral("宋体"), 12);
        QFont f(QStringLiteral("宋体"));
        f.setPointSizeF(12);
        f.setKerning(false);
        f.setStyleStrategy(QFont::NoAntialias);
        const QFontMetricsF m(f, &c.image());
        for (const QString& s :
             {QStringLiteral("N12345"), QStringLiteral("250.5 km"), QStringLiteral("节点A"),
              QStringLiteral("AVAWAY"), QStringLiteral("e\u0301"), QStringLiteral("😀x")})
            QVERIFY2(qAbs(c.TextWidth(s) - m.horizontalAdvance(s)) < 0.01, qPrintable(s));
    }

    void rotatedTextRunsUp()
    {
        QImageCanvas c(100, 100);
        c.SetFont(QStringLiteral("宋体"), 9);
        LogicalFont f;
        f.height = -12;
        f.escapement = 900;
        f.setFaceName("arial");
        const QString s = QStringLiteral("12345");
        const QSizeF size = c.DeviceTextSize(f, s);
        QVERIFY(size.width() > 25 && size.width() < 40);
        QVERIFY(size.height() >= 12 && size.height() <= 16);
        c.SetTextPosition(40, 80);
        c.PrintWithFont(f, s);
        const QRect ink = Inked(c.image());
        // Turned a quarter left: the text goes up from y = 80 and its top faces left.
        QVERIFY(ink.height() > ink.width());
        QVERIFY(ink.left() >= 40 && ink.right() <= 40 + size.height());
        QVERIFY(ink.bottom() <= 80 && ink.top() >= 80 - size.width());
        QCOMPARE(c.FontName(), QStringLiteral("宋体")); // the canvas font is left alone
        QCOMPARE(c.FontSize(), 9.0);
    }

    void facesAskedInTurnMeasureAsFreshOnes()
    {
        // A canvas keeps the faces and the layout it made last; one that handed out a stale
        // one would measure a label in the size before it. Every size must be what a fresh
        // canvas measures, and the vector canvas must measure what the picture canvas does.
        struct Ask {
            double points; // the canvas font; 0: a record of this height and escapement
            int height;
            int escapement;
            QString text;
        };
        const QList<Ask> asks = {
            {12, 0, 0, QStringLiteral("节点A")},   {9, 0, 0, QStringLiteral("节点A")},
            {0, -12, 0, QStringLiteral("12.5")},   {0, -16, 900, QStringLiteral("12.5")},
            {0, -12, 900, QStringLiteral("12.5")}, {0, 14, 0, QStringLiteral("e\u0301")},
            {12, 0, 0, QStringLiteral("节点A")},   {12, 0, 0, QStringLiteral("节点B")},
        };
        const auto measure = [](Canvas& c, const Ask& a) {
            if (a.points > 0) {
                c.SetFont(QStringLiteral("宋体"), a.points);
                return QSizeF(c.TextWidth(a.text), c.TextHeight(a.text));
            }
            LogicalFont f;
            f.height = a.height;
            f.escapement = a.escapement;
            f.setFaceName("arial");
            return c.DeviceTextSize(f, a.text);
        };
        QImageCanvas picture(10, 10);
        SvgOutput svg(QSize(10, 10), QStringLiteral("t"), QString());
        VectorCanvas vector(svg, 10, 10);
        for (const Ask& a : asks) {
            QImageCanvas fresh(10, 10);
            const QSizeF expected = measure(fresh, a);
            QCOMPARE(measure(picture, a), expected);
            QCOMPARE(measure(vector, a), expected);
        }
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
