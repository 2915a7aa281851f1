/*
 * Renders a drawing on a canvas that lives only for the call, and writes finished pictures to disk
 * as PNG.
 */
#include "render/RenderImage.h"

#include "model/AtomicSave.h"
#include "render/QImageCanvas.h"

QImage RenderDrawing(const GraphModel& model, const DrawingRange& range, QSize size,
                     const PictureOverlay& overlay, SceneState* stateOut, ViewState* viewOut)
{
    QImageCanvas canvas(size.width(), size.height());
    DrawFreshPicture(canvas, model, range, overlay, stateOut, viewOut);
    // image() ends the open painter first, so the returned QImage, which shares the pixels, stays
    // valid and unchanged once the canvas is gone.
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
