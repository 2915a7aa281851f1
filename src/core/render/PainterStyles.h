#pragma once

#include <Qt>
#include <cstdint>

// What the canvas's dash and fill style codes mean to QPainter, and segment clipping: shared by
// every canvas that paints through QPainter.

// 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 no outline; anything else solid.
Qt::PenStyle DashPattern(int16_t style);
// 0 solid, 2..7 the six hatches; 1 and anything else no fill.
Qt::BrushStyle HatchPattern(int16_t style);

// Liang-Barsky: cuts the segment to the rectangle; false when nothing of it is inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y,
                 double hi_x, double hi_y);
