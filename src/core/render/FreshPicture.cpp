/*
 * Draws a model once on the given canvas, with view and scene state made anew for each call.
 */
#include "render/FreshPicture.h"

void DrawFreshPicture(Canvas& canvas, const GraphModel& model, const DrawingRange& range,
                      const PictureOverlay& overlay, SceneState* stateOut, ViewState* viewOut)
{
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, model, state};
    setPara(scene, range);
    // Runs after setPara, which settles the view passed here.
    if (overlay)
        overlay(canvas, view);
    if (stateOut)
        *stateOut = state;
    if (viewOut)
        *viewOut = view;
}
