#pragma once

#include "view/Picking.h"

#include <QString>
#include <cstdint>
#include <optional>

struct Workspace;

// Pieces of the mouse protocol that the tools share: rounding of event positions, the rubber
// segment and rectangle, the full redraw.

// An event coordinate as a 32-bit integer: nearest integer, halves to even, saturated at the 32-bit
// range.
int32_t RoundToLong(float v);
// A pixel as a 16-bit integer, rounded the same way and saturated at the 16-bit range.
int16_t RoundToInteger(float v);

// The world point under a canvas pixel.
void EventToWorld(const Workspace& ws, float x, float y, float& wx, float& wy);

// A world point rounded to a node position; nullopt when it is not a finite value within
// -32768..32767 (such a click can place or move no node).
struct NodePoint {
    int16_t x;
    int16_t y;
};
std::optional<NodePoint> NodePointOf(float wx, float wy);
// The node position under a click on the canvas; nullopt, with the reason in the status bar,
// when it is out of range (the click places or moves no node).
std::optional<NodePoint> ClickedNodePoint(Workspace& ws, float x, float y);
inline const QString kOutOfRangeText = QStringLiteral("Position out of range (-32768..32767)");

PickContext PickContextOf(const Workspace& ws);

// The redraw of the whole scene in the current window.
void FullRedraw(Workspace& ws);

// Starts the rubber segment of a two-click tool with both ends at one pixel.
void StartRubber(Workspace& ws, int32_t x, int32_t y);
// Paints the last rubber segment in the rubber colour in the current drawing mode. Between
// events that mode is copy pen, so the segment is painted in the background colour.
void PaintRubberAway(Workspace& ws);
// The right-button cancel of the two-click tools.
void CancelTwoClickTool(Workspace& ws);
// Ends any half-done two-click operation: the tools when its node or line is gone, New and Open
// before they replace the drawing.
void CancelPendingTool(Workspace& ws);
// XOR-moves the rubber segment's free end to (x, y).
void MoveRubberSegment(Workspace& ws, float x, float y);

// Zoom window: a left press advances the step (1, 2, 1, ...); the first step stores the corner.
void ZoomWindowPress(Workspace& ws, float x, float y);
// XOR-moves the rectangle's free corner to (x, y).
void MoveRubberRectangle(Workspace& ws, float x, float y);

// The live node under a canvas pixel (lowest number first), or 0.
int16_t NodeUnder(const Workspace& ws, float x, float y);

// A node position that names a live node of the current tables.
bool IsLiveNode(const Workspace& ws, int n);

// The steps draw line and move node begin with. On the first click, a click on a node takes it
// as the from-node and starts the rubber segment where the user clicked: false. On the second,
// true while that from-node is still live; false, with the operation ended, when it is gone.
bool IsSecondClick(Workspace& ws, float x, float y);
