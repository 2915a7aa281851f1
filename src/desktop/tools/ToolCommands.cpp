/*
 * Routes menu choices and canvas mouse events to the drawing, zoom and pan tools. ChooseTool
 * stores the mode in ws.tool, and the press, move and release handlers read it back to pick the
 * tool, so a gesture's progress lives in ws.tool between events. Pan and window zoom span events:
 * the press records a point that the release reads.
 */
#include "tools/ToolCommands.h"

#include "model/NumberText.h"
#include "tools/LineTools.h"
#include "tools/MouseProtocol.h"
#include "tools/NodeTools.h"
#include "tools/ViewCommands.h"
#include "workspace/Workspace.h"

namespace
{

// Modes whose menu item ends a half-done two-click operation.
bool ResetsStep(ToolMode code)
{
    switch (code) {
    case kToolLine:
    case kToolNode:
    case kToolMoveNode:
    case kToolMoveLine:
    case kToolDelNode:
    case kToolDelLine:
    case kToolPan:
        return true;
    default:
        return false;
    }
}

// These modes show a rubber segment between their clicks and are cancelled by a right press.
bool IsTwoClickMode(ToolMode mode)
{
    return mode == kToolLine || mode == kToolMoveNode || mode == kToolMoveLine;
}

// Adding 0.0 turns a negative zero into plain zero, so -0.3 shows as 0, not -0.
QString WholeNumber(float v) { return FormatPlainNumber(RoundHalfEven(double(v)) + 0.0); }

void ShowPosition(Workspace& ws, float x, float y)
{
    QString text;
    // World coordinates are left out at scale zero. Otherwise pixel 120,80 at world 34.6,-0.3
    // reads "120:80<35:0".
    if (ws.view.mScale != 0) {
        float wx, wy;
        EventToWorld(ws, x, y, wx, wy);
        text = FormatPlainNumber(x) + QLatin1Char(':') + FormatPlainNumber(y) + QLatin1Char('<') +
               WholeNumber(wx) + QLatin1Char(':') + WholeNumber(wy);
    } else {
        text = FormatPlainNumber(x) + QLatin1Char(';') + FormatPlainNumber(y);
    }
    ws.shell.setStatusText(kCoordinatesPanel, text);
}

} // namespace

void ChooseTool(Workspace& ws, ToolMode code)
{
    ws.tool.gToolMode = code;
    if (ResetsStep(code))
        ws.tool.mStep = 0;
    // Zoom all acts at once; the mouse handlers have no case for its mode.
    if (code == kToolZoomAll)
        ZoomAll(ws);
}

void mnuNodeAutoLabel(Workspace& ws) { AutoLabelNodes(ws); }

int MouseButtonCode(Qt::MouseButtons buttons)
{
    // Codes are bits, so left and right held together give 3, which equals neither single code.
    int code = kMouseNone;
    if (buttons & Qt::LeftButton)
        code |= kMouseLeft;
    if (buttons & Qt::RightButton)
        code |= kMouseRight;
    if (buttons & Qt::MiddleButton)
        code |= kMouseMiddle;
    return code;
}

void CanvasMouseDown(Workspace& ws, int button, float x, float y)
{
    const ToolMode mode = ws.tool.gToolMode;
    // Returns before the dispatch, so the cancelling press is not also taken as a click.
    if (button == kMouseRight && IsTwoClickMode(mode)) {
        CancelTwoClickTool(ws);
        return;
    }
    switch (mode) {
    case kToolLine:
        DrawLineClick(ws, x, y);
        break;
    case kToolNode:
        PlaceNodeClick(ws, x, y);
        break;
    case kToolMoveNode:
        MoveNodeClick(ws, x, y);
        break;
    case kToolMoveLine:
        MoveLineEndClick(ws, x, y);
        break;
    case kToolDelNode:
        DeleteNodeClick(ws, x, y);
        break;
    case kToolDelLine:
        DeleteLineClick(ws, x, y);
        break;
    case kToolNodeLabel:
        LabelNodeClick(ws, x, y);
        break;
    case kToolLineLabel:
        LabelLineClick(ws, x, y);
        break;
    default:
        break;
    }
    if (button != kMouseLeft)
        return;
    if (mode == kToolPan) {
        ws.tool.mPressX = RoundToLong(x);
        ws.tool.mPressY = RoundToLong(y);
    } else if (mode == kToolZoomWin) {
        ZoomWindowPress(ws, x, y);
    }
}

void CanvasMouseMove(Workspace& ws, int /*button*/, float x, float y)
{
    ShowPosition(ws, x, y);
    const ToolMode mode = ws.tool.gToolMode;
    // Before the first click the step is 0 and there is no segment to move.
    if (IsTwoClickMode(mode) && ws.tool.mStep != 0)
        MoveRubberSegment(ws, x, y);
    else if (mode == kToolZoomWin && ws.tool.mStep == 1)
        MoveRubberRectangle(ws, x, y);
}

void CanvasMouseUp(Workspace& ws, int button, float x, float y)
{
    if (button != kMouseLeft)
        return;
    ToolState& t = ws.tool;
    switch (t.gToolMode) {
    case kToolPan:
        // A release on the press point pans nothing; press 100,80 and release 103,80 pans from the
        // first to the second.
        if (float(t.mPressX) != x || float(t.mPressY) != y)
            Pan(ws, RoundToInteger(float(t.mPressX)), RoundToInteger(float(t.mPressY)),
                RoundToInteger(x), RoundToInteger(y));
        break;
    case kToolZoomIn:
        ZoomIn(ws);
        break;
    case kToolZoomOut:
        ZoomOut(ws);
        break;
    case kToolZoomWin:
        // Only step 2 zooms; clearing it keeps a later stray release from zooming again.
        if (t.mStep == 2) {
            ZoomWindow(ws, RoundToInteger(float(t.mPressX)), RoundToInteger(float(t.mPressY)), x,
                       y);
            t.mStep = 0;
        }
        break;
    default:
        break;
    }
}
