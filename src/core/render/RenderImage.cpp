#include "render/RenderImage.h"

#include "model/AtomicSave.h"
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

Result SavePng(const QImage& image, const QString& path)
{
    AtomicSave save(path, QStringLiteral("Cannot write the picture"));
    if (!save.open())
        return save.failure();
    if (!image.save(&save.device(), "PNG"))
        return save.failed() ? save.failure()
                             : save.failure(QStringLiteral("the picture could not be encoded"));
    return save.commit();
}
