/*
 * Tool commands write the workspace's shared tool state: choosing sets the mode, cancelling
 * rewinds the step and keeps the mode.
 */
#include "edit/ToolCommands.h"

#include "edit/Workspace.h"

void ChooseTool(Workspace& ws, int32_t code) { ws.tool.gToolMode = code; }
void mnuNodeAutoLabel(Workspace&) {}
void CancelPendingTool(Workspace& ws) { ws.tool.mStep = 0; }
void CanvasMouseDown(Workspace&, int, float, float) {}
void CanvasMouseMove(Workspace&, int, float, float) {}
void CanvasMouseUp(Workspace&, int, float, float) {}
