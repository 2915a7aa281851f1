#include "render/LargeCircle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

LargeCircle::LargeCircle(double cx, double cy, double radius, int width, int height)
    : radius_(radius), width_(width)
{
    // Extended precision holds a 64-bit pixel coordinate exactly, so these differences are
    // exact and the closest point is off by a fraction of a pixel at most.
    const long double dx = width / 2.0L - cx;
    const long double dy = height / 2.0L - cy;
    const long double distance = std::sqrt(dx * dx + dy * dy);
    ux_ = distance > 0 ? dx / distance : 1;
    uy_ = distance > 0 ? dy / distance : 0;
    qx_ = width / 2.0L + (radius_ - distance) * ux_;
    qy_ = height / 2.0L + (radius_ - distance) * uy_;
}

bool LargeCircle::span(int y, double offset, int& first, int& last) const
{
    const long double delta = offset;
    if (radius_ + delta < 0)
        return false;
    // With v the offset from the closest point and (-a, -b) the centre seen from there, the
    // row meets the circle where vx = -a ± h. n = h² − a² needs no large squares, and the
    // root next to the closest point is n / (h + |a|): no cancellation however far off the
    // centre lies.
    const long double a = radius_ * ux_;
    const long double b = radius_ * uy_;
    const long double vy = y + 0.5L - qy_;
    const long double n = delta * (2 * radius_ + delta) - 2 * b * vy - vy * vy;
    const long double hh = n + a * a;
    if (hh < 0)
        return false;
    const long double h = std::sqrt(hh);
    const long double side = a >= 0 ? 1 : -1;
    const long double denominator = h + std::fabs(a);
    const long double nearRoot = denominator > 0 ? side * n / denominator : 0;
    const long double farRoot = nearRoot - 2 * side * h;
    const long double lo = std::min(nearRoot, farRoot) + qx_;
    const long double hi = std::max(nearRoot, farRoot) + qx_;
    // Columns whose centres x + 0.5 lie in [lo, hi], cut to the picture before converting.
    const long double from = std::max(std::ceil(lo - 0.5L), 0.0L);
    const long double to = std::min(std::floor(hi - 0.5L), width_ - 1.0L);
    if (from > to)
        return false;
    first = int(from);
    last = int(to);
    return true;
}

double LargeCircle::arcPhase(int x, int y, double period) const
{
    constexpr long double kTurn = 2 * std::numbers::pi_v<long double>;
    if (period != phasePeriod_) {
        // Angles are taken with y pointing up, so that they grow counter-clockwise on the
        // screen.
        long double angle = std::atan2(-uy_, ux_);
        if (angle < 0)
            angle += kTurn;
        basePhase_ = double(std::fmod(radius_ * angle, (long double)period));
        phasePeriod_ = period;
    }
    // The angle at the centre between the closest point and the pixel, from their small offset.
    const long double vx = x + 0.5L - qx_;
    const long double vy = y + 0.5L - qy_;
    const long double turn = std::atan2(uy_ * vx - ux_ * vy, radius_ + ux_ * vx + uy_ * vy);
    long double phase = std::fmod(basePhase_ + radius_ * turn, (long double)period);
    if (phase < 0)
        phase += period;
    return double(phase);
}

std::vector<double> DashLengths(int16_t style, int penWidth)
{
    const double unit = std::max(penWidth, 1);
    std::vector<double> lengths;
    switch (style) {
    case 1:
        lengths = {4, 2};
        break;
    case 2:
        lengths = {1, 2};
        break;
    case 3:
        lengths = {4, 2, 1, 2};
        break;
    case 4:
        lengths = {4, 2, 1, 2, 1, 2};
        break;
    default:
        break;
    }
    for (double& length : lengths)
        length *= unit;
    return lengths;
}
