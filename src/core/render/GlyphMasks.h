#pragma once

#include <QList>
#include <QPointF>
#include <QRgb>

#include <memory>

class QImage;
class QRawFont;

// Text put together from glyph masks: QPainter draws each glyph once per font and angle onto
// a scratch picture, the covered pixels are kept as runs, and later strings copy those runs
// into the picture. The pixels are exactly the ones QPainter would set for the same glyph run,
// at a fraction of its cost when the same few labels are drawn thousands of times.
class GlyphMasks
{
public:
    GlyphMasks();
    ~GlyphMasks();
    GlyphMasks(const GlyphMasks&) = delete;
    GlyphMasks& operator=(const GlyphMasks&) = delete;

    // Draws a laid-out glyph run of one font in one colour, as QPainter would with the painter
    // at (x, y) turned by angle degrees counter-clockwise and the baseline ascent below the
    // top: positions are relative to that baseline origin. fontId names the font for the
    // caller's whole lifetime. False, with nothing drawn, when one of the glyphs cannot be
    // drawn from a mask (too large, or partly covered pixels); QPainter must draw it then.
    bool draw(QImage& picture, int fontId, const QRawFont& font, const QList<quint32>& glyphs,
              const QList<QPointF>& positions, double x, double y, double ascent, double angle,
              QRgb color);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
