#pragma once

#include "render/QImageCanvas.h"

#include <vector>

// The real picture canvas, also recording every line drawn with the state it was drawn in.
class RecordingCanvas : public QImageCanvas
{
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
        record(x1, y1, x2, y2, color);
        const bool outer = !inLine_;
        inLine_ = true;
        QImageCanvas::Line(x1, y1, x2, y2, color);
        inLine_ = !outer;
    }
    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override
    {
        record(x1, y1, x2, y2, ForeColor());
        const bool outer = !inLine_;
        inLine_ = true;
        QImageCanvas::Line(x1, y1, x2, y2);
        inLine_ = !outer;
    }

private:
    // One stroke per call from outside, however the canvas forwards between its overloads.
    void record(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
    {
        if (!inLine_)
            strokes.push_back({x1, y1, x2, y2, color, DrawWidth(), DrawStyle(), Mode()});
    }
    bool inLine_ = false;
};
