#pragma once

#include "view/ViewState.h"

#include <cstdint>
#include <optional>

struct GraphModel;

// A world window in the argument order of SetMap: left, bottom, right, top.
struct WorldWindow {
    float xmin = 0;
    float ymin = 0;
    float xmax = 0;
    float ymax = 0;
    friend bool operator==(const WorldWindow&, const WorldWindow&) = default;
};

// The windows that the zoom and pan commands ask for. They only compute; the caller hands the
// window to SetMap, which fits it to the canvas and redraws.

// A sixth of the window's size taken off every side.
WorldWindow ZoomInWindow(const ViewState& view);
// A sixth of the window's size added on every side.
WorldWindow ZoomOutWindow(const ViewState& view);
// The world point under the press pixel (x1, y1) ends under the release pixel (x2, y2).
WorldWindow PanWindow(const ViewState& view, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The node extent (deleted entries included, 10 units of margin); nullopt for a drawing with
// no node entries, whose extent is no window.
std::optional<WorldWindow> ZoomAllWindow(const GraphModel& model);
// The rectangle between the pixel corners (x1, y1) and (x2, y2), dragged either way; nullopt
// when it has no width or no height.
std::optional<WorldWindow> ZoomWindowRect(const ViewState& view, int16_t x1, int16_t y1, float x2,
                                          float y2);
