/*
 * Measures and prints text for a canvas: each operation gets a face from faces_, by the canvas
 * font in state_ or by a label's own font record, then passes it to layout_ for a width or to the
 * subclass's drawText.
 */
#include "render/CanvasState.h"

StatefulCanvas::StatefulCanvas(QFont (*plainFont)(const QString& family),
                               const QPaintDevice* device, void (*finish)(TextFace& face))
    : faces_(plainFont, device, finish)
{
}

double StatefulCanvas::TextWidth(const QString& text) const
{
    return layout_.measure(faces_.canvasFace(state_.fontName, state_.fontPoints), text);
}

// The height belongs to the face, so the text is ignored and even an empty string has it.
double StatefulCanvas::TextHeight(const QString&) const
{
    return faces_.canvasFace(state_.fontName, state_.fontPoints).height;
}

void StatefulCanvas::Print(const QString& text)
{
    drawText(faces_.canvasFace(state_.fontName, state_.fontPoints), state_.currentX,
             state_.currentY, 0, text);
}

QSizeF StatefulCanvas::DeviceTextSize(const LogicalFont& font, const QString& text) const
{
    const TextFace& face = faces_.recordFace(font);
    // The height kept with the face: asking the metrics again takes the font database lock.
    return QSizeF(layout_.measure(face, text), face.height);
}

void StatefulCanvas::PrintWithFont(const LogicalFont& font, const QString& text)
{
    // Escapement counts tenths of a degree while drawText takes degrees: 450 becomes 45.0.
    drawText(faces_.recordFace(font), state_.currentX, state_.currentY, font.escapement / 10.0,
             text);
}
