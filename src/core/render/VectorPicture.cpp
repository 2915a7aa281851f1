#include "render/VectorPicture.h"

#include "render/PdfSubsetTags.h"
#include "render/SvgOutput.h"
#include "render/VectorCanvas.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

namespace
{

constexpr int kDotsPerInch = 96;

// The redraw of a freshly opened drawing, then the overlay; false when the output failed.
template <typename Output>
bool Paint(Output& output, const GraphModel& model, const DrawingRange& range, QSize size,
           const PictureOverlay& overlay)
{
    VectorCanvas canvas(output, size.width(), size.height());
    if (!canvas.isActive())
        return false;
    DrawFreshPicture(canvas, model, range, overlay);
    return canvas.finish();
}

} // namespace

QByteArray SvgPicture(const GraphModel& model, const DrawingRange& range, QSize size,
                      const QString& title, const PictureOverlay& overlay)
{
    // Written by a writer of our own: a generator on a paint device writes out its whole state
    // for every figure, which for a full drawing costs ten times the PNG's render.
    SvgOutput svg(size, title, QStringLiteral("Drawn by Vectrana"));
    if (!Paint(svg, model, range, size, overlay))
        return {};
    return svg.document();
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
        const QSizeF points(size.width() * 72.0 / kDotsPerInch,
                            size.height() * 72.0 / kDotsPerInch);
        pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Vectrana"));
        if (!Paint(pdf, model, range, size, overlay))
            return {};
    }
    // The writer embeds subsets but names them as whole faces.
    return TagFontSubsets(buffer.data());
}
