// Text output of the QImage canvas: from glyph masks where it can, through QPainter otherwise.
#include "render/QImageCanvas.h"

#include <QGlyphRun>
#include <QPainter>

#include <cmath>

void QImageCanvas::drawText(const TextFace& face, double x, double y, double angle,
                            const QString& text)
{
    if (text.isEmpty() || !std::isfinite(x) || !std::isfinite(y))
        return;
    bool simple = false;
    const double width = layout_.measure(face, text, &simple);
    if (simple && layout_.glyphs().isEmpty())
        return;
    // A string that cannot reach the picture is not drawn at all.
    const double reach = width + face.height;
    if (x + reach < 0 || y + reach < 0 || x - reach > image_.width() || y - reach > image_.height())
        return;
    if (simple && glyphMasksOn_ && state_.mode == DrawMode::CopyPen &&
        glyphMasks_.draw(image_, face.id, face.raw, layout_.glyphs(), layout_.positions(), x, y,
                         face.ascent, angle, ToQColor(state_.foreColor).rgba()))
        return;
    QPainter& p = painter();
    // The outline pen of the same colour serves for text too, so that a label drawn right after
    // its circle or line costs no pen change.
    usePen(p, state_.foreColor, state_.drawStyle == 5 ? int16_t(0) : state_.drawStyle);
    const bool turned = angle != 0;
    if (turned) {
        p.translate(x, y);
        p.rotate(-angle); // counter-clockwise on the screen
        x = 0;
        y = 0;
    }
    // Text is drawn from its baseline; the position names the top-left corner of the text.
    const QPointF origin(x, y + face.ascent);
    if (simple) {
        QGlyphRun run;
        run.setRawFont(face.raw);
        run.setGlyphIndexes(layout_.glyphs());
        run.setPositions(layout_.positions());
        p.drawGlyphRun(origin, run);
    } else {
        p.setFont(face.font);
        p.drawText(origin, text);
    }
    if (turned)
        p.resetTransform();
}
