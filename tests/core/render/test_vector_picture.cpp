// SVG and PDF pictures: the PNG's picture as vector figures and real text.
#include "LargeDrawing.h"
#include "support/ExchangeFixture.h"

#include "model/DrawingFile.h"
#include "model/NumberText.h"
#include "render/Fonts.h"
#include "render/PdfSubsetTags.h"
#include "render/QImageCanvas.h"
#include "render/RenderImage.h"
#include "render/VectorPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <set>

namespace
{

int Ink(QRgb c) { return std::max({255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)}); }

// The share of the strongly inked pixels of a that have ink in b within one pixel.
double Covered(const QImage& a, const QImage& b, int strong, int faint)
{
    int inked = 0, found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (Ink(a.pixel(x, y)) < strong)
                continue;
            ++inked;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && Ink(b.pixel(x + dx, y + dy)) >= faint;
            found += near;
        }
    return inked == 0 ? 1.0 : double(found) / inked;
}

QImage FromSvg(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), size));
    return image;
}

// The figures and texts of an SVG as a viewer styles them (by their own class or their group's),
// and the same picture with every class written out as attributes on the element it styles.
struct SvgShapes {
    QString error;
    QMap<QString, QString> rules; // declarations by class
    int shapes = 0;
    int styledInPlace = 0;    // shapes that carry style attributes of their own
    int unclassed = 0;        // shapes with no class, or with two (their own and a group's)
    int ungroupedRepeats = 0; // shapes that repeat the class of the shape just before
    int groupsOfOne = 0;      // groups that hold a single shape
    QByteArray inlined;
};

SvgShapes ReadShapes(const QByteArray& svg)
{
    SvgShapes read;
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    QXmlStreamWriter out(&read.inlined);
    out.writeStartDocument();
    QString group, last;
    int inGroup = 0;
    const QStringList styleAttributes = {"fill", "stroke", "stroke-width", "font-family"};
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.name().toString();
        if (xml.isStartElement() && name == "style") {
            static const QRegularExpression rule(R"(\.([a-z]+)\{([^}]*)\})");
            for (const auto& m : rule.globalMatch(xml.readElementText()))
                read.rules.insert(m.captured(1), m.captured(2));
        } else if (xml.isStartElement() && name == "g") {
            group = xml.attributes().value("class").toString();
            inGroup = 0;
            last.clear();
        } else if (xml.isEndElement() && name == "g") {
            read.groupsOfOne += inGroup < 2;
            group.clear();
            last.clear();
        } else if (xml.isStartElement()) {
            out.writeStartElement(name);
            QString style = group;
            for (const auto& a : xml.attributes()) {
                if (a.qualifiedName() == QLatin1String("class")) {
                    read.unclassed += !group.isEmpty();
                    style = a.value().toString();
                } else {
                    read.styledInPlace += styleAttributes.contains(a.qualifiedName());
                    out.writeAttribute(a.qualifiedName().toString(), a.value().toString());
                }
            }
            if (name == "svg" || name == "title" || name == "desc")
                continue;
            ++read.shapes;
            ++inGroup;
            read.unclassed += !read.rules.contains(style);
            read.ungroupedRepeats += group.isEmpty() && style == last;
            last = group.isEmpty() ? style : QString();
            for (const QString& declaration : read.rules.value(style).split(';')) {
                QString value = declaration.section(':', 1);
                if (value.endsWith("px"))
                    value.chop(2);
                out.writeAttribute(declaration.section(':', 0, 0),
                                   value.remove(QRegularExpression("^'|'$")));
            }
        } else if (xml.isEndElement()) {
            out.writeEndElement();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            out.writeCharacters(xml.text().toString());
        }
    }
    out.writeEndDocument();
    if (xml.hasError())
        read.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return read;
}

