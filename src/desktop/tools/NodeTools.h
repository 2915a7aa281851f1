#pragma once

#include <QString>

struct Workspace;

// The node tools, one click each; x, y are the event's canvas pixels.
void PlaceNodeClick(Workspace& ws, float x, float y);
void MoveNodeClick(Workspace& ws, float x, float y);
void DeleteNodeClick(Workspace& ws, float x, float y);
void LabelNodeClick(Workspace& ws, float x, float y);
// Every node with an empty label gets its number as label; then a full redraw.
void AutoLabelNodes(Workspace& ws);

inline const QString kNodesOverlapText = QStringLiteral("Nodes can not overlap");
inline const QString kNodeLinkedText =
    QStringLiteral("This Node is Linked with Some Line and Can't be Deleted");
