#pragma once

struct Workspace;

// The line tools, one click each; x, y are the event's canvas pixels.
void DrawLineClick(Workspace& ws, float x, float y);
void MoveLineEndClick(Workspace& ws, float x, float y);
void DeleteLineClick(Workspace& ws, float x, float y);
void LabelLineClick(Workspace& ws, float x, float y);

extern const char kLineRepeatText[];
extern const char kLineRepeatTitle[];
