#pragma once

#include "model/Records.h"
#include "render/Canvas.h"
#include "render/FreshPicture.h"
#include "view/ViewState.h"

#include <cstdint>
#include <vector>

// The colour and width of a drawn route.
constexpr Rgb kRouteColor = kGreen;
constexpr int kRouteWidth = 2;

// Draws a route (node indices from start to end into nodes, which is 1-based) over the current
// picture: pen colour green at width 2, one straight solid segment per step from the end node
// back to the start node, centre to centre; a route of one node draws one segment of no length.
// Afterwards the pen width is 1 and the pen colour stays green; dash style and draw mode are
// as they were.
void DrawShortRoute(Canvas& canvas, const ViewState& view, const std::vector<NodeRecord>& nodes,
                    const std::vector<int16_t>& route);

// The route drawn over a fresh picture, as the desktop draws it after the search; nodes and
// route outlive the overlay.
PictureOverlay RouteOverlay(const std::vector<NodeRecord>& nodes,
                            const std::vector<int16_t>& route);
