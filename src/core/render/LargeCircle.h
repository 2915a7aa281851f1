#pragma once

#include <cstdint>
#include <vector>

// A circle far larger than the picture, seen through the picture only. QPainter cannot draw
// such a circle (it approximates the whole outline with curves, loses it in fixed point, or
// drops it), and the plain row formula cx ± sqrt(r² − dy²) cancels away every digit that
// matters once the centre lies 10^15 pixels off. So the circle is described from the point
// where it passes closest to the picture's centre, and every question about a pixel is
// answered in small numbers relative to that point.
class LargeCircle
{
public:
    // Centre and radius in pixels; the picture is width × height pixels.
    LargeCircle(double cx, double cy, double radius, int width, int height);

    // The columns [first, last] of row y whose pixel centres lie no farther than
    // radius + offset from the centre, cut to the picture; false when there are none.
    bool span(int y, double offset, int& first, int& last) const;

    // Arc length from the rightmost point of the circle, counter-clockwise on the screen, to
    // where the ray through the centre of pixel (x, y) meets the circle, modulo period.
    double arcPhase(int x, int y, double period) const;

private:
    long double radius_;
    // The closest point, relative to the picture's top-left corner, and the unit direction
    // from the centre towards it.
    long double qx_;
    long double qy_;
    long double ux_;
    long double uy_;
    int width_;
    // Arc length from the rightmost point to the closest point, modulo each period asked for
    // (a single period in practice).
    mutable double phasePeriod_ = 0;
    mutable double basePhase_ = 0;
};

// On and off lengths of a dash style in pixels for a pen of the given width, as QPainter
// draws them; empty for a solid outline.
std::vector<double> DashLengths(int16_t style, int penWidth);
