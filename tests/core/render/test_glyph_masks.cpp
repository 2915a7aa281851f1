// Text put together from glyph masks must give exactly the pixels QPainter gives for the same
// glyph run: upright and turned, at whole and fractional positions, partly off the picture.
#include "render/Fonts.h"
#include "render/LogicalFont.h"
#include "render/QImageCanvas.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{

// Draw reads points only when device is false, and height and escapement only when it is true.
struct TextCase {
    bool device = false; // a logical font record, else the canvas font
    double points = 0;   // canvas font size
    int32_t height = 0;  // record height
    int32_t escapement = 0;
    QString text;
    double x = 0;
    double y = 0;
    Rgb color = kBlack;
};

QString Describe(const TextCase& c)
{
    // 17 significant digits identify a double exactly, so a failing position can be typed back in
    // from the message.
    return QStringLiteral("%1 size %2 esc %3 '%4' at (%5, %6)")
        .arg(c.device ? QStringLiteral("arial") : QStringLiteral("宋体"))
        .arg(c.device ? double(c.height) : c.points)
        .arg(c.escapement)
        .arg(c.text)
        .arg(c.x, 0, 'g', 17)
        .arg(c.y, 0, 'g', 17);
}

// Sets colour, position and font afresh on each call, so a case does not depend on what the canvas
// drew before.
void Draw(QImageCanvas& canvas, const TextCase& c)
{
    canvas.SetForeColor(c.color);
    canvas.SetTextPosition(c.x, c.y);
    if (!c.device) {
        canvas.SetFont(QStringLiteral("宋体"), c.points);
        canvas.Print(c.text);
        return;
    }
    LogicalFont f;
    f.height = c.height;
    f.escapement = c.escapement;
    f.setFaceName(QByteArrayLiteral("arial"));
    canvas.PrintWithFont(f, c.text);
}

// Random fractions of all kinds: whole, half and quarter pixels and arbitrary ones.
double Position(QRandomGenerator& rng, int span)
{
    // For a span of 160 this gives -20 to 179, so text also starts beyond each edge and gets cut
    // off there.
    const double whole = rng.bounded(span + 40) - 20;
    switch (rng.bounded(4)) {
    case 0:
        return whole;
    case 1:
        return whole + 0.5;
    case 2:
        return whole - 0.25;
    default:
        return whole + rng.generateDouble();
    }
}

} // namespace

// Both tests send the same cases to two canvases of equal size, of which only the painted one has
// glyph masks switched off, and compare the images bit for bit. No tolerance is allowed.
class TestGlyphMasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void sameAsQPainter()
    {
        const QStringList texts = {QStringLiteral("N12345"),  QStringLiteral("12.7"),
                                   QStringLiteral("99"),      QStringLiteral("北山 东岭"),
                                   QStringLiteral("Agjy|W@"), QStringLiteral("路 7")};
        // A fixed seed repeats the same 3000 cases on every run. Adding or moving a call to rng
        // changes all the cases after it.
        QRandomGenerator rng(20240611);
        QImageCanvas masked(160, 120);
        QImageCanvas painted(160, 120);
        painted.setGlyphMasks(false);
        int inked = 0;
        for (int i = 0; i < 3000; ++i) {
            TextCase c;
            c.device = rng.bounded(3) != 0;
            c.points = 1 + rng.bounded(20);
            if (rng.bounded(8) == 0)
                c.points += 0.5;
            // About one record in ten gets a positive height, 1 to 30; the others get -1 to -24.
            c.height = rng.bounded(10) == 0 ? 1 + rng.bounded(30) : -(1 + rng.bounded(24));
            const int e = rng.bounded(10);
            // Escapement counts tenths of a degree. Upright text and the quarter turns 0, 900, up
            // to 3600 get a share of their own, as a plain draw from 0 to 3600 would seldom hit
            // them.
            c.escapement = e == 0 ? 0 : e == 1 ? 900 * rng.bounded(5) : rng.bounded(3601);
            c.text = texts[rng.bounded(texts.size())];
            c.x = Position(rng, 160);
            c.y = Position(rng, 120);
            c.color = rng.bounded(2) ? kBlack : Rgb(rng.bounded(0x1000000));
            masked.Clear();
            painted.Clear();
            Draw(masked, c);
            Draw(painted, c);
            const QImage& a = masked.image();
            const QImage& b = painted.image();
            QVERIFY2(a == b, qPrintable(Describe(c)));
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    inked += a.pixel(x, y) != 0xFFFFFFFFu;
        }
        // Two blank pictures are equal as well, so the comparisons above prove something only if
        // enough ink was drawn.
        QVERIFY(inked > 100000); // the cases drew plenty
    }

    void overlappingLabelsAndOtherFigures()
    {
        // Many labels over one another and over lines, in both modes, on one picture.
        QImageCanvas masked(300, 200);
        // Neither canvas is cleared between labels, so each label blends with what lies under it
        // and one comparison at the end covers all 400.
        QImageCanvas painted(300, 200);
        painted.setGlyphMasks(false);
        QRandomGenerator rng(7);
        for (int i = 0; i < 400; ++i) {
            TextCase c;
            c.device = i % 2;
            c.points = 1 + i % 20;
            c.height = -(1 + i % 22);
            c.escapement = rng.bounded(3600);
            c.text = QString::number(rng.bounded(100));
            c.x = Position(rng, 300);
            c.y = Position(rng, 200);
            c.color = Rgb(rng.bounded(0x1000000));
            // Drawn before the inner loop, like the case itself, so that both canvases get the
            // same line; a call to rng inside it would make them differ.
            const int top = rng.bounded(300);
            for (QImageCanvas* canvas : {&masked, &painted}) {
                canvas->SetMode(i % 7 == 3 ? DrawMode::XorPen : DrawMode::CopyPen);
                canvas->Line(top, 0, 150, 199, kRed);
                Draw(*canvas, c);
            }
        }
        QVERIFY(masked.image() == painted.image());
    }
};

QTEST_MAIN(TestGlyphMasks)
#include "test_glyph_masks.moc"
