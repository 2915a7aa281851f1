// Redraws on a 1920 x 1080 canvas, each beside a floor measured in the same run:
// - the full redraw of the largest drawing (every node and line labelled, the whole drawing in
//   view) on 1, 2, 4 and all threads, beside the one-thread redraw and the bare QPainter floor
//   (the same circles, segments and end dots drawn straight into the same image, no labels);
// - a drawing of 100 nodes, on all threads beside one thread: small drawings must not pay for
//   the bands;
// - opening the largest drawing to its first picture on a new canvas (fonts, glyph masks and
//   band threads all made on the way), beside parsing it plus one redraw on a warm canvas.
#include "BenchSupport.h"
#include "LargeDrawing.h"

#include "model/DrawingFile.h"
#include "render/BandPainters.h"
#include "render/BandedRedraw.h"
#include "render/Fonts.h"
#include "render/QImageCanvas.h"
#include "render/Scene.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

const GraphModel& Drawing()
{
    static const GraphModel model = MakeLargeDrawing();
    return model;
}

const GraphModel& SmallDrawing()
{
    static const GraphModel model = MakeLargeDrawing(100, 150, 7);
    return model;
}

// The largest drawing as a file, written once.
const QString& DrawingPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("large.xy"));
        DrawingRange range;
        if (!WriteDrawingFile(p, Drawing(), range))
            std::abort();
        return p;
    }();
    return path;
}

int AllThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }

// Fastest iteration of each figure in seconds, for the ratios printed at the end: the minimum is
// the figure least disturbed by other work on the machine.
std::map<std::string, double>& Seconds()
{
    static std::map<std::string, double> s;
    return s;
}

template <typename Body> void Timed(benchmark::State& st, const std::string& name, Body body)
{
    const double fastest = FastestIteration(st, body);
    double& best = Seconds()[name];
    best = best == 0 ? fastest : std::min(best, fastest);
}

// Zoomed to all: the node extent, fitted to the canvas.
void ShowAll(Scene& scene)
{
    float xmin, ymin, xmax, ymax;
    GetNodeExtent(scene.model, xmin, ymin, xmax, ymax);
    SetMap(scene, xmin, ymin, xmax, ymax);
}

void Redraws(benchmark::State& st, const GraphModel& model, const std::string& name)
{
    const int threads = st.range(0) == 0 ? AllThreads() : int(st.range(0));
    QImageCanvas canvas(kWidth, kHeight);
    canvas.setBandThreads(threads);
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, model, state};
    ShowAll(scene);
    Timed(st, name + " " + std::to_string(threads), [&] {
        RedrawView(scene);
        benchmark::DoNotOptimize(canvas.image().constBits());
    });
    st.counters["threads"] = threads;
    st.counters["nodes"] = state.gNViewCount;
    st.counters["lines"] = state.gLViewCount;
}

void BM_FullRedrawWithLabels(benchmark::State& st) { Redraws(st, Drawing(), "labels"); }

void BM_SmallRedraw(benchmark::State& st) { Redraws(st, SmallDrawing(), "small"); }

// The same redraw with every label emptied: what the scene costs without any text.
void BM_FullRedrawNoLabels(benchmark::State& st)
{
    static const GraphModel bare = [] {
        GraphModel m = Drawing();
        for (NodeRecord& n : m.gNArray)
            n.Label.clear();
        for (LineRecord& l : m.gLArray)
            l.Label.clear();
        return m;
    }();
    Redraws(st, bare, "no labels");
}

// The first redraw on a new canvas: every font, glyph mask, layout and band thread is made on
// the way.
void BM_FirstRedrawWithLabels(benchmark::State& st)
{
    ViewState view;
    SceneState state;
    {
        QImageCanvas fit(kWidth, kHeight);
        Scene scene{fit, view, Drawing(), state};
        ShowAll(scene);
    }
    Timed(st, "first redraw", [&] {
        QImageCanvas canvas(kWidth, kHeight);
        Scene scene{canvas, view, Drawing(), state};
        RedrawView(scene);
        benchmark::DoNotOptimize(canvas.image().constBits());
    });
}

