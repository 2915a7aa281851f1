#include "render/Scene.h"

#include "render/BandedRedraw.h"
#include "render/Labels.h"

#include <algorithm>

namespace
{

// View subsets keep their old entries past the count; only the count makes them invalid.
template <typename Record> void Keep(std::vector<Record>& subset, int n, const Record& entry)
{
    if (int(subset.size()) <= n)
        subset.resize(size_t(n) + 1);
    subset[size_t(n)] = entry;
}

// End points as the in-view test and the line drawing keep them: single precision.
bool FloatEndPoints(const GraphModel& model, int16_t f, int16_t s, float& x1, float& y1, float& x2,
                    float& y2)
{
    double a, b, c, d;
    if (!GetLineEndPoints(model, f, s, a, b, c, d))
        return false;
    x1 = float(a);
    y1 = float(b);
    x2 = float(c);
    y2 = float(d);
    return true;
}

} // namespace

bool NodeTouchesView(const ViewState& v, const NodeRecord& node)
{
    const double x = node.X, y = node.Y, r = node.Radius;
    return x - r <= v.mViewXmax && x + r >= v.mViewXmin && y + r >= v.mViewYmin &&
           y - r <= v.mViewYmax;
}

bool LineTouchesView(const GraphModel& model, const ViewState& v, const LineRecord& line)
{
    float x1, y1, x2, y2;
    // A line that names no node cannot be placed; it is left out, the rest is drawn.
    if (!FloatEndPoints(model, line.Fnode, line.Snode, x1, y1, x2, y2))
        return false;
    const auto [xa, xb] = std::minmax(x1, x2);
    const auto [ya, yb] = std::minmax(y1, y2);
    return xa <= v.mViewXmax && xb >= v.mViewXmin && yb >= v.mViewYmin && ya <= v.mViewYmax;
}

int16_t GetNodeNumInView(Scene& scene)
{
    int n = 0;
    for (int i = 1; i <= scene.model.gNCount; ++i) {
        const NodeRecord& node = scene.model.gNArray[size_t(i)];
        if (NodeTouchesView(scene.view, node))
            Keep(scene.state.gNViewArray, ++n, node);
    }
    return int16_t(n);
}

int16_t GetLineNumInView(Scene& scene)
{
    int n = 0;
    for (int i = 1; i <= scene.model.gLCount; ++i) {
        const LineRecord& line = scene.model.gLArray[size_t(i)];
        if (LineTouchesView(scene.model, scene.view, line))
            Keep(scene.state.gLViewArray, ++n, line);
    }
    return int16_t(n);
}

bool DrawNodeEntry(Scene& scene, int16_t i)
{
    Canvas& canvas = scene.canvas;
    const NodeRecord& node = scene.state.gNViewArray[size_t(i)];
    if (node.isDeleted())
        return false;
    canvas.SetForeColor(Rgb(node.Color));
    canvas.SetDrawStyle(node.DrawStyle);
    canvas.SetFillColor(Rgb(node.FillColor));
    canvas.SetFillStyle(node.FillStyle);
    int64_t xx, yy;
    xyW2S(scene.view, node.X, node.Y, xx, yy);
    canvas.Circle(double(xx), double(yy), double(float(node.Radius * scene.view.mScale)));
    canvas.SetFillStyle(1);
    mDrawNodeLabel(scene, i);
    return true;
}

bool IsDrawnLine(const Scene& scene, const LineRecord& line)
{
    return !line.isDeleted() && scene.model.isNodePosition(line.Fnode) &&
           scene.model.isNodePosition(line.Snode);
}

bool DrawLineEntry(Scene& scene, int16_t i)
{
    const LineRecord& line = scene.state.gLViewArray[size_t(i)];
    if (!IsDrawnLine(scene, line))
        return false;
    // The line itself is drawn in mPenColor; its own colour is the colour of its label.
    scene.canvas.SetForeColor(Rgb(line.Color));
    int16_t f = line.Fnode, s = line.Snode;
    mDrawLine(scene, f, s, 0);
    mDrawLineLabel(scene, i);
    return true;
}

void DrawAllNodes(Scene& scene)
{
    for (int i = 1; i <= scene.state.gNViewCount; ++i)
        DrawNodeEntry(scene, int16_t(i));
}

void DrawAllLines(Scene& scene)
{
    for (int i = 1; i <= scene.state.gLViewCount; ++i)
        DrawLineEntry(scene, int16_t(i));
}

void mDrawLine(Scene& scene, int16_t f, int16_t s, int16_t)
{
    float x1, y1, x2, y2;
    if (!FloatEndPoints(scene.model, f, s, x1, y1, x2, y2))
        return;
    int64_t xx1, yy1, xx2, yy2;
    xyW2S(scene.view, x1, y1, xx1, yy1);
    xyW2S(scene.view, x2, y2, xx2, yy2);
    Canvas& canvas = scene.canvas;
    canvas.SetDrawStyle(0);
    canvas.Line(xx1, yy1, xx2, yy2, scene.state.mPenColor);
    // The red dot marks the to-end, where the line meets the to-node's circle.
    canvas.SetDrawWidth(4);
    canvas.Dot(xx2, yy2, kRed);
    canvas.SetDrawWidth(1);
}

void SetMap(Scene& scene, float x1, float y1, float x2, float y2)
{
    // Fit on a copy: a window or canvas without a valid scale leaves view and picture alone.
    ViewState next = scene.view;
    next.mViewXmin = x1;
    next.mViewYmin = y1;
    next.mViewXmax = x2;
    next.mViewYmax = y2;
    if (!adjust(next, next.mScale, scene.canvas.Width(), scene.canvas.Height()))
        return;
    scene.view = next;
    // Collecting draws nothing and drawing collects nothing, so both subsets can be collected
    // first: the picture and the state left behind are those of collect, draw, collect, draw.
    if (!CollectInBands(scene)) {
        scene.state.gNViewCount = GetNodeNumInView(scene);
        scene.state.gLViewCount = GetLineNumInView(scene);
    }
    if (DrawInBands(scene))
        return;
    scene.canvas.Clear();
    DrawAllNodes(scene);
    DrawAllLines(scene);
}

void setPara(Scene& scene, const DrawingRange& range)
{
    SetMap(scene, range.gXmin, range.gYmin, range.gXmax, range.gYmax);
}

void RedrawView(Scene& scene)
{
    SetMap(scene, scene.view.mViewXmin, scene.view.mViewYmin, scene.view.mViewXmax,
           scene.view.mViewYmax);
}

CanvasAttributes CurrentCanvasAttributes(const Canvas& canvas)
{
    return CanvasAttributes{int32_t(canvas.ForeColor()), canvas.DrawStyle(),
                            int32_t(canvas.FillColor()), canvas.FillStyle()};
}
