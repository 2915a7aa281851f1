#pragma once

#include "render/VectorOutput.h"

#include <QPainter>

class QPaintDevice;

// The figures painted with QPainter on a paint device whose units are pixels (a PDF writer at
// 96 dots per inch). Texts whose glyphs are known go out as glyph runs, which spares the device
// shaping every label again; the device still embeds the faces and keeps the texts readable.
class PainterOutput : public VectorOutput
{
public:
    explicit PainterOutput(QPaintDevice& device);
    ~PainterOutput() override;
    PainterOutput(const PainterOutput&) = delete;
    PainterOutput& operator=(const PainterOutput&) = delete;

    bool isActive() const override { return painter_.isActive(); }
    void fillRect(const QRectF& rect, Rgb color) override;
    void line(const QLineF& line, const VectorPen& pen) override;
    void fillCircle(const QPointF& centre, double radius, Rgb color) override;
    void strokeCircle(const QPointF& centre, double radius, const VectorPen& pen) override;
    void strokeRect(const QRectF& rect, const VectorPen& pen) override;
    void text(const VectorText& text) override;
    bool finish() override;

private:
    void setPen(const VectorPen& pen);

    QPainter painter_;
    bool penSet_ = false;
    VectorPen pen_;
};
