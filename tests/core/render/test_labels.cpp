/*
 * Checks labels first as numbers, then as pixels. Placement, angle, size and font record are
 * compared with values worked out by hand, without a canvas. The last two tests build a small
 * model in a SceneFixture, draw it and measure where the label's ink fell. They rely on blue
 * appearing nowhere but in the label, and all the font tests rely on initTestCase having installed
 * the substitutions first.
 */
#include "SceneFixture.h"
#include "render/Labels.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include <cstring>

namespace
{

constexpr Rgb kBlue = 0x00FF0000;

// Counts exact matches only, so blended edge pixels are left out. The box stays empty if the
// colour does not occur.
QRect InkOf(const QImage& img, Rgb color)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (FromQColor(img.pixelColor(x, y)) == color)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void placement_data()
    {
        QTest::addColumn<QList<int>>("ends"); // xx1, yy1, xx2, yy2
        QTest::addColumn<int>("escapement");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Label 30 x 12 pixels throughout.
        QTest::newRow("worked: up and right")
            << QList<int>{100, 200, 200, 100} << 450 << 129 << 151;
        // The middle of the line is (150, 200). Half the label's length, 15, is taken off x,
        // giving 135; its height of 12 and a gap of 2 are taken off y, giving 186.
        QTest::newRow("worked: horizontal") << QList<int>{100, 200, 200, 200} << 0 << 135 << 186;
        QTest::newRow("right to left") << QList<int>{200, 200, 100, 200} << 1800 << 135 << 186;
        QTest::newRow("up") << QList<int>{100, 200, 100, 100} << 900 << 86 << 165;
        // On a vertical line the two offsets change places: x = 100 - 14 = 86 and y = 150 - 15 =
        // 135.
        QTest::newRow("down") << QList<int>{100, 100, 100, 200} << 2700 << 86 << 135;
        QTest::newRow("one pixel: vertical down") << QList<int>{7, 7, 7, 7} << 2700 << -7 << -8;
        // mx = my = 150, h.c = h.s = 10.6, g.c = g.s = 9.9.
        QTest::newRow("up and left") << QList<int>{200, 200, 100, 100} << 1350 << 151 << 171;
        QTest::newRow("down and right") << QList<int>{100, 100, 200, 200} << 3150 << 149 << 129;
        // Here x = 150 + 10.6 + 9.9, which rounds to 171, and y = 150 - 10.6 + 9.9 = 149.3, which
        // rounds to 149.
        QTest::newRow("down and left") << QList<int>{200, 100, 100, 200} << 2250 << 171 << 149;
        // A 30-40-50 triangle: atan(3/4) = 0.6435 rad, 36.8886 degrees with pi taken as 3.14;
        // mx = 120, my = 185, h.c = 12, h.s = 9, g.c = 11.2, g.s = 8.4.
        QTest::newRow("3-4-5 up and right") << QList<int>{100, 200, 140, 170} << 369 << 100 << 183;
    }
    void placement()
    {
        QFETCH(QList<int>, ends);
        const LineLabelPlacement p = ComputeLineLabel(ends[0], ends[1], ends[2], ends[3], 30, 12);
        QTEST(int(p.escapement), "escapement");
        QTEST(int(p.x), "x");
        QTEST(int(p.y), "y");
    }

    void angleUsesThreePointOneFour()
    {
        // (pi / 4) / 3.14 * 180 = 45.0228246...
        QVERIFY(qAbs(LineLabelAngle(100, 200, 200, 100) - 45.022825f) < 2e-5f);
        QVERIFY(qAbs(LineLabelAngle(100, 200, 140, 170) - 36.888599f) < 2e-5f);
        QVERIFY(qAbs(LineLabelAngle(100, 200, 200, 100) - 45.0228f) < 1e-4f);
        // Nearly vertical, up and to the right: a little over 90.
        const float steep = LineLabelAngle(0, 10000, 1, 0);
        // atan(10000) is 1.570696, and 1.570696 / 3.14 * 180 is about 90.04: the short value of pi
        // carries the angle past the vertical.
        QVERIFY(steep > 90.0f && steep < 90.05f);
    }

