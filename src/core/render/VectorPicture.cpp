#include "render/VectorPicture.h"

#include "render/PaintDeviceCanvas.h"
#include "render/Scene.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

constexpr int kDotsPerInch = 96;

// The redraw of a freshly opened drawing, then the overlay; false when the device failed.
bool Paint(QPaintDevice& device, const GraphModel& model, const DrawingRange& range, QSize size,
           const PictureOverlay& overlay)
{
    PaintDeviceCanvas canvas(device, size.width(), size.height());
    if (!canvas.isActive())
        return false;
    ViewState view;
    SceneState state;
    Scene scene{canvas, view, model, state};
    setPara(scene, range);
    if (overlay)
        overlay(canvas, view);
    return canvas.finish();
}

}  // namespace

QByteArray SvgPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(kDotsPerInch);
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("Drawn by Vectrana"));
    if (!Paint(svg, model, range, size, overlay))
        return {};
    // The generator gives the size in millimetres, which viewers round to a pixel more or less;
    // in pixels the picture is exactly as large as the PNG.
    QByteArray bytes = buffer.data();
    const qsizetype start = bytes.indexOf("<svg width=\"");
    const qsizetype end = start < 0 ? -1 : bytes.indexOf('\n', start);
    if (end > start)
        bytes.replace(start, end - start,
                      QByteArray("<svg width=\"") + QByteArray::number(size.width()) + "\" height=\"" +
                          QByteArray::number(size.height()) + '"');
    return bytes;
}

QByteArray PdfPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kDotsPerInch);
        // One page exactly the picture's size: points are 1/72 inch.
        const QSizeF points(size.width() * 72.0 / kDotsPerInch, size.height() * 72.0 / kDotsPerInch);
        pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Vectrana"));
        if (!Paint(pdf, model, range, size, overlay))
            return {};
    }
    return buffer.data();
}
