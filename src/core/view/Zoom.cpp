/*
 * Computes the world windows that zooming and panning ask for, leaving the view itself unchanged.
 * Panning and the dragged rectangle go from pixels to world points through xyS2W, which divides by
 * the view's scale, so they need a nonzero scale.
 */
#include "view/Zoom.h"

#include "model/DrawingFile.h"
#include "model/GraphModel.h"

#include <utility>

namespace
{

// A sixth of the window's width and height, each kept as a single-precision value.
void SixthOfWindow(const ViewState& view, float& dx, float& dy)
{
    dx = float((double(view.mViewXmax) - double(view.mViewXmin)) / 6.0);
    dy = float((double(view.mViewYmax) - double(view.mViewYmin)) / 6.0);
}

} // namespace

WorldWindow ZoomInWindow(const ViewState& view)
{
    float dx, dy;
    SixthOfWindow(view, dx, dy);
    // Two thirds of each extent remain: a width of 60 gives dx 10 and leaves 40. Zooming out from
    // there adds 40 / 6 per side, about 53.3 in all, so it does not undo this step.
    return {float(double(view.mViewXmin) + dx), float(double(view.mViewYmin) + dy),
            float(double(view.mViewXmax) - dx), float(double(view.mViewYmax) - dy)};
}

WorldWindow ZoomOutWindow(const ViewState& view)
{
    float dx, dy;
    SixthOfWindow(view, dx, dy);
    return {float(double(view.mViewXmin) - dx), float(double(view.mViewYmin) - dy),
            float(double(view.mViewXmax) + dx), float(double(view.mViewYmax) + dy)};
}

WorldWindow PanWindow(const ViewState& view, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    float wx1, wy1, wx2, wy2;
    xyS2W(view, float(x1), float(y1), wx1, wy1);
    xyS2W(view, float(x2), float(y2), wx2, wy2);
    const double ddx = double(wx2) - double(wx1);
    const double ddy = double(wy2) - double(wy1);
    // The window moves against the drag: at 2 pixels per unit, dragging x from 100 to 140 gives
    // ddx 20, and lowering both x edges by 20 puts the pressed point at pixel 140.
    return {float(view.mViewXmin - ddx), float(view.mViewYmin - ddy), float(view.mViewXmax - ddx),
            float(view.mViewYmax - ddy)};
}

std::optional<WorldWindow> ZoomAllWindow(const GraphModel& model)
{
    if (model.gNCount <= 0)
        return std::nullopt;
    WorldWindow w;
    GetNodeExtent(model, w.xmin, w.ymin, w.xmax, w.ymax);
    return w;
}

std::optional<WorldWindow> ZoomWindowRect(const ViewState& view, int16_t x1, int16_t y1, float x2,
                                          float y2)
{
    if (float(x1) == x2 || float(y1) == y2)
        return std::nullopt;
    float wx1, wy1, wx2, wy2;
    xyS2W(view, float(x1), float(y1), wx1, wy1);
    xyS2W(view, x2, y2, wx2, wy2);
    if (wx1 > wx2)
        std::swap(wx1, wx2);
    // Pixel y grows downwards but world y upwards, so a downward drag arrives here with wy1 above
    // wy2.
    if (wy1 > wy2)
        std::swap(wy1, wy2);
    return WorldWindow{wx1, wy1, wx2, wy2};
}
