#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "render/Canvas.h"
#include "view/LineGeometry.h"
#include "view/ViewState.h"

#include <vector>

// What the last redraw collected, and the main window's two pens.
struct SceneState {
    std::vector<NodeRecord> gNViewArray = std::vector<NodeRecord>(1); // 1-based copies
    int16_t gNViewCount = 0;
    std::vector<LineRecord> gLViewArray = std::vector<LineRecord>(1);
    int16_t gLViewCount = 0;
    Rgb mPenColor = kBlack;
    Rgb mXorColor = kWhite ^ kBlack;
};

// Everything a redraw touches, by reference.
struct Scene {
    Canvas& canvas;
    ViewState& view;
    const GraphModel& model;
    SceneState& state;
};

// Sets the window (xmin, ymin, xmax, ymax), fits it to the canvas and redraws everything.
// A window or canvas that gives no valid scale keeps the previous view and draws nothing.
void SetMap(Scene& scene, float x1, float y1, float x2, float y2);
// Shows the drawing range.
void setPara(Scene& scene, const DrawingRange& range);
// A full redraw of the current window.
void RedrawView(Scene& scene);
// The drawing steps of a redraw, for the current view: collect the entries that touch the
// window into the view subsets (copies, deleted entries included) and draw the live ones.
int16_t GetNodeNumInView(Scene& scene);
// The tests these two apply to one entry.
bool NodeTouchesView(const ViewState& view, const NodeRecord& node);
bool LineTouchesView(const GraphModel& model, const ViewState& view, const LineRecord& line);
int16_t GetLineNumInView(Scene& scene);
void DrawAllNodes(Scene& scene);
void DrawAllLines(Scene& scene);

// One entry of a view subset (1-based) as the drawing loops draw it: circle and label, or line,
// end dot and label. False, with nothing drawn, for an entry the loops skip.
bool DrawNodeEntry(Scene& scene, int16_t i);
bool DrawLineEntry(Scene& scene, int16_t i);
bool IsDrawnLine(const Scene& scene, const LineRecord& line);

// One line with its red end dot, in mPenColor.
void mDrawLine(Scene& scene, int16_t f, int16_t s, int16_t st);

// The canvas attributes that a node or line added now records.
CanvasAttributes CurrentCanvasAttributes(const Canvas& canvas);
