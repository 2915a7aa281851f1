// A full redraw of the largest drawing (every node and line labelled) on a 1920 x 1080 canvas
// with the whole drawing in view, beside its floor: the same circles, segments and end dots
// drawn straight with QPainter into the same image, without labels.
#include "LargeDrawing.h"

#include "model/DrawingFile.h"
#include "render/Fonts.h"
#include "render/QImageCanvas.h"
#include "render/Scene.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const GraphModel& Drawing()
{
    static const GraphModel model = MakeLargeDrawing();
    return model;
}

// Zoomed to all: the node extent, fitted to the canvas.
void ShowAll(Scene& scene)
{
    float xmin, ymin, xmax, ymax;
    GetNodeExtent(scene.model, xmin, ymin, xmax, ymax);
    SetMap(scene, xmin, ymin, xmax, ymax);
}

void BM_FullRedrawWithLabels(benchmark::State& st)
{
    QImageCanvas canvas(kWidth, kHeight);
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, Drawing(), state};
    ShowAll(scene);
    for (auto _ : st) {
        RedrawView(scene);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    st.counters["nodes"] = state.gNViewCount;
    st.counters["lines"] = state.gLViewCount;
    st.counters["scale"] = view.mScale;
}

// The first redraw on a new canvas: every font, glyph mask and layout is made on the way.
void BM_FirstRedrawWithLabels(benchmark::State& st)
{
    ViewState view;
    SceneState state;
    {
        QImageCanvas fit(kWidth, kHeight);
        Scene scene{fit, view, Drawing(), state};
        ShowAll(scene);
    }
    for (auto _ : st) {
        QImageCanvas canvas(kWidth, kHeight);
        Scene scene{canvas, view, Drawing(), state};
        RedrawView(scene);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

// The same redraw with every label emptied: what the scene costs without any text.
void BM_FullRedrawNoLabels(benchmark::State& st)
{
    GraphModel bare = Drawing();
    for (NodeRecord& n : bare.gNArray)
        n.Label.clear();
    for (LineRecord& l : bare.gLArray)
        l.Label.clear();
    QImageCanvas canvas(kWidth, kHeight);
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, bare, state};
    ShowAll(scene);
    for (auto _ : st) {
        RedrawView(scene);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}

void BM_FloorQPainterNoLabels(benchmark::State& st)
{
    // The view and every pixel position are worked out once, outside the timing.
    QImageCanvas fit(kWidth, kHeight);
    ViewState view;
    SceneState state;
    Scene scene{fit, view, Drawing(), state};
    ShowAll(scene);
    const GraphModel& m = Drawing();
    struct Disc { QPointF c; double r; };
    std::vector<Disc> discs;
    for (int i = 1; i <= m.gNCount; ++i) {
        int64_t x, y;
        xyW2S(view, m.gNArray[size_t(i)].X, m.gNArray[size_t(i)].Y, x, y);
        discs.push_back({QPointF(double(x), double(y)), float(m.gNArray[size_t(i)].Radius * view.mScale)});
    }
    std::vector<QLine> segments;
    for (int i = 1; i <= m.gLCount; ++i) {
        double x1, y1, x2, y2;
        GetLineEndPoints(m, m.gLArray[size_t(i)].Fnode, m.gLArray[size_t(i)].Snode, x1, y1, x2, y2);
        int64_t a, b, c, d;
        xyW2S(view, float(x1), float(y1), a, b);
        xyW2S(view, float(x2), float(y2), c, d);
        segments.emplace_back(int(a), int(b), int(c), int(d));
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : st) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        for (const Disc& d : discs)
            p.drawEllipse(d.c, d.r, d.r);
        for (const QLine& s : segments) {
            p.drawLine(s);
            p.fillRect(QRect(s.x2() - 2, s.y2() - 2, 4, 4), Qt::red);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_FloorQPainterNoLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawNoLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawWithLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRedrawWithLabels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
