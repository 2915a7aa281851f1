#pragma once

#include <QString>

struct Workspace;

// The line tools, one click each; x, y are the event's canvas pixels.
void DrawLineClick(Workspace& ws, float x, float y);
void MoveLineEndClick(Workspace& ws, float x, float y);
void DeleteLineClick(Workspace& ws, float x, float y);
void LabelLineClick(Workspace& ws, float x, float y);

inline const QString kLineRepeatText = QStringLiteral("This Line is repeat!");
inline const QString kLineRepeatTitle = QStringLiteral("Be Careful");
