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

// What a label prints and where, measured on the scene's canvas: the trimmed text and the
// top-left corner of the text; a line label also has its font (with the escapement) and the
// rounded width and height the placement used. False when nothing is printed.
struct NodeLabelText {
    QString text;
    double x = 0;
    double y = 0;
    double height = 0;
};
struct LineLabelText {
    QString text;
    LogicalFont font;
    LineLabelPlacement place;
    int width = 0;
    int height = 0;
};
// Sets the canvas font to the node-label font first, as printing the label does, even when the
// label turns out empty.
bool PlaceNodeLabel(Scene& scene, const NodeRecord& node, NodeLabelText& out);
bool PlaceLineLabel(const Scene& scene, const LineRecord& line, LineLabelText& out);

// Prints the label of entry i of the view subset (1-based), in the canvas pen colour.
void mDrawNodeLabel(Scene& scene, int16_t i);
void mDrawLineLabel(Scene& scene, int16_t i);
