#pragma once

#include "render/Canvas.h"
#include "render/TextLayout.h"

#include <QString>

#include <cstdint>

// The drawing state that stays between a canvas's operations: pen, fill, draw mode, canvas
// font and text position.
struct CanvasState {
    Rgb foreColor = kBlack;
    int16_t drawStyle = 0;
    int drawWidth = 1;
    Rgb fillColor = kBlack;
    int16_t fillStyle = 1;
    DrawMode mode = DrawMode::CopyPen;
    QString fontName = QStringLiteral("Sans Serif");
    double fontPoints = 8;
    double currentX = 0;
    double currentY = 0;
};

// A canvas that keeps its drawing state in a CanvasState and measures text in faces of its own:
// the operations that only read or set the state, and text measured and laid out the same way
// on every canvas, so that a label lands on the same pixels in every picture.
class StatefulCanvas : public Canvas
{
public:
    Rgb ForeColor() const override { return state_.foreColor; }
    void SetForeColor(Rgb color) override { state_.foreColor = color; }
    int16_t DrawStyle() const override { return state_.drawStyle; }
    void SetDrawStyle(int16_t style) override { state_.drawStyle = style; }
    int DrawWidth() const override { return state_.drawWidth; }
    void SetDrawWidth(int width) override { state_.drawWidth = width < 1 ? 1 : width; }
    Rgb FillColor() const override { return state_.fillColor; }
    void SetFillColor(Rgb color) override { state_.fillColor = color; }
    int16_t FillStyle() const override { return state_.fillStyle; }
    void SetFillStyle(int16_t style) override { state_.fillStyle = style; }
    DrawMode Mode() const override { return state_.mode; }
    void SetMode(DrawMode mode) override { state_.mode = mode; }

    void SetFont(const QString& name, double points) override
    {
        state_.fontName = name;
        state_.fontPoints = points;
    }
    QString FontName() const override { return state_.fontName; }
    double FontSize() const override { return state_.fontPoints; }
    void SetTextPosition(double x, double y) override
    {
        state_.currentX = x;
        state_.currentY = y;
    }
    double CurrentX() const override { return state_.currentX; }
    double CurrentY() const override { return state_.currentY; }

    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void Print(const QString& text) override;
    QSizeF DeviceTextSize(const LogicalFont& font, const QString& text) const override;
    void PrintWithFont(const LogicalFont& font, const QString& text) override;

    const CanvasState& state() const { return state_; }

protected:
    // The faces as TextFaces makes them: plainFont sets a family up the way the canvas draws,
    // device (which may be a member of the canvas still to be made) measures, finish completes.
    StatefulCanvas(QFont (*plainFont)(const QString& family), const QPaintDevice* device,
                   void (*finish)(TextFace& face) = nullptr);

    // Draws text in face with its top-left corner at (x, y) in its own frame, turned by angle
    // degrees counter-clockwise about that corner, in the pen colour.
    virtual void drawText(const TextFace& face, double x, double y, double angle,
                          const QString& text) = 0;

    CanvasState state_;
    // Measuring text makes faces and layouts but changes nothing drawn.
    mutable TextFaces faces_;
    mutable TextLayout layout_;
};