    void sizesAndFontRecord_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("nodeSize");
        QTest::addColumn<int>("lineSize");
        QTest::addColumn<int>("height");
        QTest::newRow("0.05 clamps up") << 0.05 << 1 << 1 << -1;
        QTest::newRow("0.1") << 0.1 << 1 << 1 << -1;
        // The size is six times the scale: 1.5 goes to 2 here, and 4.5 goes to 4 in the next row.
        // Rounding halves up would give 5 there.
        QTest::newRow("0.25: half to even") << 0.25 << 2 << 2 << -2;
        QTest::newRow("0.75: half to even") << 0.75 << 4 << 4 << -5;
        QTest::newRow("1") << 1.0 << 6 << 6 << -7;
        QTest::newRow("3.2") << 3.2 << 19 << 18 << -22;
        QTest::newRow("100") << 100.0 << 20 << 18 << -22;
        // Six times 1e300 fits no int, so the upper limit has to be applied before the conversion.
        QTest::newRow("huge") << 1e300 << 20 << 18 << -22;
    }
    void sizesAndFontRecord()
    {
        QFETCH(double, scale);
        QTEST(NodeLabelSize(scale), "nodeSize");
        QTEST(LineLabelSize(scale), "lineSize");
        const LogicalFont f = LabelFont(LineLabelSize(scale), 450);
        QTEST(int(f.height), "height");
        QCOMPARE(f.width, 0);
        QCOMPARE(f.escapement, 450);
        QCOMPARE(f.orientation, 0);
        QCOMPARE(f.weight, 400);
        QCOMPARE(int(f.charSet), 1);
        QCOMPARE(int(f.italic) + f.underline + f.strikeOut + f.quality + f.pitchAndFamily, 0);
        // Seven bytes are the five letters and two zeros, so the end of the name is checked too.
        QVERIFY(std::memcmp(f.faceName, "arial\0\0", 7) == 0);
    }

    void fontsResolveToSongAndSans()
    {
        InstallFontSubstitutions(); // a second call adds nothing
        QCOMPARE(QFont::substitutes(QStringLiteral("宋体")).count(QStringLiteral("ar pl uming cn")),
                 1);
        // Latin letters from a serif that draws "l" as an l, Han characters from the Song face.
        for (const char* song : {"宋体", "SimSun"}) {
            QTextLayout layout(QStringLiteral("NodeLabel 北山"), QFont(QString::fromUtf8(song)));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList faces;
            for (const QGlyphRun& run : layout.glyphRuns())
                faces << run.rawFont().familyName().toLower();
            // Sorting makes the order of the runs irrelevant. Each run adds an entry, so a third
            // run fails the comparison even if it uses one of the two expected faces.
            faces.sort();
            QCOMPARE(faces, (QStringList{"ar pl uming cn", "liberation serif"}));
        }
        QCOMPARE(QFontInfo(QFont(QStringLiteral("arial"))).family(),
                 QStringLiteral("Liberation Sans"));
    }

    void nodeLabelCentredInNodeColour()
    {
        SceneFixture f;
        f.node(100, 50, 20, kBlue);
        // With one space at each end the ink stays centred whether or not the spaces are measured.
        f.model.gNArray[1].Label = QStringLiteral(" 节点WW ");
        f.model.gNArray[1].DrawStyle = 5; // no outline: only the label is blue
        // Nothing else is called to draw: the font and the ink checked below are there once setMap
        // returns. Scale 2 gives 2 * 6 = 12 points.
        f.setMap(0, 0, 200, 100);         // scale 2: node labels at 12 points
        QCOMPARE(f.canvas.FontName(), QStringLiteral("宋体"));
        QCOMPARE(f.canvas.FontSize(), 12.0);
        const QRect ink = InkOf(f.canvas.image(), kBlue);
        QVERIFY(ink.width() > 30);
        // The circle's centre is pixel (200, 100).
        QVERIFY2(qAbs(ink.center().x() - 200) <= 2, qPrintable(QString::number(ink.center().x())));
        QVERIFY2(qAbs(ink.center().y() - 100) <= 3, qPrintable(QString::number(ink.center().y())));
    }

    void lineLabelAlongTheLineOnItsUpperSide()
    {
        SceneFixture f(400, 400);
        f.node(100, 100);
        f.node(300, 300);
        f.line(1, 2, kBlue, QStringLiteral("250.5"));
        f.setMap(0, 0, 400, 400); // scale 1: 7 pixel text
        // Set after setMap and just before the lines are drawn, so a size other than 9 afterwards
        // can only come from drawing them.
        f.canvas.SetFont(QStringLiteral("宋体"), 9);
        Scene s = f.scene();
        DrawAllLines(s);
        QCOMPARE(f.canvas.FontSize(), 9.0); // the rotated font was only borrowed
        const QRect ink = InkOf(f.canvas.image(), kBlue);
        QVERIFY(!ink.isEmpty());
        // The line runs up and to the right through pixel (200, 200); the text sits above-left
        // of it, about as wide as tall (it is turned 45 degrees).
        const QPoint c = ink.center();
        QVERIFY2(c.x() < 200 && c.y() < 200,
                 qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));
        // Turned by 45 degrees, a box of w by h spans (w + h) * 0.71 both across and down.
        QVERIFY(qAbs(ink.width() - ink.height()) <= 4);
        // On the line x + y = 400, so this sum divided by 1.41 is the ink centre's distance from
        // it: under about 14 pixels. Sliding the label along the line would not change the sum.
        QVERIFY((200 - c.x()) + (200 - c.y()) < 20);
    }
};

QTEST_MAIN(TestLabels)
#include "test_labels.moc"
