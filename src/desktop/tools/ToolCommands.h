#pragma once

#include "workspace/ToolState.h"

#include <Qt>
#include <cstdint>

struct Workspace;

// A menu item of the drawing or zoom menu chose a tool mode.
void ChooseTool(Workspace& ws, ToolMode mode);
// "自动标注节点": runs at once.
void mnuNodeAutoLabel(Workspace& ws);

// The mouse buttons as the tools number them. A press or release carries the button that
// changed; a move carries every button held, or'ed together.
enum MouseButton : int { kMouseNone = 0, kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4 };
int MouseButtonCode(Qt::MouseButtons buttons);

// Canvas mouse events. button: a MouseButton code; x, y in canvas pixels.
void CanvasMouseDown(Workspace& ws, int button, float x, float y);
void CanvasMouseMove(Workspace& ws, int button, float x, float y);
void CanvasMouseUp(Workspace& ws, int button, float x, float y);
