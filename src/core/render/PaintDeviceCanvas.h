#pragma once

#include "render/Canvas.h"
#include "render/Fonts.h"
#include "render/LogicalFont.h"
#include "render/VectorOutput.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRawFont>

#include <array>
#include <map>
#include <memory>
#include <tuple>

class QPaintDevice;

// The canvas over any paint device (a PDF writer) whose units are pixels of 1/96 inch, or over
// another vector output (the SVG writer): the picture the QImage canvas makes, as vector
// figures and real text. Texts are measured against a 96 dots-per-inch image exactly as the
// QImage canvas measures them (character by character where no shaping is needed, as it lays
// them out), so every label lands where it lands in the PNG. Figures are placed half a pixel
// in, where the aliased raster puts the pixels they cover. Hatches are drawn as lines, which
// every vector format keeps; XOR drawing is not available and draws as copy.
class PaintDeviceCanvas : public Canvas
{
public:
    // Starts painting on device, which outlives the canvas; width and height in pixels.
    PaintDeviceCanvas(QPaintDevice& device, int width, int height);
    // Draws into output, which outlives the canvas.
    PaintDeviceCanvas(VectorOutput& output, int width, int height);
    ~PaintDeviceCanvas() override;
    PaintDeviceCanvas(const PaintDeviceCanvas&) = delete;
    PaintDeviceCanvas& operator=(const PaintDeviceCanvas&) = delete;

    // Ends painting; false when the device reported a failure.
    bool finish();
    bool isActive() const { return out_->isActive(); }

    void Clear() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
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
    void SetMode(DrawMode mode) override { mode_ = mode; }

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

private:
    struct Glyph {
        quint32 index = 0;
        double advance = 0;
        bool known = false;
    };
    struct TextFont {
        TextFont(const QFont& asked, const QPaintDevice* reference);
        QFont font; // the face actually used, named by its real family
        QFontMetricsF metrics;
        double pixelSize;
        QRawFont raw;
        mutable std::array<Glyph, 128> ascii;
        mutable QHash<char16_t, Glyph> others;

        const Glyph& glyph(char16_t c) const;
        // The glyphs and pen positions of a text that needs no shaping and has a glyph for
        // every character in this face, and its width; false for any other text.
        bool layout(const QString& text, QList<quint32>& glyphs, QList<QPointF>& positions,
                    double& width) const;
    };

    VectorPen pen(Rgb color, int16_t style) const { return {color, drawWidth_, style}; }
    double width(const TextFont& font, const QString& text) const;
    void hatch(double cx, double cy, double r, Qt::BrushStyle style);
    const TextFont& canvasFont() const;
    const TextFont& deviceFont(const LogicalFont& record) const;
    void drawText(const TextFont& font, double x, double y, double angle, const QString& text);

    std::unique_ptr<VectorOutput> ownOutput_;
    VectorOutput* out_;
    int width_;
    int height_;
    QImage reference_; // 96 dpi: the QImage canvas's measure

    Rgb foreColor_ = kBlack;
    int16_t drawStyle_ = 0;
    int drawWidth_ = 1;
    Rgb fillColor_ = kBlack;
    int16_t fillStyle_ = 1;
    DrawMode mode_ = DrawMode::CopyPen;

    QString fontName_ = QStringLiteral("Sans Serif");
    double fontPoints_ = 8;
    double currentX_ = 0;
    double currentY_ = 0;
    mutable std::map<std::pair<QString, double>, TextFont> canvasFonts_;
    mutable std::map<RecordFontKey, TextFont> deviceFonts_;
    mutable QList<quint32> glyphs_;
    mutable QList<QPointF> positions_;
};
