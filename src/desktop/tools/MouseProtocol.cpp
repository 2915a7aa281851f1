/*
 * Turns event pixels into integers, world points and node numbers, and keeps the progress of
 * multi-click tools in ws.tool. Rubber shapes are moved in XOR mode, where repeating a stroke
 * removes it, so the stored free end must match what was last drawn. Each move then restores copy
 * pen. IsSecondClick opens a two-click operation, and CancelPendingTool resets its step and
 * numbers without painting.
 */
#include "tools/MouseProtocol.h"

#include "model/NumberText.h"
#include "workspace/Workspace.h"

#include <cmath>
#include <limits>

namespace
{

template <typename T> T RoundSaturated(float v)
{
    // Limits are compared in double before the cast, since casting an out-of-range value is
    // undefined. For int16_t, 2.5 gives 2, 3.5 gives 4 and 40000 gives 32767. NaN would fail both
    // comparisons, so it is caught first.
    const double r = RoundHalfEven(double(v));
    if (std::isnan(r))
        return 0;
    if (r <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(r);
}

} // namespace

int32_t RoundToLong(float v) { return RoundSaturated<int32_t>(v); }
int16_t RoundToInteger(float v) { return RoundSaturated<int16_t>(v); }

void EventToWorld(const Workspace& ws, float x, float y, float& wx, float& wy)
{
    xyS2W(ws.view, x, y, wx, wy);
}

std::optional<NodePoint> NodePointOf(float wx, float wy)
{
    const double rx = RoundHalfEven(double(wx));
    const double ry = RoundHalfEven(double(wy));
    // Tested after rounding and refused rather than saturated: 32767.4 passes as 32767, but
    // 32767.5 rounds to 32768 and fails.
    const auto fits = [](double v) { return std::isfinite(v) && v >= -32768.0 && v <= 32767.0; };
    if (!fits(rx) || !fits(ry))
        return std::nullopt;
    return NodePoint{int16_t(rx), int16_t(ry)};
}

std::optional<NodePoint> ClickedNodePoint(Workspace& ws, float x, float y)
{
    float wx, wy;
    EventToWorld(ws, x, y, wx, wy);
    const auto p = NodePointOf(wx, wy);
    if (!p)
        ws.shell.setStatusText(kResultsPanel, kOutOfRangeText);
    return p;
}

PickContext PickContextOf(const Workspace& ws)
{
    return PickContext{ws.model, ws.view, ws.canvas.Width(), ws.canvas.Height()};
}

void FullRedraw(Workspace& ws)
{
    Scene scene = ws.sceneRefs();
    RedrawView(scene);
}

void StartRubber(Workspace& ws, int32_t x, int32_t y)
{
    ToolState& t = ws.tool;
    // Equal ends give the first erasing stroke of MoveRubberSegment a segment without length.
    t.mAnchorX = t.mRubberX = x;
    t.mAnchorY = t.mRubberY = y;
}

void PaintRubberAway(Workspace& ws)
{
    const ToolState& t = ws.tool;
    ws.canvas.SetDrawStyle(0);
    ws.canvas.Line(t.mAnchorX, t.mAnchorY, t.mRubberX, t.mRubberY, ws.scene.mXorColor);
}

void CancelTwoClickTool(Workspace& ws)
{
    ws.tool.mStep = 0;
    ws.tool.mFromNode = 0;
    PaintRubberAway(ws);
}

void MoveRubberSegment(Workspace& ws, float x, float y)
{
    ToolState& t = ws.tool;
    Canvas& c = ws.canvas;
    const int32_t rx = RoundToLong(x), ry = RoundToLong(y);
    c.SetMode(DrawMode::XorPen);
    c.SetDrawStyle(0);
    // Erases the old segment, and the next call draws the new one. The stored end changes only
    // afterwards, because this stroke needs the old value.
    c.Line(t.mAnchorX, t.mAnchorY, t.mRubberX, t.mRubberY, ws.scene.mXorColor);
    c.Line(t.mAnchorX, t.mAnchorY, rx, ry, ws.scene.mXorColor);
    t.mRubberX = rx;
    t.mRubberY = ry;
    c.SetMode(DrawMode::CopyPen);
}

void ZoomWindowPress(Workspace& ws, float x, float y)
{
    ToolState& t = ws.tool;
    t.mStep = int16_t(t.mStep + 1);
    // A third press wraps back to 1 and starts a new rectangle. The second press leaves the stored
    // corners alone.
    if (t.mStep == 3)
        t.mStep = 1;
    if (t.mStep == 1) {
        t.mPressX = t.mWinX = RoundToLong(x);
        t.mPressY = t.mWinY = RoundToLong(y);
    }
}

void MoveRubberRectangle(Workspace& ws, float x, float y)
{
    ToolState& t = ws.tool;
    Canvas& c = ws.canvas;
    const int32_t rx = RoundToLong(x), ry = RoundToLong(y);
    c.SetMode(DrawMode::XorPen);
    // Both boxes must use the same colour, or the next move's erasing stroke would not cancel this
    // one.
    c.Box(t.mPressX, t.mPressY, t.mWinX, t.mWinY, c.BackColor());
    c.Box(t.mPressX, t.mPressY, rx, ry, c.BackColor());
    t.mWinX = rx;
    t.mWinY = ry;
    c.SetMode(DrawMode::CopyPen);
}

int16_t NodeUnder(const Workspace& ws, float x, float y)
{
    float wx, wy;
    EventToWorld(ws, x, y, wx, wy);
    int16_t n = 0;
    // A miss returns 0 whatever the search left in n, and callers take 0 as no node.
    return mSeekANode(ws.model, wx, wy, n) ? n : int16_t(0);
}

bool IsLiveNode(const Workspace& ws, int n)
{
    return ws.model.isNodePosition(n) && !ws.model.gNArray[n].isDeleted();
}

void CancelPendingTool(Workspace& ws)
{
    ToolState& t = ws.tool;
    t.mStep = 0;
    t.mFromNode = t.mToNode = 0;
    t.mPickedLine = t.mPickedEnd = t.mFixedNode = 0;
}

bool IsSecondClick(Workspace& ws, float x, float y)
{
    if (ws.tool.mStep == 0) {
        const int16_t n = NodeUnder(ws, x, y);
        if (n == 0)
            return false;
        ws.tool.mFromNode = n;
        ws.tool.mStep = 1;
        StartRubber(ws, RoundToLong(x), RoundToLong(y));
        return false;
    }
    // The node may have been deleted since the first click, and callers go on to use mFromNode as
    // a table index.
    if (IsLiveNode(ws, ws.tool.mFromNode))
        return true;
    CancelPendingTool(ws);
    return false;
}
