#pragma once

#include "render/Canvas.h"
#include "render/Fonts.h"
#include "render/GlyphMasks.h"
#include "render/LogicalFont.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRawFont>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

class BandPainters;
class QLine;
class QPainter;

// The canvas as a persistent QImage drawn with QPainter: aliased, so every pixel lands where
// the integer coordinates say; XOR through the raster operation on an RGB32 picture, so a
// figure drawn twice leaves the picture exactly as it was. The picture is 96 dots per inch, so
// point sizes give the pixel sizes that the label layout assumes.
class QImageCanvas : public Canvas
{
public:
    QImageCanvas(int width, int height);
    ~QImageCanvas() override;
    QImageCanvas(const QImageCanvas&) = delete;
    QImageCanvas& operator=(const QImageCanvas&) = delete;

    // The picture, with every drawing so far in it.
    const QImage& image() const;
    // Grows or shrinks the picture keeping what is drawn; new area is white.
    void Resize(int w, int h);

    void Clear() override;
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    Rgb BackColor() const override { return kWhite; }

    Rgb ForeColor() const override { return foreColor_; }
    void SetForeColor(Rgb color) override { foreColor_ = color; }
    int16_t DrawStyle() const override { return drawStyle_; }
    void SetDrawStyle(int16_t style) override { drawStyle_ = style; }
    int DrawWidth() const override { return drawWidth_; }
    void SetDrawWidth(int width) override { drawWidth_ = width < 1 ? 1 : width; }
    Rgb FillColor() const override { return fillColor_; }
    void SetFillColor(Rgb color) override { fillColor_ = color; }
    int16_t FillStyle() const override { return fillStyle_; }
    void SetFillStyle(int16_t style) override { fillStyle_ = style; }
    DrawMode Mode() const override { return mode_; }
    void SetMode(DrawMode mode) override;

    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override;
    void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override;
    void Circle(double cx, double cy, double radius) override;
    void Circle(double cx, double cy, double radius, Rgb outline) override;
    void Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) override;
    void Dot(int64_t x, int64_t y, Rgb color) override;

    void SetFont(const QString& name, double points) override;
    QString FontName() const override { return fontName_; }
    double FontSize() const override { return fontPoints_; }
    void SetTextPosition(double x, double y) override;
    double CurrentX() const override { return currentX_; }
    double CurrentY() const override { return currentY_; }
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void Print(const QString& text) override;
    QSizeF DeviceTextSize(const LogicalFont& font, const QString& text) const override;
    void PrintWithFont(const LogicalFont& font, const QString& text) override;

    // How many threads a full redraw may draw its bands on (1: only the calling one), and the
    // fewest view entries for which it does: below, waking the threads costs more than it
    // saves. Starts with one thread per processor.
    void SetBandThreads(int threads, int fewestEntries = 512);
    int BandThreads() const { return bandThreads_; }
    int BandFewestEntries() const { return bandFewest_; }
    // The painters of the bands, one canvas per thread; made on first use, each thread starting
    // with warmUp (when given) on a canvas of its own.
    BandPainters& Bands(const std::function<void(QImageCanvas&, int)>& warmUp = {});
    // A canvas whose picture starts undefined: a band painter makes white what it draws on.
    static std::unique_ptr<QImageCanvas> Scratch(int width, int height);
    // Takes over another canvas's drawing state: pen, fill, mode, canvas font, text position.
    void CopyStateFrom(const QImageCanvas& other);
    // Rows top to bottom - 1 made white. Copying rows in from a canvas of the same size may run
    // on several threads at once for disjoint rows, between BeginRowCopies and the next
    // drawing on this canvas.
    void FillRows(int top, int bottom);
    void BeginRowCopies();
    void CopyRows(const QImageCanvas& from, int top, int bottom);

    // Text in copy mode is put together from glyph masks that QPainter drew once per font,
    // angle and glyph; off, every string goes through QPainter. Both give the same pixels.
    void SetGlyphMasks(bool on) { glyphMasksOn_ = on; }

private:
    struct Glyph {
        quint32 index = 0;
        double advance = 0;
        bool known = false;
    };
    struct CachedFont {
        CachedFont(const QFont& f, const QPaintDevice* device, int number);
        QFont font;
        QFontMetricsF metrics;
        QRawFont raw;
        double ascent = 0;
        double height = 0;
        // Glyph index (0: not in this face) and advance of a character, looked up once.
        const Glyph& glyph(char16_t c) const;
        mutable std::array<Glyph, 128> ascii;
        mutable QHash<char16_t, Glyph> glyphs;
        // The font's number in this canvas, under which the glyph masks keep its glyphs.
        int id = 0;
    };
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
    const CachedFont& canvasFont() const;
    const CachedFont& deviceFont(const LogicalFont& font) const;
    const CachedFont& findDeviceFont(const LogicalFont& font) const;
    void drawText(const CachedFont& font, double x, double y, double angle, const QString& text);
    // Lays out a string of simple characters straight from the font's glyph table, skipping
    // the general shaper; false for anything that needs shaping or a fallback font.
    bool layoutSimple(const CachedFont& font, const QString& text, double& width) const;
    double textWidth(const CachedFont& font, const QString& text) const;

    mutable QImage image_;
    uchar* copyRows_ = nullptr;
    int bandThreads_ = 1;
    int bandFewest_ = 512;
    std::unique_ptr<BandPainters> bands_;
    mutable std::unique_ptr<QPainter> painter_;
    PenKey pen_;
    BrushKey brush_;
    bool glyphMasksOn_ = true;

    Rgb foreColor_ = kBlack;
    int16_t drawStyle_ = 0;
    int drawWidth_ = 1;
    Rgb fillColor_ = kBlack;
    int16_t fillStyle_ = 1;
    DrawMode mode_ = DrawMode::CopyPen;

    QString fontName_;
    double fontPoints_ = 8;
    mutable const CachedFont* canvasFont_ = nullptr;
    double currentX_ = 0;
    double currentY_ = 0;

    // Fonts are made once per face and size and reused: labels ask for the same few sizes
    // thousands of times in a redraw. The angle is a painter rotation, not a font property.
    mutable std::map<std::pair<QString, double>, CachedFont> canvasFonts_;
    mutable std::map<RecordFontKey, CachedFont> deviceFonts_;
    // The record last asked for (escapement aside) and its font: labels ask for one record
    // after another that differ only in their angle.
    mutable LogicalFont lastRecord_;
    mutable const CachedFont* lastDeviceFont_ = nullptr;
    mutable int fontCount_ = 0; // fonts made so far, each numbered in turn
    GlyphMasks glyphMasks_;
    mutable QList<quint32> glyphIndexes_;
    mutable QList<QPointF> glyphPositions_;
    // The last simple layout, reused when a label is measured and then printed.
    mutable const CachedFont* layoutFont_ = nullptr;
    mutable QString layoutText_;
    mutable double layoutWidth_ = 0;
};

// Colour value with red in the low byte as a QColor, and back.
QColor ToQColor(Rgb color);
Rgb FromQColor(const QColor& color);
