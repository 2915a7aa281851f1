#pragma once

#include <cstdint>

// The visible world window and the scale (pixels per world unit). All zero until the first
// drawing is shown.
struct ViewState {
    float mViewXmin = 0;
    float mViewXmax = 0;
    float mViewYmin = 0;
    float mViewYmax = 0;
    double mScale = 0;
};

// World point to canvas pixel, rounding down. Results saturate at the 64-bit range.
void xyW2S(const ViewState& view, float x, float y, int64_t& xx, int64_t& yy);
// Canvas pixel to world point, no rounding to integers.
void xyS2W(const ViewState& view, float x, float y, float& xx, float& yy);

// Fits the window to a canvas of w x h pixels keeping its top-left corner: the axis that needs
// more world units per pixel sets msScale, then mViewXmax and mViewYmin follow. Returns false,
// leaving view and msScale untouched, when no finite positive scale results (an empty canvas,
// a window without extent, or one whose maximum lies below its minimum).
bool adjust(ViewState& view, double& msScale, int w, int h);
