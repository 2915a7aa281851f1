#include "tools/NodeTools.h"

#include "tools/MouseProtocol.h"
#include "workspace/Workspace.h"

void PlaceNodeClick(Workspace& ws, float x, float y)
{
    const auto p = ClickedNodePoint(ws, x, y);
    if (!p)
        return;
    if (IsNodeOverlap(ws.model, p->x, p->y)) {
        ws.prompts.showMessage(kNodesOverlapText, MessageIcon::None);
        return;
    }
    // The new node records the canvas state, solid outline included; it is appended before the
    // preview is drawn so that a full table leaves the picture untouched too.
    ws.canvas.SetDrawStyle(0);
    const Result added =
        AddNodeIntoArrayOfModel(ws.model, p->x, p->y, CurrentCanvasAttributes(ws.canvas));
    if (!added) {
        ws.prompts.showMessage(added.message, MessageIcon::None);
        return;
    }
    ws.canvas.Circle(x, y, ws.view.mScale * 5.0, ws.scene.mPenColor);
}

void MoveNodeClick(Workspace& ws, float x, float y)
{
    ToolState& t = ws.tool;
    if (!IsSecondClick(ws, x, y))
        return;
    if (NodeUnder(ws, x, y) != 0)
        return;
    const auto p = ClickedNodePoint(ws, x, y);
    if (!p)
        return;
    t.mStep = 0;
    NodeRecord& node = ws.model.gNArray[t.mFromNode];
    node.X = p->x;
    node.Y = p->y;
    FullRedraw(ws);
}

void DeleteNodeClick(Workspace& ws, float x, float y)
{
    const int16_t n = NodeUnder(ws, x, y);
    if (n == 0)
        return;
    if (IsNodeLinked(ws.model, n)) {
        ws.prompts.showMessage(kNodeLinkedText, MessageIcon::None);
        return;
    }
    DeleteNodeAt(ws.model, n);
    FullRedraw(ws);
}

void LabelNodeClick(Workspace& ws, float x, float y)
{
    const int16_t n = NodeUnder(ws, x, y);
    if (n == 0)
        return;
    // Closing the dialog by its frame keeps the old label; the picture is then unchanged.
    const auto text = ws.prompts.askNodeLabel(ws.model.gNArray[n].Label);
    if (!text || !ws.model.isNodePosition(n))
        return;
    ws.model.gNArray[n].Label = *text;
    FullRedraw(ws);
}

void AutoLabelNodes(Workspace& ws)
{
    GraphModel& m = ws.model;
    for (int i = 1; i <= m.gNCount; ++i)
        if (m.gNArray[i].Label.isEmpty())
            m.gNArray[i].Label = QString::number(m.gNArray[i].Num);
    FullRedraw(ws);
}
