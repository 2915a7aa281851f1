#pragma once

#include "render/CanvasState.h"
#include "render/TextLayout.h"
#include "render/VectorOutput.h"

#include <QImage>

#include <memory>

class QPaintDevice;

// The canvas of the vector pictures, over any paint device whose units are pixels of 1/96 inch
// (the PDF writer) or over another vector output (the SVG writer): the picture the QImage canvas
// makes, as vector figures and real text. Texts are measured against a 96 dots-per-inch image
// exactly as the QImage canvas measures them (character by character where no shaping is needed, as
// it lays them out), so every label lands where it lands in the PNG. Figures are placed half a
// pixel in, where the aliased raster puts the pixels they cover. Hatches are drawn as lines, which
// every vector format keeps; XOR drawing is not available and draws as copy.
class VectorCanvas : public StatefulCanvas
{
public:
    // Starts painting on device, which outlives the canvas; width and height in pixels.
    VectorCanvas(QPaintDevice& device, int width, int height);
    // Draws into output, which outlives the canvas.
    VectorCanvas(VectorOutput& output, int width, int height);
    ~VectorCanvas() override;
    VectorCanvas(const VectorCanvas&) = delete;
    VectorCanvas& operator=(const VectorCanvas&) = delete;

    // Ends painting; false when the device reported a failure.
    bool finish();
    bool isActive() const { return out_->isActive(); }

    void Clear() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    Rgb BackColor() const override { return kWhite; }

    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override;
    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
    void Circle(double cx, double cy, double radius) override;
    void Circle(double cx, double cy, double radius, Rgb outline) override;
    void Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override;
    void Dot(int64_t x, int64_t y, Rgb color) override;

private:
    VectorPen pen(Rgb color, int16_t style) const { return {color, state_.drawWidth, style}; }
    void hatch(double cx, double cy, double r, Qt::BrushStyle style);
    void drawText(const TextFace& face, double x, double y, double angle,
                  const QString& text) override;

    std::unique_ptr<VectorOutput> ownOutput_;
    VectorOutput* out_;
    int width_;
    int height_;
    QImage reference_; // 96 dpi: the QImage canvas's measure
};
