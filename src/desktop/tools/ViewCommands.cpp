/*
 * Each command works out a world window from the current view or the model, and one shared helper
 * applies it to the scene through SetMap.
 */
#include "tools/ViewCommands.h"

#include "view/Zoom.h"
#include "workspace/Workspace.h"

namespace
{

void Show(Workspace& ws, const WorldWindow& w)
{
    Scene scene = ws.sceneRefs();
    SetMap(scene, w.xmin, w.ymin, w.xmax, w.ymax);
}

} // namespace

void ZoomIn(Workspace& ws) { Show(ws, ZoomInWindow(ws.view)); }

void ZoomOut(Workspace& ws) { Show(ws, ZoomOutWindow(ws.view)); }

void Pan(Workspace& ws, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    Show(ws, PanWindow(ws.view, x1, y1, x2, y2));
}

void ZoomAll(Workspace& ws)
{
    const auto w = ZoomAllWindow(ws.model);
    if (!w)
        return;
    // Only this command writes ws.range here; the others just pass their window to Show.
    ws.range.gXmin = w->xmin;
    ws.range.gYmin = w->ymin;
    ws.range.gXmax = w->xmax;
    ws.range.gYmax = w->ymax;
    Show(ws, *w);
}

void ZoomWindow(Workspace& ws, int16_t x1, int16_t y1, float x2, float y2)
{
    if (const auto w = ZoomWindowRect(ws.view, x1, y1, x2, y2))
        Show(ws, *w);
}
