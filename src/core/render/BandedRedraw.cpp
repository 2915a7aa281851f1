// A redraw in horizontal bands. Every band painter draws on a canvas of the picture's full size,
// so each figure is rasterised exactly as on the one canvas (no clip moves a line's start or a
// dash), and only the band's own rows are copied into the picture. A band draws, in the order
// of the view subsets, every entry whose rows meet it: the pixels of a row are then set by the
// same figures in the same order as in a redraw on one thread.
#include "render/BandedRedraw.h"

#include "model/NumberText.h"
#include "render/BandPainters.h"
#include "render/Labels.h"
#include "render/QImageCanvas.h"
#include "render/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

constexpr int kBandsPerThread = 3;
constexpr int kEntriesPerMeasure = 2048;

// Rows top to bottom - 1 of the picture; empty when top >= bottom.
struct Rows {
    int top = 0;
    int bottom = 0;
    bool meets(int t, int b) const { return top < b && bottom > t; }
};

struct Extent {
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;
    void add(double t, double b)
    {
        top = std::min(top, t);
        bottom = std::max(bottom, b);
    }
    Rows rows(int height) const
    {
        if (!(top <= bottom))
            return {};
        const double t = std::clamp(std::floor(top), 0.0, double(height));
        const double b = std::clamp(std::floor(bottom) + 1, 0.0, double(height));
        return Rows{int(t), int(b)};
    }
};

// Glyphs may reach past the measured text box (bearings, accents, fallback faces): a text
// height and two pixels all round covers them.
void AddTextBox(Extent& e, double y, double w, double h, double angleDegrees)
{
    const double m = h + 2;
    const double a = angleDegrees * M_PI / 180;
    const double c = std::cos(a), s = std::sin(a);
    // The painter turns by -angle: a point (u, v) of the text's own frame lands at
    // y + v cos(a) - u sin(a) on the picture.
    for (double u : {-m, w + m}) {
        for (double v : {-m, h + m}) {
            const double py = y + v * c - u * s;
            e.add(py - 1, py + 1);
        }
    }
}

Rows NodeRows(Scene& scene, const NodeRecord& node, int penWidth, int height)
{
    Extent e;
    if (node.isDeleted())
        return {};
    int64_t xx, yy;
    xyW2S(scene.view, node.X, node.Y, xx, yy);
    const double reach = double(float(node.Radius * scene.view.mScale)) + penWidth + 2;
    e.add(double(yy) - reach, double(yy) + reach);
    NodeLabelText label;
    if (PlaceNodeLabel(scene, node, label)) {
        const double m = label.height + 2;
        e.add(label.y - m, label.y + label.height + m);
    }
    return e.rows(height);
}

Rows LineRows(const Scene& scene, const LineRecord& line, int penWidth, int height)
{
    Extent e;
    if (!IsDrawnLine(scene, line))
        return {};
    double x1, y1, x2, y2;
    GetLineEndPoints(scene.model, line.Fnode, line.Snode, x1, y1, x2, y2);
    int64_t xx1, yy1, xx2, yy2;
    xyW2S(scene.view, float(x1), float(y1), xx1, yy1);
    xyW2S(scene.view, float(x2), float(y2), xx2, yy2);
    const double reach = std::max(penWidth, 4) + 2;
    e.add(double(std::min(yy1, yy2)) - reach, double(std::max(yy1, yy2)) + reach);
    LineLabelText label;
    if (PlaceLineLabel(scene, line, label))
        AddTextBox(e, double(label.place.y), label.width, label.height, label.place.angle);
    return e.rows(height);
}

// Cuts the picture into bands holding about the same number of entries, by the rows where
// the entries start.
std::vector<Rows> CutBands(const std::vector<Rows>& nodes, const std::vector<Rows>& lines,
                           int height, int bands)
{
    std::vector<int> starts(size_t(height) + 1, 0);
    int total = 0;
    for (const auto* list : {&nodes, &lines})
        for (const Rows& r : *list)
            if (r.top < r.bottom) {
                ++starts[size_t(r.top)];
                ++total;
            }
    std::vector<Rows> cut;
    int top = 0, seen = 0;
    for (int y = 0; y < height && int(cut.size()) < bands - 1; ++y) {
        seen += starts[size_t(y)];
        if (seen * bands >= total * (int(cut.size()) + 1) && y + 1 > top) {
            cut.push_back({top, y + 1});
            top = y + 1;
        }
    }
    cut.push_back({top, height});
    return cut;
}

