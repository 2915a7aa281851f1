#include "render/PainterOutput.h"

#include "render/PainterStyles.h"
#include "render/QImageCanvas.h"

#include <QGlyphRun>

PainterOutput::PainterOutput(QPaintDevice& device)
{
    if (painter_.begin(&device)) {
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
    }
}

PainterOutput::~PainterOutput() { finish(); }

bool PainterOutput::finish() { return !painter_.isActive() || painter_.end(); }

// The same pen again costs the device nothing: most figures share the last one.
void PainterOutput::setPen(const VectorPen& pen)
{
    if (penSet_ && pen.color == pen_.color && pen.width == pen_.width && pen.style == pen_.style)
        return;
    painter_.setPen(
        QPen(ToQColor(pen.color), pen.width, DashPattern(pen.style), Qt::FlatCap, Qt::MiterJoin));
    pen_ = pen;
    penSet_ = true;
}

void PainterOutput::fillRect(const QRectF& rect, Rgb color)
{
    painter_.fillRect(rect, ToQColor(color));
}

void PainterOutput::line(const QLineF& line, const VectorPen& pen)
{
    setPen(pen);
    painter_.drawLine(line);
}

void PainterOutput::fillCircle(const QPointF& centre, double radius, Rgb color)
{
    painter_.setPen(Qt::NoPen);
    penSet_ = false;
    painter_.setBrush(ToQColor(color));
    painter_.drawEllipse(centre, radius, radius);
    painter_.setBrush(Qt::NoBrush);
}

void PainterOutput::strokeCircle(const QPointF& centre, double radius, const VectorPen& pen)
{
    setPen(pen);
    painter_.drawEllipse(centre, radius, radius);
}

void PainterOutput::strokeRect(const QRectF& rect, const VectorPen& pen)
{
    setPen(pen);
    painter_.drawRect(rect);
}

void PainterOutput::text(const VectorText& t)
{
    // Text takes only the pen's colour: keeping the rest as the figures have it spares the
    // device writing out the whole pen for every label and again for the figure after it.
    setPen({t.color, penSet_ ? pen_.width : 1, 0});
    const bool turned = t.angle != 0;
    if (turned) {
        painter_.save();
        painter_.translate(t.x, t.y);
        painter_.rotate(-t.angle); // counter-clockwise on the screen
    }
    const QPointF baseline = turned ? QPointF(0, t.ascent) : QPointF(t.x, t.y + t.ascent);
    if (t.glyphs && t.raw) {
        QGlyphRun run;
        run.setRawFont(*t.raw);
        run.setGlyphIndexes(*t.glyphs);
        run.setPositions(*t.positions);
        run.setUnderline(t.font->underline());
        run.setStrikeOut(t.font->strikeOut());
        painter_.drawGlyphRun(baseline, run);
    } else {
        painter_.setFont(*t.font);
        painter_.drawText(baseline, *t.text);
    }
    if (turned) {
        painter_.restore();
        penSet_ = false;
    }
}
