/*
 * Paints a route over a finished picture, either directly or through a callback that is handed the
 * canvas and view later.
 */
#include "render/RouteDrawing.h"

void DrawShortRoute(Canvas& canvas, const ViewState& view, const std::vector<NodeRecord>& nodes,
                    const std::vector<int16_t>& route)
{
    if (route.empty())
        return;
    const int16_t savedStyle = canvas.DrawStyle();
    const DrawMode savedMode = canvas.Mode();
    canvas.SetForeColor(kRouteColor);
    canvas.SetDrawWidth(kRouteWidth);
    canvas.SetDrawStyle(0);
    // Under XOR the green would mix with the picture beneath, and drawing the route twice would
    // erase it.
    canvas.SetMode(DrawMode::CopyPen);
    const auto segment = [&](int p, int q) {
        int64_t x1, y1, x2, y2;
        xyW2S(view, nodes[p].X, nodes[p].Y, x1, y1);
        xyW2S(view, nodes[q].X, nodes[q].Y, x2, y2);
        canvas.Line(x1, y1, x2, y2);
    };
    if (route.size() == 1)
        segment(route[0], route[0]);
    // Route {3, 7, 9} draws 9 to 7, then 7 to 3; a single node skips this loop, hence the case
    // above.
    for (size_t k = route.size() - 1; k > 0; --k)
        segment(route[k], route[k - 1]);
    canvas.SetDrawWidth(1);
    canvas.SetDrawStyle(savedStyle);
    canvas.SetMode(savedMode);
}

PictureOverlay RouteOverlay(const std::vector<NodeRecord>& nodes, const std::vector<int16_t>& route)
{
    return [&nodes, &route](Canvas& canvas, const ViewState& view) {
        DrawShortRoute(canvas, view, nodes, route);
    };
}
