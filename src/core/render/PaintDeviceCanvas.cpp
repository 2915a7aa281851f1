#include "render/PaintDeviceCanvas.h"

#include "render/PainterStyles.h"
#include "render/QImageCanvas.h"

#include <QFontInfo>
#include <QPaintDevice>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// 96 dots per inch in dots per metre, as the QImage canvas's picture.
constexpr int kDotsPerMetre = 3780;
// The default size of a logical font with height 0: about a 12 pixel face.
constexpr int kDefaultPixelHeight = 12;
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

QFont PlainFont(const QString& family)
{
    QFont font(family);
    // Without kerning a string is as wide as its characters, as the QImage canvas lays it out.
    font.setKerning(false);
    return font;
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
        const double dist = (d - centre) / norm;  // signed distance of the line from the centre
        const double half = std::sqrt(std::max(0.0, r * r - dist * dist));
        const double fx = cx + dist * a / norm, fy = cy + dist * b / norm;  // foot of the centre
        const double tx = -b / norm, ty = a / norm;                         // along the line
        drawChord(QPointF(fx - half * tx, fy - half * ty), QPointF(fx + half * tx, fy + half * ty));
    }
}

} // namespace

PaintDeviceCanvas::TextFont::TextFont(const QFont& asked, const QPaintDevice* reference)
    : font(asked), metrics(asked, reference)
{
    // Name the face that the substitutions chose, so that a viewer without them shows it too.
    font.setFamily(QFontInfo(asked).family());
}

PaintDeviceCanvas::PaintDeviceCanvas(QPaintDevice& device, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      reference_(1, 1, QImage::Format_RGB32)
{
    reference_.setDotsPerMeterX(kDotsPerMetre);
    reference_.setDotsPerMeterY(kDotsPerMetre);
    if (painter_.begin(&device)) {
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
    }
}

PaintDeviceCanvas::~PaintDeviceCanvas()
{
    finish();
}

bool PaintDeviceCanvas::finish()
{
    return !painter_.isActive() || painter_.end();
}

void PaintDeviceCanvas::Clear()
{
    if (painter_.isActive())
        painter_.fillRect(QRectF(0, 0, width_, height_), Qt::white);
}

void PaintDeviceCanvas::setPen(Rgb color, int16_t style)
{
    painter_.setPen(QPen(ToQColor(color), drawWidth_, DashPattern(style), Qt::FlatCap, Qt::MiterJoin));
}

void PaintDeviceCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (drawStyle_ == 5 || !painter_.isActive())
        return;
    double fx1 = double(x1), fy1 = double(y1), fx2 = double(x2), fy2 = double(y2);
    const double m = kMargin + drawWidth_;
    if (!ClipSegment(fx1, fy1, fx2, fy2, -m, -m, width_ + m, height_ + m))
        return;
    setPen(color, drawStyle_);
    painter_.drawLine(QLineF(fx1 + 0.5, fy1 + 0.5, fx2 + 0.5, fy2 + 0.5));
}

void PaintDeviceCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    Line(x1, y1, x2, y2, foreColor_);
}

void PaintDeviceCanvas::Circle(double cx, double cy, double radius)
{
    Circle(cx, cy, radius, foreColor_);
}

void PaintDeviceCanvas::hatch(double cx, double cy, double r, Qt::BrushStyle style)
{
    const HatchPhases& ph = Phases();
    painter_.setPen(QPen(ToQColor(fillColor_), 1, Qt::SolidLine, Qt::FlatCap));
    const auto drawChord = [&](QPointF a, QPointF b) { painter_.drawLine(a, b); };
    if (style == Qt::HorPattern || style == Qt::CrossPattern)
        Chords(cx, cy, r, 0, 1, ph.row, drawChord);
    if (style == Qt::VerPattern || style == Qt::CrossPattern)
        Chords(cx, cy, r, 1, 0, ph.column, drawChord);
    if (style == Qt::BDiagPattern || style == Qt::DiagCrossPattern)
        Chords(cx, cy, r, 1, 1, ph.up, drawChord);
    if (style == Qt::FDiagPattern || style == Qt::DiagCrossPattern)
        Chords(cx, cy, r, 1, -1, ph.down, drawChord);
}

void PaintDeviceCanvas::Circle(double cx, double cy, double radius, Rgb outline)
{
    if (!painter_.isActive() || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(radius) || radius < 0)
        return;
    const double reach = radius + drawWidth_;
    if (cx + reach < -kMargin || cy + reach < -kMargin || cx - reach > width_ + kMargin ||
        cy - reach > height_ + kMargin || reach > 1e6)
        return;
    double r = radius;
    if (drawStyle_ == 6 && drawWidth_ > 1)
        r = std::max(0.0, radius - drawWidth_ / 2.0);  // the outline stays inside the circle
    const QPointF centre(cx + 0.5, cy + 0.5);
    const Qt::BrushStyle fill = HatchPattern(fillStyle_);
    if (fill == Qt::SolidPattern) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(ToQColor(fillColor_));
        painter_.drawEllipse(centre, r, r);
    } else if (fill != Qt::NoBrush) {
        hatch(centre.x(), centre.y(), r, fill);
    }
    painter_.setBrush(Qt::NoBrush);
    setPen(outline, drawStyle_);
    painter_.drawEllipse(centre, r, r);
}

