// SVG and PDF pictures: the PNG's picture as vector figures and real text.
#include "ExchangeFixture.h"

#include "model/DrawingFile.h"
#include "model/NumberText.h"
#include "render/Fonts.h"
#include "render/QImageCanvas.h"
#include "render/RenderImage.h"
#include "render/VectorPicture.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Measures how far a colour is from white by the channel that differs most: white gives 0, and
// pure red, with green and blue at 0, gives 255 just as black does. Coloured lines therefore count
// as fully as black ones in Covered.
int Ink(QRgb c) { return std::max({255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)}); }

// The share of the strongly inked pixels of a that have ink in b within one pixel.
double Covered(const QImage& a, const QImage& b, int strong, int faint)
{
    int inked = 0, found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Faint pixels of a, such as the blended edges of a line, need no partner in b.
            if (Ink(a.pixel(x, y)) < strong)
                continue;
            ++inked;
            bool near = false;
            // Searches the 3 x 3 block around the pixel and stops at the first hit. The valid()
            // check keeps the search inside b at the picture's borders.
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && Ink(b.pixel(x + dx, y + dy)) >= faint;
            found += near;
        }
    // With no strong ink in a there is nothing to miss, so the share is 1.0. Two blank pictures
    // would pass on that alone, which is why svgMatchesPng also demands red pixels.
    return inked == 0 ? 1.0 : double(found) / inked;
}

