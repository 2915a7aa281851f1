/*
 * Each Line call first stores its end points, color and the drawing state of that moment in
 * strokes, then hands the same arguments to the real canvas, so the picture is still drawn.
 */
#pragma once

#include "render/QImageCanvas.h"

#include <vector>

// The real picture canvas, also recording every line drawn with the state it was drawn in.
class RecordingCanvas : public QImageCanvas {
public:
    RecordingCanvas(int width = 400, int height = 300) : QImageCanvas(width, height) {}

    struct Stroke {
        int64_t x1, y1, x2, y2;
        Rgb color;
        int width;
        int16_t style;
        DrawMode mode;
    };
    std::vector<Stroke> strokes;

    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override
    {
        strokes.push_back({x1, y1, x2, y2, color, DrawWidth(), DrawStyle(), Mode()});
        QImageCanvas::Line(x1, y1, x2, y2, color);
    }
    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override
    {
        // No color is passed here, so the stroke records the current ForeColor.
        strokes.push_back({x1, y1, x2, y2, ForeColor(), DrawWidth(), DrawStyle(), Mode()});
        QImageCanvas::Line(x1, y1, x2, y2);
    }
};
