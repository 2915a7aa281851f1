#include "view/Picking.h"

#include "view/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool mSeekANode(const GraphModel& model, float x, float y, int16_t& NodeNum)
{
    const double px = x, py = y;
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[i];
        if (node.isDeleted())
            continue;
        const int32_t r = node.Radius;
        if (node.X - r < px && px < node.X + r && node.Y - r < py && py < node.Y + r) {
            NodeNum = int16_t(i);
            return true;
        }
    }
    NodeNum = -1000;
    return false;
}

float mDistanceToLine(const PickContext& ctx, int32_t x, int32_t y, int16_t Fnode, int16_t Snode)
{
    double wx1, wy1, wx2, wy2;
    if (!GetLineEndPoints(ctx.model, Fnode, Snode, wx1, wy1, wx2, wy2))
        return kOutOfReach;
    int64_t X1, Y1, X2, Y2;
    xyW2S(ctx.view, float(wx1), float(wy1), X1, Y1);
    xyW2S(ctx.view, float(wx2), float(wy2), X2, Y2);

    const int64_t W = ctx.width, H = ctx.height;
    if ((X1 > W && X2 > W) || (Y1 > H && Y2 > H) || (X1 < 0 && X2 < 0) || (Y1 < 0 && Y2 < 0))
        return kOutOfReach;

    const bool inXSpan = std::min(X1, X2) <= x && x <= std::max(X1, X2);
    const bool inYSpan = std::min(Y1, Y2) <= y && y <= std::max(Y1, Y2);
    if (!inXSpan && !inYSpan)
        return kOutOfReach;

    // Doubles throughout: far-off ends after strong zooming would overflow integer products.
    const double A = double(Y2) - double(Y1);
    const double B = double(X1) - double(X2);
    const double L = std::sqrt(A * A + B * B);
    if (!(L > 1e-15))
        return kOutOfReach;
    // A x + B y + C with C = Y1 X2 - Y2 X1, taken relative to (X1, Y1) so that large pixel
    // values lose no precision.
    const double d = std::fabs(A * (double(x) - double(X1)) + B * (double(y) - double(Y1))) / L;
    return d < kOutOfReach ? float(d) : kOutOfReach;
}

namespace
{

// A cheap test that rules a line out before its exact ends are computed. The drawn ends lie
// within the two centres widened by the larger radius, so the point must fall into that band in
// x or in y. The band is compared in world units against the click widened by two pixels,
// which covers the rounding down of the ends to pixels; one more world unit covers their
// single-precision rounding.
class ReachBand
{
public:
    ReachBand(const PickContext& ctx, int32_t x, int32_t y)
    {
        const double s = ctx.view.mScale;
        usable_ = s > 0 && std::isfinite(s);
        if (!usable_)
            return;
        xA_ = ctx.view.mViewXmin + (double(x) - 2) / s;
        xB_ = ctx.view.mViewXmin + (double(x) + 2) / s;
        yA_ = ctx.view.mViewYmax - (double(y) + 2) / s;
        yB_ = ctx.view.mViewYmax - (double(y) - 2) / s;
        usable_ =
            std::isfinite(xA_) && std::isfinite(xB_) && std::isfinite(yA_) && std::isfinite(yB_);
    }

    // False only when the line cannot be within reach of the point.
    bool mayReach(const GraphModel& m, const LineRecord& line) const
    {
        if (!m.isNodePosition(line.Fnode) || !m.isNodePosition(line.Snode))
            return false;
        if (!usable_)
            return true;
        const NodeRecord& a = m.gNArray[line.Fnode];
        const NodeRecord& b = m.gNArray[line.Snode];
        const int r = std::max(std::abs(int(a.Radius)), std::abs(int(b.Radius))) + 1;
        const int xlo = std::min(a.X, b.X) - r, xhi = std::max(a.X, b.X) + r;
        if (xhi >= xA_ && xlo <= xB_)
            return true;
        const int ylo = std::min(a.Y, b.Y) - r, yhi = std::max(a.Y, b.Y) + r;
        return yhi >= yA_ && ylo <= yB_;
    }

private:
    bool usable_ = false;
    double xA_ = 0, xB_ = 0, yA_ = 0, yB_ = 0;
};

} // namespace

bool mPickALine(const PickContext& ctx, int32_t x, int32_t y, int16_t& Tnum)
{
    const GraphModel& m = ctx.model;
    const ReachBand band(ctx, x, y);
    for (int i = 1; i <= m.gLCount; ++i) {
        const LineRecord& line = m.gLArray[i];
        if (line.isDeleted() || !band.mayReach(m, line))
            continue;
        if (mDistanceToLine(ctx, x, y, line.Fnode, line.Snode) < kPickTolerance) {
            Tnum = int16_t(i);
            return true;
        }
    }
    return false;
}

bool mPickALine_End(const PickContext& ctx, int32_t x, int32_t y, int16_t& ts, int16_t& Lnum)
{
    int16_t picked = 0;
    if (!mPickALine(ctx, x, y, picked)) {
        ts = 0;
        return false;
    }
    const LineRecord& line = ctx.model.gLArray[picked];
    const NodeRecord& from = ctx.model.gNArray[line.Fnode];
    const NodeRecord& to = ctx.model.gNArray[line.Snode];
    int64_t fx, fy, tx, ty;
    xyW2S(ctx.view, from.X, from.Y, fx, fy);
    xyW2S(ctx.view, to.X, to.Y, tx, ty);
    // Exact for every offset that fits the canvas; doubles so that far-off centres cannot
    // overflow the squares.
    const auto squared = [&](int64_t cx, int64_t cy) {
        const double dx = double(x) - double(cx), dy = double(y) - double(cy);
        return dx * dx + dy * dy;
    };
    ts = squared(tx, ty) < squared(fx, fy) ? 1 : -1;
    Lnum = picked;
    return true;
}