void PaintDeviceCanvas::Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (drawStyle_ == 5 || !painter_.isActive())
        return;
    const auto clampX = [&](int64_t v) { return double(std::clamp<int64_t>(v, -int64_t(kMargin), width_ + int64_t(kMargin))); };
    const auto clampY = [&](int64_t v) { return double(std::clamp<int64_t>(v, -int64_t(kMargin), height_ + int64_t(kMargin))); };
    const double l = clampX(std::min(x1, x2)), r = clampX(std::max(x1, x2));
    const double t = clampY(std::min(y1, y2)), b = clampY(std::max(y1, y2));
    setPen(color, drawStyle_);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(l + 0.5, t + 0.5, r - l, b - t));
}

void PaintDeviceCanvas::Dot(int64_t x, int64_t y, Rgb color)
{
    if (!painter_.isActive() || x < -drawWidth_ || y < -drawWidth_ ||
        x > width_ + drawWidth_ || y > height_ + drawWidth_)
        return;
    // The square of pixels the QImage canvas fills.
    const int w = drawWidth_;
    // Integer halves, as the QImage canvas's square of pixels has them.
    const int64_t half = w / 2;
    const double left = w <= 1 ? double(x) : double(x - half);
    const double top = w <= 1 ? double(y) : double(y - half);
    painter_.fillRect(QRectF(left, top, w, w), ToQColor(color));
}

void PaintDeviceCanvas::SetFont(const QString& name, double points)
{
    fontName_ = name;
    fontPoints_ = points;
}

const PaintDeviceCanvas::TextFont& PaintDeviceCanvas::canvasFont() const
{
    const auto key = std::make_pair(fontName_, fontPoints_);
    auto it = canvasFonts_.find(key);
    if (it == canvasFonts_.end()) {
        QFont font = PlainFont(fontName_);
        font.setPointSizeF(std::max(fontPoints_, 0.1));
        it = canvasFonts_.try_emplace(key, font, &reference_).first;
    }
    return it->second;
}

const PaintDeviceCanvas::TextFont& PaintDeviceCanvas::deviceFont(const LogicalFont& record) const
{
    const QByteArray face(record.faceName, int(qstrnlen(record.faceName, sizeof record.faceName)));
    const int weight = record.weight <= 0 ? 400 : std::clamp(int(record.weight), 1, 1000);
    const auto key = std::make_tuple(face, int(record.height), weight, int(record.italic));
    auto it = deviceFonts_.find(key);
    if (it != deviceFonts_.end())
        return it->second;
    QFont font = PlainFont(QString::fromLatin1(face));
    font.setWeight(QFont::Weight(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    if (record.height < 0) {
        font.setPixelSize(std::max(1, -int(record.height)));  // the em size in pixels
    } else {
        // The cell height (ascent plus descent).
        const int cell = record.height == 0 ? kDefaultPixelHeight : int(record.height);
        font.setPixelSize(cell);
        const double actual = QFontMetricsF(font, &reference_).height();
        if (actual > 0)
            font.setPixelSize(std::max(1, int(std::lround(cell * cell / actual))));
    }
    return deviceFonts_.try_emplace(key, font, &reference_).first->second;
}

void PaintDeviceCanvas::SetTextPosition(double x, double y)
{
    currentX_ = x;
    currentY_ = y;
}

double PaintDeviceCanvas::TextWidth(const QString& text) const
{
    return canvasFont().metrics.horizontalAdvance(text);
}

double PaintDeviceCanvas::TextHeight(const QString&) const
{
    return canvasFont().metrics.height();
}

void PaintDeviceCanvas::drawText(const TextFont& font, double x, double y, double angle,
                                 const QString& text)
{
    if (text.isEmpty() || !painter_.isActive() || !std::isfinite(x) || !std::isfinite(y))
        return;
    const double reach = font.metrics.horizontalAdvance(text) + font.metrics.height();
    if (x + reach < 0 || y + reach < 0 || x - reach > width_ || y - reach > height_)
        return;
    painter_.setPen(ToQColor(foreColor_));
    painter_.setFont(font.font);
    // Text is drawn from its baseline; the position names the top-left corner of the text.
    if (angle == 0) {
        painter_.drawText(QPointF(x, y + font.metrics.ascent()), text);
        return;
    }
    painter_.save();
    painter_.translate(x, y);
    painter_.rotate(-angle);  // counter-clockwise on the screen
    painter_.drawText(QPointF(0, font.metrics.ascent()), text);
    painter_.restore();
}

void PaintDeviceCanvas::Print(const QString& text)
{
    drawText(canvasFont(), currentX_, currentY_, 0, text);
}

QSizeF PaintDeviceCanvas::DeviceTextSize(const LogicalFont& font, const QString& text) const
{
    const TextFont& f = deviceFont(font);
    return QSizeF(f.metrics.horizontalAdvance(text), f.metrics.height());
}

void PaintDeviceCanvas::PrintWithFont(const LogicalFont& font, const QString& text)
{
    drawText(deviceFont(font), currentX_, currentY_, font.escapement / 10.0, text);
}