QImage FromSvg(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the renderer paints only the figures, so the white
    // ground must come first for Ink to mean anything.
    image.fill(Qt::white);
    QPainter p(&image);
    // The target rectangle scales the picture to the whole image, so a wrong size in the SVG would
    // not show here; svgMatchesPng checks the width and height in the text instead.
    renderer.render(&p, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace

class TestVectorPicture : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the first test, so every picture and every text below is made with
    // the substitutions in place.
    void initTestCase() { InstallFontSubstitutions(); }

    void svgMatchesPng_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QSize>("size");
        QTest::newRow("roads") << "road_network.xy" << QSize(800, 600);
        QTest::newRow("styles") << "styles.xy" << QSize(800, 600);
        // The same drawing again with odd sides that are not 4 to 3, so that a match cannot hang
        // on one convenient scale.
        QTest::newRow("styles small") << "styles.xy" << QSize(331, 257);
        QTest::newRow("triangle") << "triangle.xy" << QSize(640, 480);
    }
    void svgMatchesPng()
    {
        QFETCH(QString, drawing);
        QFETCH(QSize, size);
        GraphModel model;
        DrawingRange range;
        QVERIFY(
            OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + drawing, model, range));
        const QImage png = RenderDrawing(model, range, size);
        const QByteArray svg = SvgPicture(model, range, size, drawing);
        QVERIFY(svg.contains(QByteArray("<svg width=\"") + QByteArray::number(size.width()) +
                             "\" height=\"" + QByteArray::number(size.height()) + "\""));
        const QImage back = FromSvg(svg, size);
        // Within anti-aliasing: the PNG's pixels have ink nearby in the SVG and the other way.
        const double pngInSvg = Covered(png, back, 128, 40);
        const double svgInPng = Covered(back, png, 128, 40);
        // Both directions are needed: the first share falls when the SVG lacks something, the
        // second when it draws something the PNG does not have. Fewer than 3 strong pixels in 100
        // may go without a partner.
        QVERIFY2(pngInSvg > 0.97, qPrintable(QString::number(pngInSvg)));
        QVERIFY2(svgInPng > 0.97, qPrintable(QString::number(svgInPng)));
        // The red end dots land on the same pixels: the inner pixels of 4 x 4 red squares.
        const auto isRed = [&](int x, int y) {
            // Coordinates outside the image count as not red, so the neighbour tests may step over
            // the border. Equality with kRed leaves out blended pixels.
            return png.valid(x, y) && FromQColor(png.pixelColor(x, y)) == kRed;
        };
        int red = 0, redToo = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (isRed(x, y) && isRed(x + 1, y) && isRed(x, y + 1) && isRed(x + 1, y + 1) &&
                    isRed(x - 1, y) && isRed(x, y - 1)) {
                    // A pixel counts only when its left, right, upper, lower and lower right
                    // neighbours are red too. In a square of columns and rows 0 to 3 that leaves
                    // columns and rows 1 and 2, 4 pixels of 16.
                    ++red;
                    const QColor c = back.pixelColor(x, y);
                    // The SVG's renderer may blend colours, so nearly red is enough here, while
                    // the PNG had to match exactly.
                    redToo += c.red() > 200 && c.green() < 90 && c.blue() < 90;
                }
        QVERIFY(red > 0);
        // Whole-number arithmetic: for 44 red pixels the limit is 396 / 10 = 39, so at least 40
        // must be found again.
        QVERIFY2(redToo > red * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(redToo).arg(red)));

        // Texts stay texts: one <text> per label drawn, with its characters.
        int labels = 0;
        // Nodes and lines are numbered from 1. Labels that are blank once trimmed are not counted,
        // as no text element is expected for them.
        for (int i = 1; i <= model.gNCount; ++i)
            labels += !TrimSpaces(model.gNArray[size_t(i)].Label).isEmpty();
        for (int i = 1; i <= model.gLCount; ++i)
            labels += !TrimSpaces(model.gLArray[size_t(i)].Label).isEmpty();
        // The space after the name makes this count opening tags only, not the closing ones.
        QCOMPARE(int(svg.count("<text ")), labels);
        const QString text = QString::fromUtf8(svg);
        for (int i = 1; i <= model.gNCount; ++i)
            QVERIFY(text.contains(QLatin1Char('>') + TrimSpaces(model.gNArray[size_t(i)].Label) +
                                  QLatin1String("</text>")));
    }

    // Passes a callback that draws on the picture's own canvas, then looks for its line in the SVG
    // text by the colour and width it set.
    void svgKeepsTheRoute()
    {
        GraphModel model;
        DrawingRange range;
        QVERIFY(
            OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/triangle.xy"), model, range));
        bool called = false;
        const QByteArray svg = SvgPicture(model, range, QSize(400, 300), "t",
                                          [&](Canvas& canvas, const ViewState& view) {
                                              // Stays false when the callback is not run, and also
                                              // when it is given a view without a positive scale.
                                              called = view.mScale > 0;
                                              canvas.SetDrawWidth(2);
                                              canvas.Line(10, 10, 200, 100, kGreen);
                                          });
        QVERIFY(called);
        QVERIFY(svg.contains("stroke=\"#00ff00\""));
        QVERIFY(svg.contains("stroke-width=\"2\""));
    }

    void pdfPageTextAndFonts()
    {
        GraphModel model;
        DrawingRange range;
        QVERIFY(OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/road_network.xy"), model,
                            range));
        const QByteArray pdf = PdfPicture(model, range, QSize(800, 600), "road_network.xy");
        QVERIFY(pdf.startsWith("%PDF-"));
        // The character after "/Page" is part of each pattern because "/Type /Pages", the node of
        // the page tree, must not be counted as a page.
        QCOMPARE(int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                     pdf.count("/Type /Page ") + pdf.count("/Type /Page/")),
                 1);
        QVERIFY(pdf.contains("/MediaBox [0 0 600")); // 800 x 600 pixels at 96 dpi in points
        QVERIFY(pdf.contains("/FontFile2"));         // faces embedded, not named only
        QVERIFY(pdf.contains("/ToUnicode"));         // and their text readable back
        QVERIFY(pdf.size() < 200000);                // subsets, not whole CJK faces

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // Skipping ends the function here, but the checks on the PDF's bytes above have run by
        // then.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        QFile file(dir.filePath("road.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        // Closing writes out what is still buffered, so that the other process reads the complete
        // file.
        file.close();
        QProcess p;
        // The last "-" sends the text to standard output, in the encoding that fromUtf8 expects
        // below.
        p.start(pdftotext, {"-enc", "UTF-8", file.fileName(), "-"});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (int i = 1; i <= model.gNCount; ++i)
            QVERIFY2(text.contains(TrimSpaces(model.gNArray[size_t(i)].Label)), qPrintable(text));
        QVERIFY(text.contains("11.4") && text.contains("13.2"));
    }

    // A text that XML cannot hold is left out of the SVG, which stays XML, whatever reaches it.
    void svgLeavesOutWhatXmlCannotHold_data() { AddTextsUnfitForXml(); }
    void svgLeavesOutWhatXmlCannotHold()
    {
        QFETCH(QString, text);
        GraphModel m = MixedDrawing();
        // The unfit text stands between two characters that XML needs escaped, so leaving out and
        // escaping are tested in one label.
        m.gNArray[1].Label = QStringLiteral("<") + text + QStringLiteral("&");
        m.gLArray[1].Label = text;
        DrawingRange range{-32768, -32768, 32767, 32767};
        // The text goes in by three ways, a node's label, a line's label and the picture's name,
        // and any one of them could break the XML.
        const QByteArray svg = SvgPicture(m, range, QSize(400, 300), QStringLiteral("t") + text);
        QVERIFY(!svg.isEmpty());
        QCOMPARE(ExpatError(svg), QString());
        // The "<" before the unfit text must still arrive, escaped, at the start of an element's
        // content: only what cannot be held is dropped, not the whole label.
        QVERIFY(svg.contains(">&lt;"));
    }
};

// Drawing text needs a GUI application object, which this macro creates and the guiless one does
// not.
QTEST_MAIN(TestVectorPicture)
#include "test_vector_picture.moc"
