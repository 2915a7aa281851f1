// A redraw drawn in bands on several threads must give the picture and the canvas state of the
// redraw on one thread, bit for bit: random scenes with every fill, hatch and dash style, large
// and tiny circles, labels at every angle and in several scripts, and views from far out to
// close in, where figures and labels cross the band edges.
#include "render/Fonts.h"
#include "render/QImageCanvas.h"
#include "render/Scene.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{

QString RandomLabel(QRandomGenerator& rng)
{
    static const QString pieces[] = {
        QStringLiteral("N"),     QStringLiteral("12"),      QStringLiteral("7.5 km"),
        QStringLiteral("  "),    QStringLiteral("节点"),    QStringLiteral("宋体 ABC"),
        QStringLiteral("Ωμ"),    QStringLiteral("é̂"),       QStringLiteral("\U0001F600"),
        QStringLiteral("gjpqy"), QStringLiteral("WWWWWWWW")};
    QString label;
    const int n = int(rng.bounded(4));
    for (int i = 0; i < n; ++i)
        label += pieces[rng.bounded(int(std::size(pieces)))];
    return label;
}

Rgb RandomColor(QRandomGenerator& rng)
{
    static const Rgb colors[] = {kBlack, kRed, kGreen, 0x00FF0000, 0x00808080, 0x0000FFFF};
    return colors[rng.bounded(int(std::size(colors)))];
}

// Nodes spread over a square of the given side, lines between random pairs (some to nodes
// that do not exist, some deleted), labels of every kind.
GraphModel RandomDrawing(QRandomGenerator& rng, int nodes, int lines, int side, int radius)
{
    GraphModel m;
    for (int i = 1; i <= nodes; ++i) {
        NodeRecord n;
        n.Num = int16_t(i);
        n.X = int16_t(rng.bounded(side));
        n.Y = int16_t(rng.bounded(side));
        n.Radius = int16_t(rng.bounded(8) == 0 ? 1 + rng.bounded(120) : 1 + rng.bounded(radius));
        n.Color = int32_t(RandomColor(rng));
        n.DrawStyle = int16_t(rng.bounded(7));
        n.FillColor = int32_t(RandomColor(rng));
        n.FillStyle = int16_t(rng.bounded(8));
        n.Label = RandomLabel(rng);
        n.Deleted = rng.bounded(20) == 0 ? kTrue16 : kFalse16;
        m.gNArray.push_back(n);
    }
    m.gNCount = m.gNMaxNum = int16_t(nodes);
    for (int i = 1; i <= lines; ++i) {
        LineRecord l;
        l.Num = int16_t(i);
        l.Color = int32_t(RandomColor(rng));
        l.Fnode = int16_t(1 + rng.bounded(nodes + (rng.bounded(50) == 0 ? 5 : 0)));
        l.Snode = int16_t(1 + rng.bounded(nodes));
        l.Label = RandomLabel(rng);
        l.Deleted = rng.bounded(25) == 0 ? kTrue16 : kFalse16;
        m.gLArray.push_back(l);
    }
    m.gLCount = m.gLMaxNum = int16_t(lines);
    return m;
}

struct Drawn {
    QImage image;
    Rgb fore, fill;
    int16_t style, fillStyle;
    int width;
    QString font;
    double points, x, y;
    SceneState state;
};

Drawn Redraw(const GraphModel& model, QSize size, const float window[4], int threads, int penWidth,
             bool masks)
{
    QImageCanvas canvas(size.width(), size.height());
    canvas.setBandThreads(threads, 0);
    canvas.setGlyphMasks(masks);
    canvas.SetDrawWidth(penWidth);
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, model, state};
    SetMap(scene, window[0], window[1], window[2], window[3]);
    return Drawn{canvas.image(),
                 canvas.ForeColor(),
                 canvas.FillColor(),
                 canvas.DrawStyle(),
                 canvas.FillStyle(),
                 canvas.DrawWidth(),
                 canvas.FontName(),
                 canvas.FontSize(),
                 canvas.CurrentX(),
                 canvas.CurrentY(),
                 state};
}

// The first row where two pictures differ, or -1.
int FirstDifferentRow(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return y;
    return -1;
}

} // namespace

class TestBands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void bandsDrawWhatOneThreadDraws_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 64; ++seed)
            QTest::addRow("scene %u", seed) << seed;
    }

    void bandsDrawWhatOneThreadDraws()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        const int side = 200 + int(rng.bounded(3000));
        // Small circles leave the labels alone on their rows; large ones cover everything.
        static const int radii[] = {1, 3, 12, 40};
        const GraphModel model =
            RandomDrawing(rng, 300 + int(rng.bounded(700)), 300 + int(rng.bounded(900)), side,
                          radii[rng.bounded(4)]);
        const QSize size(120 + int(rng.bounded(600)), 80 + int(rng.bounded(500)));
        // From far out (labels of one point) to close in (the largest labels, large circles
        // and long lines), and the whole drawing.
        const float span = rng.bounded(4) == 0
                               ? float(side)
                               : float(size.width()) / float(0.05 * std::pow(2.0, rng.bounded(10)));
        const float x0 = float(rng.bounded(side)) - span / 2,
                    y0 = float(rng.bounded(side)) - span / 2;
        const float window[4] = {x0, y0, x0 + span, y0 + span};
        const int penWidth = rng.bounded(4) == 0 ? 3 : 1;
        const bool masks = rng.bounded(5) != 0;

        const Drawn one = Redraw(model, size, window, 1, penWidth, masks);
        for (int threads : {3, 8}) {
            const Drawn many = Redraw(model, size, window, threads, penWidth, masks);
            QCOMPARE(FirstDifferentRow(one.image, many.image), -1);
            QCOMPARE(many.fore, one.fore);
            QCOMPARE(many.fill, one.fill);
            QCOMPARE(many.style, one.style);
            QCOMPARE(many.fillStyle, one.fillStyle);
            QCOMPARE(many.width, one.width);
            QCOMPARE(many.font, one.font);
            QCOMPARE(many.points, one.points);
            QCOMPARE(many.x, one.x);
            QCOMPARE(many.y, one.y);
            // The view subsets collected on the band threads are those of the one-thread loops.
            QCOMPARE(many.state.gNViewCount, one.state.gNViewCount);
            QCOMPARE(many.state.gLViewCount, one.state.gLViewCount);
            for (int i = 1; i <= one.state.gNViewCount; ++i)
                QVERIFY(many.state.gNViewArray[size_t(i)] == one.state.gNViewArray[size_t(i)]);
            for (int i = 1; i <= one.state.gLViewCount; ++i)
                QVERIFY(many.state.gLViewArray[size_t(i)] == one.state.gLViewArray[size_t(i)]);
        }
    }
};

QTEST_MAIN(TestBands)
#include "test_bands.moc"