// The state the one-thread loops leave on the canvas: that of the last node and the last
// line drawn, and the text position of the last label printed.
void LeaveStateAsDrawn(Scene& scene)
{
    Canvas& canvas = scene.canvas;
    const SceneState& st = scene.state;
    int lastNode = st.gNViewCount;
    while (lastNode > 0 && st.gNViewArray[size_t(lastNode)].isDeleted())
        --lastNode;
    int lastLine = st.gLViewCount;
    while (lastLine > 0 && !IsDrawnLine(scene, st.gLViewArray[size_t(lastLine)]))
        --lastLine;
    if (lastNode > 0) {
        const NodeRecord& node = st.gNViewArray[size_t(lastNode)];
        canvas.SetForeColor(Rgb(node.Color));
        canvas.SetDrawStyle(node.DrawStyle);
        canvas.SetFillColor(Rgb(node.FillColor));
        canvas.SetFillStyle(1);
        canvas.SetFont(QStringLiteral("宋体"), NodeLabelSize(scene.view.mScale));
    }
    if (lastLine > 0) {
        canvas.SetForeColor(Rgb(st.gLViewArray[size_t(lastLine)].Color));
        canvas.SetDrawStyle(0);
        canvas.SetDrawWidth(1);
    }
    for (int i = lastLine; i > 0; --i) {
        const LineRecord& line = st.gLViewArray[size_t(i)];
        LineLabelText label;
        if (IsDrawnLine(scene, line) && PlaceLineLabel(scene, line, label)) {
            canvas.SetTextPosition(double(label.place.x), double(label.place.y));
            return;
        }
    }
    for (int i = lastNode; i > 0; --i) {
        const NodeRecord& node = st.gNViewArray[size_t(i)];
        NodeLabelText label;
        if (!node.isDeleted() && !TrimSpaces(node.Label).isEmpty() &&
            PlaceNodeLabel(scene, node, label)) {
            canvas.SetTextPosition(label.x, label.y);
            return;
        }
    }
}

// Asks for the two label faces at a few sizes, as labels do.
void WarmLabelFonts(QImageCanvas& canvas, int)
{
    for (int size : {1, 6, 12}) {
        canvas.SetFont(QStringLiteral("宋体"), size);
        canvas.TextWidth(QStringLiteral("N1 节点"));
        canvas.DeviceTextSize(LabelFont(size, 0), QStringLiteral("12"));
    }
}

} // namespace

namespace
{

// The entries of a 1-based table that touch the view, copied in table order into a 1-based
// subset that only ever grows, as the one-thread collection leaves it.
template <typename Record, typename Touches>
int Collect(BandPainters& painters, QImageCanvas& canvas, const std::vector<Record>& table,
            int count, std::vector<Record>& subset, Touches touches)
{
    const int chunks = (count + kEntriesPerMeasure - 1) / kEntriesPerMeasure;
    std::vector<std::vector<int>> found(static_cast<size_t>(chunks));
    const auto range = [&](int chunk, int& first, int& last) {
        first = 1 + chunk * kEntriesPerMeasure;
        last = std::min(first + kEntriesPerMeasure - 1, count);
    };
    painters.run(canvas.Width(), canvas.Height(), chunks, [&](QImageCanvas&, int chunk) {
        int first, last;
        range(chunk, first, last);
        for (int i = first; i <= last; ++i)
            if (touches(table[size_t(i)]))
                found[size_t(chunk)].push_back(i);
    });
    std::vector<int> offset(size_t(chunks) + 1, 0);
    for (int c = 0; c < chunks; ++c)
        offset[size_t(c) + 1] = offset[size_t(c)] + int(found[size_t(c)].size());
    const int n = offset[size_t(chunks)];
    if (int(subset.size()) <= n)
        subset.resize(size_t(n) + 1);
    painters.run(canvas.Width(), canvas.Height(), chunks, [&](QImageCanvas&, int chunk) {
        int at = offset[size_t(chunk)];
        for (int i : found[size_t(chunk)])
            subset[size_t(++at)] = table[size_t(i)];
    });
    return n;
}

} // namespace

