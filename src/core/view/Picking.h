#pragma once

#include "model/GraphModel.h"
#include "view/ViewState.h"

#include <cstdint>

// Finding what lies under the mouse. Nodes are found in world units, lines in canvas pixels.
// No widget is involved, so the same code serves the canvas, the tests and the benchmarks.

// The node whose square (centre ± Radius) holds the world point strictly inside; the lowest
// number wins where squares overlap; deleted nodes are never found. False with NodeNum = -1000.
bool mSeekANode(const GraphModel& model, float x, float y, int16_t& NodeNum);

// What the line picks need besides the pixel: the tables, the view and the canvas size (lines
// whose two ends lie beyond the same edge are out of reach).
struct PickContext {
    const GraphModel& model;
    const ViewState& view;
    int width;
    int height;
};

// The distance in pixels from (x, y) to the straight line through the drawn ends of the line
// Fnode -> Snode, or 10000 when the line is out of reach: both ends beyond one edge, the point
// outside both its x-span and its y-span, a line of no length, or an end naming no node.
float mDistanceToLine(const PickContext& ctx, int32_t x, int32_t y, int16_t Fnode, int16_t Snode);

// The lowest-numbered live line closer than 5 pixels. False leaves Tnum unchanged.
bool mPickALine(const PickContext& ctx, int32_t x, int32_t y, int16_t& Tnum);

// As mPickALine, and which end is nearer: ts = -1 for the from-end (also on a tie), 1 for the
// to-end, 0 when nothing was picked.
bool mPickALine_End(const PickContext& ctx, int32_t x, int32_t y, int16_t& ts, int16_t& Lnum);

// The pick tolerance in pixels, and the distance that means "out of reach".
constexpr float kPickTolerance = 5.0f;
constexpr float kOutOfReach = 10000.0f;
