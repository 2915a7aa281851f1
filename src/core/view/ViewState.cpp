#include "view/ViewState.h"

#include <cmath>
#include <limits>

namespace
{

// Rounds down and saturates, so a far-off point after strong zooming stays far off instead of
// wrapping. A non-number lands far off to the top-left, where the canvas clips it away.
int64_t FloorSaturated(double v)
{
    constexpr double kLimit = 9.2e18;
    if (std::isnan(v))
        return std::numeric_limits<int64_t>::min();
    if (v >= kLimit)
        return std::numeric_limits<int64_t>::max();
    if (v <= -kLimit)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::floor(v));
}

} // namespace

void xyW2S(const ViewState& view, float x, float y, int64_t& xx, int64_t& yy)
{
    xx = FloorSaturated((double(x) - double(view.mViewXmin)) * view.mScale);
    yy = FloorSaturated((double(view.mViewYmax) - double(y)) * view.mScale);
}

void xyS2W(const ViewState& view, float x, float y, float& xx, float& yy)
{
    xx = float(double(x) / view.mScale + double(view.mViewXmin));
    yy = float(double(view.mViewYmax) - double(y) / view.mScale);
}

bool adjust(ViewState& view, double& msScale, int w, int h)
{
    if (w <= 0 || h <= 0)
        return false;
    // World units per pixel needed across and down, each kept as a float.
    const float a = float((double(view.mViewXmax) - double(view.mViewXmin)) / w);
    const float b = float((double(view.mViewYmax) - double(view.mViewYmin)) / h);
    const double scale = a >= b ? 1.0 / double(a) : 1.0 / double(b);
    if (!std::isfinite(scale) || scale <= 0)
        return false;
    const float xmax = float(w / scale + double(view.mViewXmin));
    const float ymin = float(double(view.mViewYmax) - h / scale);
    if (!std::isfinite(xmax) || !std::isfinite(ymin))
        return false;
    msScale = scale;
    view.mViewXmax = xmax;
    view.mViewYmin = ymin;
    return true;
}