bool CollectInBands(Scene& scene)
{
    auto* canvas = dynamic_cast<QImageCanvas*>(&scene.canvas);
    const GraphModel& m = scene.model;
    if (!canvas || canvas->bandThreads() < 2 || m.gNCount + m.gLCount < canvas->bandFewestEntries())
        return false;
    BandPainters& painters = canvas->bands(WarmLabelFonts);
    const ViewState& view = scene.view;
    scene.state.gNViewCount =
        int16_t(Collect(painters, *canvas, m.gNArray, m.gNCount, scene.state.gNViewArray,
                        [&](const NodeRecord& node) { return NodeTouchesView(view, node); }));
    scene.state.gLViewCount =
        int16_t(Collect(painters, *canvas, m.gLArray, m.gLCount, scene.state.gLViewArray,
                        [&](const LineRecord& line) { return LineTouchesView(m, view, line); }));
    return true;
}

void PrepareBands(Canvas& canvas)
{
    auto* c = dynamic_cast<QImageCanvas*>(&canvas);
    if (c && c->bandThreads() > 1)
        c->bands(WarmLabelFonts);
}

bool DrawInBands(Scene& scene)
{
    auto* canvas = dynamic_cast<QImageCanvas*>(&scene.canvas);
    const int nodeCount = scene.state.gNViewCount;
    const int lineCount = scene.state.gLViewCount;
    if (!canvas || canvas->bandThreads() < 2 || nodeCount + lineCount < canvas->bandFewestEntries())
        return false;
    BandPainters& painters = canvas->bands(WarmLabelFonts);
    const int w = canvas->Width();
    const int h = canvas->Height();
    const int penWidth = canvas->DrawWidth();

    // The rows of every entry, measured on the band painters' canvases.
    std::vector<Rows> nodeRows(size_t(nodeCount) + 1);
    std::vector<Rows> lineRows(size_t(lineCount) + 1);
    const int nodeChunks = (nodeCount + kEntriesPerMeasure - 1) / kEntriesPerMeasure;
    const int lineChunks = (lineCount + kEntriesPerMeasure - 1) / kEntriesPerMeasure;
    painters.run(w, h, nodeChunks + lineChunks, [&](QImageCanvas& c, int task) {
        Scene band{c, scene.view, scene.model, scene.state};
        const bool nodes = task < nodeChunks;
        const int first = 1 + (nodes ? task : task - nodeChunks) * kEntriesPerMeasure;
        const int last = std::min(first + kEntriesPerMeasure - 1, nodes ? nodeCount : lineCount);
        for (int i = first; i <= last; ++i) {
            if (nodes)
                nodeRows[size_t(i)] =
                    NodeRows(band, scene.state.gNViewArray[size_t(i)], penWidth, h);
            else
                lineRows[size_t(i)] =
                    LineRows(band, scene.state.gLViewArray[size_t(i)], penWidth, h);
        }
    });

    int firstLine = 1;
    while (firstLine <= lineCount &&
           !IsDrawnLine(scene, scene.state.gLViewArray[size_t(firstLine)]))
        ++firstLine;
    const std::vector<Rows> bands =
        CutBands(nodeRows, lineRows, h, painters.threads() * kBandsPerThread);
    canvas->beginRowCopies();
    painters.run(w, h, int(bands.size()), [&](QImageCanvas& c, int task) {
        const Rows band = bands[size_t(task)];
        if (band.top >= band.bottom)
            return;
        c.copyStateFrom(*canvas);
        c.fillRows(band.top, band.bottom);
        Scene s{c, scene.view, scene.model, scene.state};
        for (int i = 1; i <= nodeCount; ++i)
            if (nodeRows[size_t(i)].meets(band.top, band.bottom))
                DrawNodeEntry(s, int16_t(i));
        bool firstInBand = true;
        for (int i = 1; i <= lineCount; ++i) {
            if (!lineRows[size_t(i)].meets(band.top, band.bottom))
                continue;
            // Every line after the first finds the pen width its predecessor's end dot left.
            if (firstInBand && i != firstLine)
                c.SetDrawWidth(1);
            firstInBand = false;
            DrawLineEntry(s, int16_t(i));
        }
        canvas->copyRows(c, band.top, band.bottom);
    });
    LeaveStateAsDrawn(scene);
    return true;
}
