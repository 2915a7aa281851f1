#pragma once

#include <QSizeF>
#include <QString>
#include <cstdint>

struct LogicalFont;

// Colours are 32-bit values with red in the low byte, green next, blue third.
using Rgb = uint32_t;
constexpr Rgb kRed = 0x000000FF;
constexpr Rgb kGreen = 0x0000FF00;
constexpr Rgb kWhite = 0x00FFFFFF;
constexpr Rgb kBlack = 0x00000000;

enum class DrawMode { CopyPen, XorPen };

// A persistent picture in pixel units (y grows downwards) with a drawing state that stays
// between operations. Exactly the operations the system needs.
class Canvas
{
public:
    virtual ~Canvas() = default;

    virtual void Clear() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Rgb BackColor() const = 0;

    virtual Rgb ForeColor() const = 0;
    virtual void SetForeColor(Rgb color) = 0;
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 transparent, 6 inside solid.
    virtual int16_t DrawStyle() const = 0;
    virtual void SetDrawStyle(int16_t style) = 0;
    virtual int DrawWidth() const = 0;
    virtual void SetDrawWidth(int width) = 0;
    virtual Rgb FillColor() const = 0;
    virtual void SetFillColor(Rgb color) = 0;
    // 0 solid, 1 transparent, 2..7 horizontal, vertical, upward diagonal, downward diagonal,
    // cross, diagonal cross.
    virtual int16_t FillStyle() const = 0;
    virtual void SetFillStyle(int16_t style) = 0;
    virtual DrawMode Mode() const = 0;
    virtual void SetMode(DrawMode mode) = 0;

    // Pixel coordinates are 64-bit so that far-off points after strong zooming never wrap;
    // the canvas clips what it draws.
    virtual void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) = 0;
    // Line in the current pen colour.
    virtual void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) = 0;
    // Outline in the pen colour, interior per fill colour and fill style.
    virtual void Circle(double cx, double cy, double radius) = 0;
    virtual void Circle(double cx, double cy, double radius, Rgb outline) = 0;
    // Rectangle outline with the current dash style, in an explicit colour.
    virtual void Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color) = 0;
    // A point of the current pen width.
    virtual void Dot(int64_t x, int64_t y, Rgb color) = 0;

    // The canvas font: a face name and a size in points (the picture is 96 dots per inch).
    virtual void SetFont(const QString& name, double points) = 0;
    virtual QString FontName() const = 0;
    virtual double FontSize() const = 0;
    // The current text position, the top-left corner of the next text output.
    virtual void SetTextPosition(double x, double y) = 0;
    virtual double CurrentX() const = 0;
    virtual double CurrentY() const = 0;
    // Width and height in pixels of a string in the canvas font.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight(const QString& text) const = 0;
    // Prints at the current text position in the pen colour on a transparent background.
    virtual void Print(const QString& text) = 0;

    // The same with a font made from a logical font record, borrowed for one output: the text
    // runs in the record's escapement direction, its top-left corner (in its own rotated frame)
    // at the current text position. The canvas font stays as it was.
    virtual QSizeF DeviceTextSize(const LogicalFont& font, const QString& text) const = 0;
    virtual void PrintWithFont(const LogicalFont& font, const QString& text) = 0;
};