// Open as the program does it: its window made the canvas and started the band threads when
// it opened (untimed: the user has yet to pick the file); the drawing is read into fresh
// tables and its range shown on the canvas, which has drawn nothing yet.
void BM_OpenToFirstPaint(benchmark::State& st)
{
    double fastest = 1e300;
    for (auto _ : st) {
        st.PauseTiming();
        auto canvas = std::make_unique<QImageCanvas>(kWidth, kHeight);
        PrepareBands(*canvas);
        canvas->bands().run(kWidth, kHeight, 0, [](QImageCanvas&, int) {});
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        GraphModel model;
        DrawingRange range;
        if (!OpenDrawing(DrawingPath(), model, range))
            std::abort();
        ViewState view;
        SceneState state;
        Scene scene{*canvas, view, model, state};
        setPara(scene, range);
        benchmark::DoNotOptimize(canvas->image().constBits());
        fastest = std::min(
            fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        st.PauseTiming();
        canvas.reset();
        st.ResumeTiming();
    }
    double& best = Seconds()["open to first paint"];
    best = best == 0 ? fastest : std::min(best, fastest);
}

// Its floor: the parse alone plus one redraw of the same drawing on a canvas already warm.
void BM_ParsePlusRedraw(benchmark::State& st)
{
    QImageCanvas canvas(kWidth, kHeight);
    ViewState view;
    SceneState state;
    GraphModel warm;
    DrawingRange range;
    OpenDrawing(DrawingPath(), warm, range);
    {
        Scene scene{canvas, view, warm, state};
        setPara(scene, range);
    }
    Timed(st, "parse + redraw", [&] {
        GraphModel model;
        if (!OpenDrawing(DrawingPath(), model, range))
            std::abort();
        Scene scene{canvas, view, model, state};
        setPara(scene, range);
        benchmark::DoNotOptimize(canvas.image().constBits());
    });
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
    struct Disc {
        QPointF c;
        double r;
    };
    std::vector<Disc> discs;
    for (int i = 1; i <= m.gNCount; ++i) {
        int64_t x, y;
        xyW2S(view, m.gNArray[size_t(i)].X, m.gNArray[size_t(i)].Y, x, y);
        discs.push_back(
            {QPointF(double(x), double(y)), float(m.gNArray[size_t(i)].Radius * view.mScale)});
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
    Timed(st, "qpainter floor", [&] {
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
    });
}

void ThreadArgs(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);
}

void PrintRatio(const std::string& what, const std::string& floor, const char* goal)
{
    const auto& s = Seconds();
    if (!s.count(what) || !s.count(floor))
        return;
    std::printf("%-22s %8.2f ms   %-22s %8.2f ms   %6.2fx  (%s)\n", what.c_str(), s.at(what) * 1e3,
                floor.c_str(), s.at(floor) * 1e3, s.at(what) / s.at(floor), goal);
}

} // namespace

BENCHMARK(BM_FloorQPainterNoLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawNoLabels)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawWithLabels)->Apply(ThreadArgs);
BENCHMARK(BM_FirstRedrawWithLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallRedraw)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePlusRedraw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string all = std::to_string(AllThreads());
    std::printf("\nfastest of each, beside its floor (%s hardware threads):\n", all.c_str());
    for (const char* t : {"2", "4"})
        PrintRatio(std::string("labels ") + t, "labels 1", "speed-up is floor / figure");
    PrintRatio("labels " + all, "labels 1", "goal: at most 0.25x on 8 or more cores");
    PrintRatio("labels 1", "qpainter floor", "one thread beside bare QPainter, no labels");
    PrintRatio("small " + all, "small 1", "goal: at most 1x");
    PrintRatio("open to first paint", "parse + redraw", "goal: at most 1.5x");
    PrintRatio("first redraw", "labels " + all, "a new canvas and new threads, no warm-up");
    return 0;
}
