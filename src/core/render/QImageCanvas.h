#pragma once

#include "render/CanvasState.h"
#include "render/GlyphMasks.h"
#include "render/TextLayout.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <memory>

class BandPainters;
class QLine;
class QPainter;

// The canvas as a persistent QImage drawn with QPainter: aliased, so every pixel lands where
// the integer coordinates say; XOR through the raster operation on an RGB32 picture, so a
// figure drawn twice leaves the picture exactly as it was. The picture is 96 dots per inch.
class QImageCanvas : public StatefulCanvas
{
public:
    QImageCanvas(int width, int height);
    ~QImageCanvas() override;
    QImageCanvas(const QImageCanvas&) = delete;
    QImageCanvas& operator=(const QImageCanvas&) = delete;

    // The picture, with every drawing so far in it.
    const QImage& image() const;
    // Grows or shrinks the picture keeping what is drawn; new area is white.
    void resize(int w, int h);

    void Clear() override;
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    Rgb BackColor() const override { return kWhite; }
    void SetMode(DrawMode mode) override;

    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override;
    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
    void Circle(double cx, double cy, double radius) override;
    void Circle(double cx, double cy, double radius, Rgb outline) override;
    void Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override;
    void Dot(int64_t x, int64_t y, Rgb color) override;

    // How many threads a full redraw may draw its bands on (1: only the calling one), and the
    // fewest view entries for which it does: below, waking the threads costs more than it
    // saves. Starts with one thread per processor.
    void setBandThreads(int threads, int fewestEntries = 512);
    int bandThreads() const { return bandThreads_; }
    int bandFewestEntries() const { return bandFewest_; }
    // The painters of the bands, one canvas per thread; made on first use, each thread starting
    // with warmUp (when given) on a canvas of its own.
    BandPainters& bands(const std::function<void(QImageCanvas&, int)>& warmUp = {});
    // A canvas whose picture starts undefined: a band painter makes white what it draws on.
    static std::unique_ptr<QImageCanvas> scratch(int width, int height);
    // Takes over another canvas's drawing state: pen, fill, mode, canvas font, text position.
    void copyStateFrom(const QImageCanvas& other);
    // Rows top to bottom - 1 made white. Copying rows in from a canvas of the same size may run
    // on several threads at once for disjoint rows, between beginRowCopies and the next
    // drawing on this canvas.
    void fillRows(int top, int bottom);
    void beginRowCopies();
    void copyRows(const QImageCanvas& from, int top, int bottom);

    // Text in copy mode is put together from glyph masks that QPainter drew once per font,
    // angle and glyph; off, every string goes through QPainter. Both give the same pixels.
    void setGlyphMasks(bool on) { glyphMasksOn_ = on; }

private:
    // The pen and brush last handed to the painter, so that unchanged ones are not set again.
    struct PenKey {
        Rgb color = 0;
        int width = 0;
        int16_t style = -1;
        bool operator==(const PenKey&) const = default;
    };
    struct BrushKey {
        Rgb color = 0;
        int16_t style = -1;
        bool operator==(const BrushKey&) const = default;
    };

    struct Undefined {
    };
    QImageCanvas(int width, int height, Undefined);

    QPainter& painter();
    void endPainting() const;
    void applyMode();
    // A segment with the pen already set, within the rasteriser's range.
    void drawSegment(QPainter& p, const QLine& line);
    // Sets the outline pen (dash style 5 as given) and the fill brush unless already set.
    void usePen(QPainter& p, Rgb color, int16_t style);
    void useBrush(QPainter& p, int16_t style);
    // A circle far larger than the picture: only what falls on the picture, row by row.
    void drawLargeCircle(double cx, double cy, double radius, Rgb outline);
    void drawText(const TextFace& face, double x, double y, double angle,
                  const QString& text) override;

    mutable QImage image_;
    uchar* copyRows_ = nullptr;
    int bandThreads_ = 1;
    int bandFewest_ = 512;
    std::unique_ptr<BandPainters> bands_;
    mutable std::unique_ptr<QPainter> painter_;
    PenKey pen_;
    BrushKey brush_;
    bool glyphMasksOn_ = true;

    GlyphMasks glyphMasks_;
};

// Colour value with red in the low byte as a QColor, and back.
QColor ToQColor(Rgb color);
Rgb FromQColor(const QColor& color);
