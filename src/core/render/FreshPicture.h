#pragma once

#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "render/Canvas.h"
#include "render/Scene.h"
#include "view/ViewState.h"

#include <functional>

// Drawn over the finished picture with the view it was drawn in (the route, say).
using PictureOverlay = std::function<void(Canvas&, const ViewState&)>;

// What the main window draws right after opening the drawing, on a fresh canvas: fresh scene
// state and view, the drawing range shown, then the overlay (when given) on the same canvas.
// The scene state and view the redraw left behind are handed out on request.
void DrawFreshPicture(Canvas& canvas, const GraphModel& model, const DrawingRange& range,
                      const PictureOverlay& overlay, SceneState* stateOut = nullptr,
                      ViewState* viewOut = nullptr);
