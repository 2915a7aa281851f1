#pragma once

#include "workspace/ToolState.h"

#include <cstdint>

struct Workspace;

// A menu item of the drawing or zoom menu chose a tool mode.
void ChooseTool(Workspace& ws, ToolMode mode);
// "自动标注节点": runs at once.
void mnuNodeAutoLabel(Workspace& ws);
// Ends any half-done two-click operation, as New and Open do.
void CancelPendingTool(Workspace& ws);

// Canvas mouse events. button: 1 left, 2 right, 4 middle; x, y in canvas pixels.
void CanvasMouseDown(Workspace& ws, int button, float x, float y);
void CanvasMouseMove(Workspace& ws, int button, float x, float y);
void CanvasMouseUp(Workspace& ws, int button, float x, float y);
