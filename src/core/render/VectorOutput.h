#pragma once

#include "render/Canvas.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <cstdint>

// What the vector canvas hands to a picture format: figures in pixels, already clipped, placed
// where the PNG puts its pixels, in the colours and styles of the canvas. One output paints them
// on a QPaintDevice (the PDF), another writes them as SVG elements.

// A stroke: flat ends, mitred corners, the dash style codes of the canvas (5: none).
struct VectorPen {
    Rgb color = kBlack;
    int width = 1;
    int16_t style = 0;
};

// One text: its top-left corner at (x, y) in its own frame, turned by angle degrees
// counter-clockwise about that corner; the baseline lies ascent below the top.
struct VectorText {
    const QFont* font = nullptr;
    double pixelSize = 12;
    double x = 0;
    double y = 0;
    double ascent = 0;
    double angle = 0;
    Rgb color = kBlack;
    const QString* text = nullptr;
    // The glyphs of the face, when every character has one there: their indexes and their pen
    // positions from the start of the baseline. Null when the text needs shaping.
    const QRawFont* raw = nullptr;
    const QList<quint32>* glyphs = nullptr;
    const QList<QPointF>* positions = nullptr;
};

class VectorOutput
{
public:
    virtual ~VectorOutput() = default;

    virtual bool isActive() const = 0;
    virtual void fillRect(const QRectF& rect, Rgb color) = 0;
    virtual void line(const QLineF& line, const VectorPen& pen) = 0;
    virtual void fillCircle(const QPointF& centre, double radius, Rgb color) = 0;
    virtual void strokeCircle(const QPointF& centre, double radius, const VectorPen& pen) = 0;
    virtual void strokeRect(const QRectF& rect, const VectorPen& pen) = 0;
    virtual void text(const VectorText& text) = 0;
    // Ends the picture; false when it could not be made.
    virtual bool finish() = 0;
};
