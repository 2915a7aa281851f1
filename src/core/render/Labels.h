#pragma once

#include "render/LogicalFont.h"
#include "render/Scene.h"

#include <cstdint>

// Labels grow with the zoom, six font units per unit of scale, from 1 up to a largest size:
// node labels are the canvas font "宋体" at that many points, centred on the node; line labels a
// rotated "arial" of that size (the height in pixels comes from LabelFont).
inline constexpr int kNodeLabelLargest = 20;
inline constexpr int kLineLabelLargest = 18;
int LabelSize(double scale, int largest);
inline int NodeLabelSize(double scale) { return LabelSize(scale, kNodeLabelLargest); }
inline int LineLabelSize(double scale) { return LabelSize(scale, kLineLabelLargest); }
// The logical font record of a line label of the given size and escapement.
LogicalFont LabelFont(int size, int32_t escapement);

// Where a line label goes, from the pixel end points (end 1 at the from-node) and the rounded
// width and height of the text: the angle in degrees, counter-clockwise on the screen, the
// escapement in tenths of a degree, and the top-left corner of the text in its rotated frame.
struct LineLabelPlacement {
    float angle = 0;
    int32_t escapement = 0;
    int64_t x = 0;
    int64_t y = 0;
};
float LineLabelAngle(int64_t xx1, int64_t yy1, int64_t xx2, int64_t yy2);
LineLabelPlacement ComputeLineLabel(int64_t xx1, int64_t yy1, int64_t xx2, int64_t yy2, int tw,
                                    int th);

// Prints the label of entry i of the view subset (1-based), in the canvas pen colour.
void mDrawNodeLabel(Scene& scene, int16_t i);
void mDrawLineLabel(Scene& scene, int16_t i);
