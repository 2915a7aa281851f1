#include "render/RenderImage.h"

#include "render/QImageCanvas.h"

QImage RenderDrawing(const GraphModel& model, const DrawingRange& range, QSize size,
                     SceneState* stateOut, ViewState* viewOut)
{
    QImageCanvas canvas(size.width(), size.height());
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, model, state};
    setPara(scene, range);
    if (stateOut)
        *stateOut = state;
    if (viewOut)
        *viewOut = view;
    return canvas.image();
}
