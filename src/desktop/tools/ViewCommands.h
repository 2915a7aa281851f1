#pragma once

#include <cstdint>

struct Workspace;

// The zoom and pan commands: each asks for a window and shows it through SetMap.
void ZoomIn(Workspace& ws);
void ZoomOut(Workspace& ws);
void Pan(Workspace& ws, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The node extent becomes the drawing range and is shown. A drawing with no node entries keeps
// its view and range.
void ZoomAll(Workspace& ws);
// Nothing happens for a rectangle without width or height.
void ZoomWindow(Workspace& ws, int16_t x1, int16_t y1, float x2, float y2);