QImage Rasterised(const QString& rsvg, const QByteArray& svg)
{
    QProcess p;
    p.start(rsvg, {"-f", "png"});
    p.write(svg);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Where the cross-reference table puts each object in use, checked against the bytes there.
QString TableFaults(const QByteArray& pdf)
{
    static const QRegularExpression start(R"(startxref\s+(\d+)\s+%%EOF\s*$)");
    const auto m = start.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return "no startxref";
    const qsizetype table = m.captured(1).toLongLong();
    if (pdf.mid(table, 5) != "xref\n")
        return "startxref does not point at the table";
    static const QRegularExpression section(R"(^(\d+) (\d+)\n)");
    const auto s = section.match(QString::fromLatin1(pdf.mid(table + 5, 32)));
    if (!s.hasMatch())
        return "no section";
    QString faults;
    const qsizetype entries = table + 5 + s.capturedLength();
    for (qsizetype i = 0; i < s.captured(2).toInt(); ++i) {
        const QByteArray entry = pdf.mid(entries + 20 * i, 20);
        if (entry[17] != 'n')
            continue;
        const qsizetype object = s.captured(1).toInt() + i;
        if (!pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(object) + " 0 obj"))
            faults += QStringLiteral("object %1 is not at %2; ").arg(object).arg(entry.left(10));
    }
    return faults;
}

} // namespace

class TestVectorPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void svgMatchesPng_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QSize>("size");
        QTest::newRow("roads") << "road_network.xy" << QSize(800, 600);
        QTest::newRow("styles") << "styles.xy" << QSize(800, 600);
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
        QVERIFY2(pngInSvg > 0.97, qPrintable(QString::number(pngInSvg)));
        QVERIFY2(svgInPng > 0.97, qPrintable(QString::number(svgInPng)));
        // The red end dots land on the same pixels: the inner pixels of 4 x 4 red squares.
        const auto isRed = [&](int x, int y) {
            return png.valid(x, y) && FromQColor(png.pixelColor(x, y)) == kRed;
        };
        int red = 0, redToo = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (isRed(x, y) && isRed(x + 1, y) && isRed(x, y + 1) && isRed(x + 1, y + 1) &&
                    isRed(x - 1, y) && isRed(x, y - 1)) {
                    ++red;
                    const QColor c = back.pixelColor(x, y);
                    redToo += c.red() > 200 && c.green() < 90 && c.blue() < 90;
                }
        QVERIFY(red > 0);
        QVERIFY2(redToo > red * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(redToo).arg(red)));

        // Texts stay texts: one <text> per label drawn, with its characters.
        int labels = 0;
        for (int i = 1; i <= model.gNCount; ++i)
            labels += !TrimSpaces(model.gNArray[size_t(i)].Label).isEmpty();
        for (int i = 1; i <= model.gLCount; ++i)
            labels += !TrimSpaces(model.gLArray[size_t(i)].Label).isEmpty();
        QCOMPARE(int(svg.count("<text ")), labels);
        const QString text = QString::fromUtf8(svg);
        for (int i = 1; i <= model.gNCount; ++i)
            QVERIFY(text.contains(QLatin1Char('>') + TrimSpaces(model.gNArray[size_t(i)].Label) +
                                  QLatin1String("</text>")));
    }

    // Each style is written once, in the style sheet; figures name it by class, on their own or
    // for a run of them by their group, so a drawing of many labelled nodes and lines takes
    // little more than its figures' coordinates and its labels.
    void svgWritesEachStyleOnce_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::newRow("roads") << "road_network.xy";
        QTest::newRow("styles") << "styles.xy";
        QTest::newRow("many labelled nodes and lines") << "";
    }
    void svgWritesEachStyleOnce()
    {
        QFETCH(QString, drawing);
        GraphModel model;
        DrawingRange range;
        if (drawing.isEmpty()) {
            model = MakeLargeDrawing(3000, 3000);
            GetNodeExtent(model, range.gXmin, range.gYmin, range.gXmax, range.gYmax);
        } else {
            QVERIFY(OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + drawing, model,
                                range));
        }
        const QByteArray svg = SvgPicture(model, range, QSize(800, 600), "t");
        const SvgShapes read = ReadShapes(svg);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QVERIFY(read.shapes > model.gNCount);
        QCOMPARE(read.styledInPlace, 0);
        QCOMPARE(read.unclassed, 0);
        QCOMPARE(read.ungroupedRepeats, 0);
        QCOMPARE(read.groupsOfOne, 0);
        const QStringList rules = read.rules.values();
        QCOMPARE(std::set<QString>(rules.begin(), rules.end()).size(), size_t(rules.size()));
        if (!drawing.isEmpty())
            return;
        // A circle and a label per node, a line, its end mark and its label per line, each
        // within 64 bytes besides its text; writing the style with every figure takes twice that.
        qsizetype labels = 0;
        for (int i = 1; i <= model.gNCount; ++i)
            labels += model.gNArray[size_t(i)].Label.toUtf8().size();
        for (int i = 1; i <= model.gLCount; ++i)
            labels += model.gLArray[size_t(i)].Label.toUtf8().size();
        const qsizetype bound = 4096 + 64 * (2 * model.gNCount + 3 * model.gLCount) + labels;
        QVERIFY2(svg.size() <= bound,
                 qPrintable(QStringLiteral("%1 > %2").arg(svg.size()).arg(bound)));
    }

    // The classes draw what the same styles written on every figure draw, pixel for pixel.
    void svgClassesDrawAsAttributes_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::newRow("roads") << "road_network.xy";
        QTest::newRow("styles") << "styles.xy";
    }
    void svgClassesDrawAsAttributes()
    {
        QFETCH(QString, drawing);
        const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
        if (rsvg.isEmpty())
            QSKIP("rsvg-convert (librsvg2-bin) is not installed");
        GraphModel model;
        DrawingRange range;
        QVERIFY(
            OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + drawing, model, range));
        const QByteArray svg = SvgPicture(model, range, QSize(800, 600), drawing);
        const SvgShapes read = ReadShapes(svg);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        const QImage classes = Rasterised(rsvg, svg);
        const QImage attributes = Rasterised(rsvg, read.inlined);
        QCOMPARE(classes.size(), QSize(800, 600));
        QVERIFY(classes == attributes);
        QVERIFY(classes !=
                Rasterised(rsvg, QByteArray(svg).replace("{fill:#ffffff", "{fill:#fffffe")));
    }

    void svgKeepsTheRoute()
    {
        GraphModel model;
        DrawingRange range;
        QVERIFY(
            OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/triangle.xy"), model, range));
        bool called = false;
        const QByteArray svg = SvgPicture(model, range, QSize(400, 300), "t",
                                          [&](Canvas& canvas, const ViewState& view) {
                                              called = view.mScale > 0;
                                              canvas.SetDrawWidth(2);
                                              canvas.Line(10, 10, 200, 100, kGreen);
                                          });
        QVERIFY(called);
        QVERIFY(svg.contains("stroke:#00ff00;stroke-width:2px"));
    }

    // Every embedded subset is named with a tag of six capitals drawn from its own bytes, in the
    // font, its descendant and its descriptor alike; the table still finds every object.
    void pdfNamesSubsetsByTag()
    {
        const auto picture = [](const QString& drawing) {
            GraphModel model;
            DrawingRange range;
            if (!OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/") + drawing, model,
                             range))
                return QByteArray();
            return PdfPicture(model, range, QSize(800, 600), drawing);
        };
        const QByteArray roads = picture("road_network.xy");
        QCOMPARE(TableFaults(roads), QString());
        static const QRegularExpression names(R"(/(BaseFont|FontName) /(\S+))");
        QMap<QString, QSet<QString>> tags; // by face
        for (const auto& m : names.globalMatch(QString::fromLatin1(roads))) {
            const QString name = m.captured(2);
            QVERIFY2(QRegularExpression("^[A-Z]{6}\\+[^+]+$").match(name).hasMatch(),
                     qPrintable(name));
            tags[name.mid(7)].insert(name.left(6));
        }
        QCOMPARE(tags.keys(), (QStringList{"LiberationSans", "UMingCN"}));
        for (const auto& faceTags : tags)
            QCOMPARE(faceTags.size(), 1);
        QCOMPARE(int(roads.count("/BaseFont /") + roads.count("/FontName /")), 6);
        // Tagging again changes nothing; another set of glyphs gets another tag.
        QCOMPARE(TagFontSubsets(roads), roads);
        const QByteArray triangle = picture("triangle.xy");
        QVERIFY(!triangle.contains(("/" + *tags["UMingCN"].begin() + "+UMingCN").toLatin1()));
        // Documents laid out otherwise are left alone.
        const qsizetype start = roads.lastIndexOf("startxref");
        for (const QByteArray& other :
             {roads.left(start), roads.left(start) + "startxref\n12\n%%EOF\n",
              QByteArray("%PDF-1.4\nnothing\n"), QByteArray()})
            QCOMPARE(TagFontSubsets(other), other);
    }

    // Tagging writes the document anew, but every stream Qt wrote comes through byte for byte:
    // neither decoded nor compressed again.
    void pdfTagsKeepTheStreams()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("宋体"), 12));
            painter.drawText(QPointF(20, 40), QStringLiteral("北山 Road 17"));
            painter.drawLine(QPointF(10, 10), QPointF(200, 80));
        }
        const QByteArray written = buffer.data();
        QVERIFY(written.contains("/FontFile2"));
        const QByteArray tagged = TagFontSubsets(written);
        QVERIFY(tagged != written);
        QVERIFY(QRegularExpression(R"(/BaseFont /[A-Z]{6}\+UMingCN\b)")
                    .match(QString::fromLatin1(tagged))
                    .hasMatch());
        int streams = 0;
        for (qsizetype at = written.indexOf("\nstream\n"); at >= 0;
             at = written.indexOf("\nstream\n", at + 1)) {
            const qsizetype begin = at + 8;
            const qsizetype end = written.indexOf("\nendstream", begin);
            QVERIFY(end > begin);
            QVERIFY2(tagged.contains(written.mid(begin, end - begin)),
                     qPrintable(QStringLiteral("stream at %1").arg(begin)));
            ++streams;
        }
        QVERIFY(streams >= 4); // the page, a font program, its CID set and its text map
    }

    void pdfPageTextAndFonts()
    {
        GraphModel model;
        DrawingRange range;
        QVERIFY(OpenDrawing(QStringLiteral(VECTRANA_SOURCE_DIR "/examples/road_network.xy"), model,
                            range));
        const QByteArray pdf = PdfPicture(model, range, QSize(800, 600), "road_network.xy");
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                     pdf.count("/Type /Page ") + pdf.count("/Type /Page/")),
                 1);
        // 800 x 600 pixels at 96 dpi in points.
        QVERIFY(QRegularExpression(R"(/MediaBox\s*\[\s*0 0 600(\.0*)? 450(\.0*)?\s*\])")
                    .match(QString::fromLatin1(pdf))
                    .hasMatch());
        QVERIFY(pdf.contains("/FontFile2")); // faces embedded, not named only
        QVERIFY(pdf.contains("/ToUnicode")); // and their text readable back
        QVERIFY(pdf.size() < 200000);        // subsets, not whole CJK faces

        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        QFile file(dir.filePath("road.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        QProcess p;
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
        m.gNArray[1].Label = QStringLiteral("<") + text + QStringLiteral("&");
        m.gLArray[1].Label = text;
        DrawingRange range{-32768, -32768, 32767, 32767};
        const QByteArray svg = SvgPicture(m, range, QSize(400, 300), QStringLiteral("t") + text);
        QVERIFY(!svg.isEmpty());
        QCOMPARE(ExpatError(svg), QString());
        QVERIFY(svg.contains(">&lt;"));
    }
};

QTEST_MAIN(TestVectorPicture)
#include "test_vector_picture.moc"
