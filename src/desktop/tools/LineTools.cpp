/*
 * Carries out the line tools on ws.model, with the step, node and rubber state kept in ws.tool
 * between clicks. Drawing a line and moving its end take two clicks: the first picks a node or a
 * line end and starts the rubber segment, the second checks its target before the model changes.
 * Deleting and labelling finish in one click. Edits to existing lines end in a full redraw, while
 * a new line is drawn on its own.
 */
#include "tools/LineTools.h"

#include "tools/MouseProtocol.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <cstdint>

namespace
{

void RefuseRepeat(Workspace& ws)
{
    ws.prompts.showMessage(kLineRepeatText, MessageIcon::Critical, kLineRepeatTitle);
}

bool IsLiveLine(const Workspace& ws, int n)
{
    // The position test comes first, so an out-of-range n never indexes gLArray.
    return ws.model.isLinePosition(n) && !ws.model.gLArray[n].isDeleted();
}

} // namespace

void DrawLineClick(Workspace& ws, float x, float y)
{
    // IsSecondClick handles the whole first click and returns false for it. Refusals below leave
    // mStep at 1, so the from-node stays and another target can be clicked.
    ToolState& t = ws.tool;
    if (!IsSecondClick(ws, x, y))
        return;
    const int16_t n = NodeUnder(ws, x, y);
    if (n == 0)
        return;
    t.mToNode = n;
    if (t.mToNode == t.mFromNode) {
        t.mToNode = 0;
        return;
    }
    if (IsLineRepeated(ws.model, t.mFromNode, t.mToNode)) {
        t.mToNode = 0;
        RefuseRepeat(ws);
        return;
    }
    // The line records the canvas state with a solid dash style, as the drawing below leaves
    // it; appending first means a full table changes neither the tables nor the picture.
    ws.canvas.SetDrawStyle(0);
    const Result added = AddLineIntogLArrayInModel(ws.model, t.mFromNode, t.mToNode,
                                                   CurrentCanvasAttributes(ws.canvas));
    if (!added) {
        t.mToNode = 0;
        ws.prompts.showMessage(added.message, MessageIcon::None);
        return;
    }
    // PaintRubberAway strokes from the anchor to this stored end, so it is set first. The new line
    // is drawn afterwards, or that stroke would go over it.
    t.mRubberX = RoundToLong(x);
    t.mRubberY = RoundToLong(y);
    t.mStep = 0;
    PaintRubberAway(ws);
    Scene scene = ws.sceneRefs();
    mDrawLine(scene, t.mFromNode, t.mToNode, 0);
}

void MoveLineEndClick(Workspace& ws, float x, float y)
{
    ToolState& t = ws.tool;
    if (t.mStep == 0) {
        int16_t picked = 0;
        if (!mPickALine_End(PickContextOf(ws), RoundToLong(x), RoundToLong(y), t.mPickedEnd,
                            picked))
            return;
        const LineRecord& line = ws.model.gLArray[picked];
        t.mStep = 1;
        t.mPickedLine = picked;
        t.mFromNode = line.Fnode;
        t.mToNode = line.Snode;
        // An end of -1 means Fnode moves and Snode stays: for a line from 4 to 7, -1 fixes node 7
        // and any other value fixes 4.
        t.mFixedNode = t.mPickedEnd == -1 ? line.Snode : line.Fnode;
        const NodeRecord& fixed = ws.model.gNArray[t.mFixedNode];
        int64_t px, py;
        xyW2S(ws.view, fixed.X, fixed.Y, px, py);
        // The rubber starts at the fixed node, not at the click. Clamping before the cast turns a
        // pixel of 3000000000 into 2147483647 instead of a wrapped value.
        StartRubber(ws, int32_t(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX)),
                    int32_t(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX)));
        return;
    }
    if (!IsLiveLine(ws, t.mPickedLine) || !IsLiveNode(ws, t.mFixedNode)) {
        CancelPendingTool(ws);
        return;
    }
    const int16_t n = NodeUnder(ws, x, y);
    // The line's own two nodes are refused: one would join the fixed node to itself, the other
    // would change nothing. The step stays at 1.
    if (n == 0 || n == t.mFromNode || n == t.mToNode)
        return;
    if (IsLineRepeated(ws.model, t.mFixedNode, n)) {
        RefuseRepeat(ws);
        return;
    }
    LineRecord& line = ws.model.gLArray[t.mPickedLine];
    if (t.mPickedEnd == -1)
        line.Fnode = n;
    else
        line.Snode = n;
    FullRedraw(ws);
    t.mStep = 0;
}

void DeleteLineClick(Workspace& ws, float x, float y)
{
    int16_t picked = 0;
    if (!mPickALine(PickContextOf(ws), RoundToLong(x), RoundToLong(y), picked))
        return;
    mDelLinegFromgLArrayInModel(ws.model, picked);
    FullRedraw(ws);
}

void LabelLineClick(Workspace& ws, float x, float y)
{
    int16_t picked = 0;
    if (!mPickALine(PickContextOf(ws), RoundToLong(x), RoundToLong(y), picked))
        return;
    // Closing the dialog by its frame keeps the old label; the picture is then unchanged.
    const auto text = ws.prompts.askLineLabel(ws.model.gLArray[picked].Label);
    // An empty text still counts as an answer and clears the label. The position is checked again
    // because it was found before the dialog ran.
    if (!text || !ws.model.isLinePosition(picked))
        return;
    ws.model.gLArray[picked].Label = *text;
    FullRedraw(ws);
}
