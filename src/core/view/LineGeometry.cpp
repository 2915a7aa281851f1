/*
 * Finds a line's drawn ends by moving each node centre towards the other, with vertical and
 * horizontal lines handled apart from slanted ones.
 */
#include "view/LineGeometry.h"

#include <cmath>

bool GetLineEndPoints(const GraphModel& model, int16_t Fnode, int16_t Snode, double& x1, double& y1,
                      double& x2, double& y2)
{
    if (!model.isNodePosition(Fnode) || !model.isNodePosition(Snode))
        return false;
    const NodeRecord& from = model.gNArray[size_t(Fnode)];
    const NodeRecord& to = model.gNArray[size_t(Snode)];
    const int X1 = from.X, Y1 = from.Y, X2 = to.X, Y2 = to.Y;
    // The to-node's radius shortens both ends.
    const int R = to.Radius;
    // Comes before the slope, which divides by X2 - X1; coincident centres also end here, giving
    // Y1 + R and Y1 - R.
    if (X1 == X2) {
        x1 = x2 = float(X1);
        y1 = float(Y1 > Y2 ? Y1 - R : Y1 + R);
        y2 = float(Y1 > Y2 ? Y2 + R : Y2 - R);
        return true;
    }
    if (Y1 == Y2) {
        y1 = y2 = float(Y1);
        x1 = float(X1 < X2 ? X1 + R : X1 - R);
        x2 = float(X1 < X2 ? X2 - R : X2 + R);
        return true;
    }
    const float k = float(double(Y2 - Y1) / double(X2 - X1));
    // The absolute slope keeps the angle within a quarter turn, so sx and sy carry the direction:
    // (0, 0) to (30, 40) with R = 5 gives about (3, 4) and (27, 36).
    const float alpha = float(std::atan(std::fabs(double(k))));
    const double sx = X2 > X1 ? 1 : -1;
    const double sy = Y2 > Y1 ? 1 : -1;
    const double dx = sx * R * std::cos(double(alpha));
    const double dy = sy * R * std::sin(double(alpha));
    x1 = X1 + dx;
    y1 = Y1 + dy;
    x2 = X2 - dx;
    y2 = Y2 - dy;
    return true;
}
