#include "render/VectorCanvas.h"

#include "render/PainterOutput.h"
#include "render/PainterStyles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{

// How far outside the page a figure may still reach before it is left out or cut.
constexpr double kMargin = 64;
// The period of Qt's hatch patterns in pixels.
constexpr int kHatchPeriod = 8;

// Where the raster hatches lie within their period, read once off Qt's own patterns, so the
// vector lines fall on the pixels the PNG fills: the row of the horizontal lines, the column of
// the vertical ones, x + y of the upward diagonals and x - y of the downward ones (mod 8).
struct HatchPhases {
    int row = 0, column = 0, up = 0, down = 0;
};

const HatchPhases& Phases()
{
    static const HatchPhases phases = [] {
        const auto probe = [](Qt::BrushStyle style) {
            QImage tile(kHatchPeriod, kHatchPeriod, QImage::Format_RGB32);
            tile.fill(Qt::white);
            QPainter p(&tile);
            p.fillRect(tile.rect(), QBrush(Qt::black, style));
            p.end();
            return tile;
        };
        HatchPhases h;
        const QImage hor = probe(Qt::HorPattern), ver = probe(Qt::VerPattern);
        const QImage upward = probe(Qt::BDiagPattern), downward = probe(Qt::FDiagPattern);
        for (int i = 0; i < kHatchPeriod; ++i) {
            if (qGray(hor.pixel(0, i)) < 128)
                h.row = i;
            if (qGray(ver.pixel(i, 0)) < 128)
                h.column = i;
            if (qGray(upward.pixel(i, 0)) < 128)
                h.up = i;
            if (qGray(downward.pixel(i, 0)) < 128)
                h.down = i;
        }
        return h;
    }();
    return phases;
}

// Names the face that the substitutions chose, and the faces after it that draw what it lacks
// (the Song face's Han characters), so that a viewer without them shows them too.
void NameFaces(TextFace& face)
{
    const QString chosen = QFontInfo(face.font).family();
    QStringList faces{chosen};
    const QStringList installed = QFontDatabase::families();
    for (const QString& substitute : QFont::substitutes(face.font.family())) {
        // Substitutes come lower-cased: name each as the font calls itself.
        const auto it = std::find_if(installed.begin(), installed.end(), [&](const QString& f) {
            return f.compare(substitute, Qt::CaseInsensitive) == 0;
        });
        if (it != installed.end() && it->compare(chosen, Qt::CaseInsensitive) != 0)
            faces << *it;
    }
    face.font.setFamilies(faces);
    if (face.raw.isValid())
        face.raw.setPixelSize(face.pixelSize);
}

// The chords of the circle along the lines a*x + b*y = d (a, b from {-1, 0, 1}) for every d of
// the given phase, as pairs of end points.
template <typename Draw>
void Chords(double cx, double cy, double r, int a, int b, int phase, Draw drawChord)
{
    const double norm = std::sqrt(double(a * a + b * b));
    const double centre = a * cx + b * cy;
    const double reach = r * norm;
    // The lines through pixel centres: d = phase + 8k, plus the half-pixel shift of each term.
    const double shift = 0.5 * (a + b);
    const double first = std::ceil((centre - reach - phase - shift) / kHatchPeriod);
    for (double k = first;; ++k) {
        const double d = phase + shift + k * kHatchPeriod;
        if (d > centre + reach)
            break;
        const double dist = (d - centre) / norm; // signed distance of the line from the centre
        const double half = std::sqrt(std::max(0.0, r * r - dist * dist));
        const double fx = cx + dist * a / norm, fy = cy + dist * b / norm; // foot of the centre
        const double tx = -b / norm, ty = a / norm;                        // along the line
        drawChord(QPointF(fx - half * tx, fy - half * ty), QPointF(fx + half * tx, fy + half * ty));
    }
}

} // namespace

VectorCanvas::VectorCanvas(QPaintDevice& device, int width, int height)
    : VectorCanvas(*new PainterOutput(device), width, height)
{
    ownOutput_.reset(out_);
}

VectorCanvas::VectorCanvas(VectorOutput& output, int width, int height)
    : StatefulCanvas(&UnkernedFont, &reference_, &NameFaces), out_(&output),
      width_(std::max(width, 1)), height_(std::max(height, 1)),
      reference_(1, 1, QImage::Format_RGB32)
{
    reference_.setDotsPerMeterX(kDotsPerMetre);
    reference_.setDotsPerMeterY(kDotsPerMetre);
}

VectorCanvas::~VectorCanvas() { finish(); }

bool VectorCanvas::finish() { return !out_->isActive() || out_->finish(); }

void VectorCanvas::Clear()
{
    if (out_->isActive())
        out_->fillRect(QRectF(0, 0, width_, height_), kWhite);
}

void VectorCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (state_.drawStyle == 5 || !out_->isActive())
        return;
    double fx1 = double(x1), fy1 = double(y1), fx2 = double(x2), fy2 = double(y2);
    const double m = kMargin + state_.drawWidth;
    if (!ClipSegment(fx1, fy1, fx2, fy2, -m, -m, width_ + m, height_ + m))
        return;
    out_->line(QLineF(fx1 + 0.5, fy1 + 0.5, fx2 + 0.5, fy2 + 0.5), pen(color, state_.drawStyle));
}

void VectorCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    Line(x1, y1, x2, y2, state_.foreColor);
}

void VectorCanvas::Circle(double cx, double cy, double radius)
{
    Circle(cx, cy, radius, state_.foreColor);
}

void VectorCanvas::hatch(double cx, double cy, double r, Qt::BrushStyle style)
{
    const HatchPhases& ph = Phases();
    const VectorPen hatchPen{state_.fillColor, 1, 0};
    const auto drawChord = [&](QPointF a, QPointF b) { out_->line(QLineF(a, b), hatchPen); };
    if (style == Qt::HorPattern || style == Qt::CrossPattern)
        Chords(cx, cy, r, 0, 1, ph.row, drawChord);
    if (style == Qt::VerPattern || style == Qt::CrossPattern)
        Chords(cx, cy, r, 1, 0, ph.column, drawChord);
    if (style == Qt::BDiagPattern || style == Qt::DiagCrossPattern)
        Chords(cx, cy, r, 1, 1, ph.up, drawChord);
    if (style == Qt::FDiagPattern || style == Qt::DiagCrossPattern)
        Chords(cx, cy, r, 1, -1, ph.down, drawChord);
}

void VectorCanvas::Circle(double cx, double cy, double radius, Rgb outline)
{
    if (!out_->isActive() || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) ||
        radius < 0)
        return;
    const double reach = radius + state_.drawWidth;
    if (cx + reach < -kMargin || cy + reach < -kMargin || cx - reach > width_ + kMargin ||
        cy - reach > height_ + kMargin || reach > 1e6)
        return;
    double r = radius;
    if (state_.drawStyle == 6 && state_.drawWidth > 1)
        r = std::max(0.0, radius - state_.drawWidth / 2.0); // the outline stays inside the circle
    const QPointF centre(cx + 0.5, cy + 0.5);
    const Qt::BrushStyle fill = HatchPattern(state_.fillStyle);
    if (fill == Qt::SolidPattern)
        out_->fillCircle(centre, r, state_.fillColor);
    else if (fill != Qt::NoBrush)
        hatch(centre.x(), centre.y(), r, fill);
    if (state_.drawStyle != 5)
        out_->strokeCircle(centre, r, pen(outline, state_.drawStyle));
}

void VectorCanvas::Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (state_.drawStyle == 5 || !out_->isActive())
        return;
    const auto clampX = [&](int64_t v) {
        return double(std::clamp<int64_t>(v, -int64_t(kMargin), width_ + int64_t(kMargin)));
    };
    const auto clampY = [&](int64_t v) {
        return double(std::clamp<int64_t>(v, -int64_t(kMargin), height_ + int64_t(kMargin)));
    };
    const double l = clampX(std::min(x1, x2)), r = clampX(std::max(x1, x2));
    const double t = clampY(std::min(y1, y2)), b = clampY(std::max(y1, y2));
    out_->strokeRect(QRectF(l + 0.5, t + 0.5, r - l, b - t), pen(color, state_.drawStyle));
}

void VectorCanvas::Dot(int64_t x, int64_t y, Rgb color)
{
    if (!out_->isActive() || x < -state_.drawWidth || y < -state_.drawWidth ||
        x > width_ + state_.drawWidth || y > height_ + state_.drawWidth)
        return;
    // The square of pixels the QImage canvas fills.
    const int w = state_.drawWidth;
    const int64_t half = w <= 1 ? 0 : w / 2; // whole pixels, as the raster has them
    const double left = double(x - half);
    const double top = double(y - half);
    out_->fillRect(QRectF(left, top, w, w), color);
}

void VectorCanvas::drawText(const TextFace& face, double x, double y, double angle,
                            const QString& text)
{
    if (text.isEmpty() || !out_->isActive() || !std::isfinite(x) || !std::isfinite(y))
        return;
    bool laidOut = false;
    const double w = layout_.measure(face, text, &laidOut);
    const double reach = w + face.height;
    if (x + reach < 0 || y + reach < 0 || x - reach > width_ || y - reach > height_)
        return;
    VectorText t;
    t.font = &face.font;
    t.pixelSize = face.pixelSize;
    t.x = x;
    t.y = y;
    t.ascent = face.ascent;
    t.angle = angle;
    t.color = state_.foreColor;
    t.text = &text;
    if (laidOut) {
        t.raw = &face.raw;
        t.glyphs = &layout_.glyphs();
        t.positions = &layout_.positions();
    }
    out_->text(t);
}
