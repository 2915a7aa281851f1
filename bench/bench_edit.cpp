// One click's work on a drawing of 32767 nodes and lines: finding the node and the line under
// the mouse, the overlap test and placing a node. Each beside a floor: one plain pass over the
// same table entries, the least any search of the whole table can cost.
#include "LargeDrawing.h"

#include "render/QImageCanvas.h"
#include "tools/ToolCommands.h"
#include "view/Picking.h"
#include "workspace/Prompts.h"
#include "workspace/Shell.h"
#include "workspace/Workspace.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{

const GraphModel& Drawing()
{
    static const GraphModel model = MakeLargeDrawing();
    return model;
}

// World points over the drawing's grid (x and y from -30000 to about -24570).
std::vector<std::pair<float, float>> WorldPoints()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-30010.f, -24560.f);
    std::vector<std::pair<float, float>> pts(1024);
    for (auto& p : pts)
        p = {d(rng), d(rng)};
    return pts;
}

std::vector<std::pair<int32_t, int32_t>> PixelPoints(int w, int h)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> dx(0, w - 1), dy(0, h - 1);
    std::vector<std::pair<int32_t, int32_t>> pts(1024);
    for (auto& p : pts)
        p = {dx(rng), dy(rng)};
    return pts;
}

// The whole drawing on a 1280 x 1000 canvas (nodes about 5 pixels apart), or a 1280 x 1000
// window at scale 1 in its middle.
ViewState WholeView() { return {-30010.f, -24560.f, -30600.f, -24560.f, 1280.0 / 5450.0}; }
ViewState CloseView() { return {-28000.f, -26720.f, -28000.f, -27000.f, 1.0}; }

void BM_Floor_WalkNodes(benchmark::State& state)
{
    const GraphModel& m = Drawing();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 1; i <= m.gNCount; ++i)
            sum += m.gNArray[i].X + m.gNArray[i].Y + m.gNArray[i].Deleted;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Floor_WalkNodes)->Unit(benchmark::kMicrosecond);

void BM_SeekANode(benchmark::State& state)
{
    const GraphModel& m = Drawing();
    const auto pts = WorldPoints();
    size_t k = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& p = pts[k++ % pts.size()];
        int16_t n = 0;
        hits += mSeekANode(m, p.first, p.second, n);
        benchmark::DoNotOptimize(n);
    }
    state.counters["hit%"] = benchmark::Counter(100.0 * hits / double(state.iterations()));
}
BENCHMARK(BM_SeekANode)->Unit(benchmark::kMicrosecond);

void BM_IsNodeOverlap(benchmark::State& state)
{
    const GraphModel& m = Drawing();
    for (auto _ : state) // a free point: the whole table is walked
        benchmark::DoNotOptimize(IsNodeOverlap(m, -29000, -23000));
}
BENCHMARK(BM_IsNodeOverlap)->Unit(benchmark::kMicrosecond);

void BM_Floor_WalkLines(benchmark::State& state)
{
    const GraphModel& m = Drawing();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 1; i <= m.gLCount; ++i) {
            const LineRecord& l = m.gLArray[i];
            sum += l.Deleted + m.gNArray[l.Fnode].X + m.gNArray[l.Snode].Y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Floor_WalkLines)->Unit(benchmark::kMicrosecond);

void PickLine(benchmark::State& state, const ViewState& view)
{
    const GraphModel& m = Drawing();
    const PickContext ctx{m, view, 1280, 1000};
    const auto pts = PixelPoints(1280, 1000);
    size_t k = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& p = pts[k++ % pts.size()];
        int16_t n = 0;
        hits += mPickALine(ctx, p.first, p.second, n);
        benchmark::DoNotOptimize(n);
    }
    state.counters["hit%"] = benchmark::Counter(100.0 * hits / double(state.iterations()));
}
void BM_PickALine_WholeDrawing(benchmark::State& state) { PickLine(state, WholeView()); }
void BM_PickALine_Scale1(benchmark::State& state) { PickLine(state, CloseView()); }
BENCHMARK(BM_PickALine_WholeDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickALine_Scale1)->Unit(benchmark::kMicrosecond);

// The pick rule applied to every line without the quick band test: what the band test saves.
void BM_PickALine_PlainRule(benchmark::State& state)
{
    const GraphModel& m = Drawing();
    const PickContext ctx{m, CloseView(), 1280, 1000};
    const auto pts = PixelPoints(1280, 1000);
    size_t k = 0;
    for (auto _ : state) {
        const auto& p = pts[k++ % pts.size()];
        int16_t found = 0;
        for (int i = 1; i <= m.gLCount && !found; ++i)
            if (!m.gLArray[i].isDeleted() &&
                mDistanceToLine(ctx, p.first, p.second, m.gLArray[i].Fnode, m.gLArray[i].Snode) < 5)
                found = int16_t(i);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PickALine_PlainRule)->Unit(benchmark::kMicrosecond);

class SilentPrompts : public Prompts
{
public:
    int messages = 0;
    void showMessage(const QString&, MessageIcon, const QString&) override { ++messages; }
    bool askYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> askNodeLabel(const QString&) override { return std::nullopt; }
    std::optional<QString> askLineLabel(const QString&) override { return std::nullopt; }
    QString askOpenFile(const QString&, const QString&) override { return {}; }
    QString askSaveFile(const QString&, const QString&) override { return {}; }
    bool runNewDialog(const QStringList&, const NewDialogOk&) override { return false; }
    bool runShortPathDialog(const ShortPathOk&) override { return false; }
    void runLongWork(const QString&, const QString&, qint64, const LongWork& work) override
    {
        work([](qint64) { return true; });
    }
};

class SilentShell : public Shell
{
public:
    void setCaption(const QString&) override {}
    void setStatusText(StatusPanel, const QString&) override {}
    void setMenuEnabled(MenuItem, bool) override {}
};

// A press in the draw-node mode at a free point: conversion, overlap test over all 32766
// entries, the preview circle on a 1280 x 1000 canvas and the append. The node is taken off
// again after each press so that every press sees the same table.
void BM_PlaceNode(benchmark::State& state)
{
    QImageCanvas canvas(1280, 1000);
    SilentPrompts prompts;
    SilentShell shell;
    Workspace ws(canvas, prompts, shell, QString());
    ws.model = MakeLargeDrawing(kMaxEntries - 1, kMaxEntries);
    ws.view = {-29640.f, -28360.f, -24000.f, -23000.f, 1.0};
    ChooseTool(ws, kToolNode);
    for (auto _ : state) {
        CanvasMouseDown(ws, 1, 640, 500); // world (-29000, -23500)
        ws.model.gNArray.pop_back();
        --ws.model.gNCount;
        --ws.model.gNMaxNum;
    }
    if (prompts.messages != 0)
        state.SkipWithError("the press was refused");
}
BENCHMARK(BM_PlaceNode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
