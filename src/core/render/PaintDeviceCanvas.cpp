#include "render/PaintDeviceCanvas.h"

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

// 96 dots per inch in dots per metre, as the QImage canvas's picture.
constexpr int kDotsPerMetre = 3780;
// The default size of a logical font with height 0: about a 12 pixel face.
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
        const double dist = (d - centre) / norm; // signed distance of the line from the centre
        const double half = std::sqrt(std::max(0.0, r * r - dist * dist));
        const double fx = cx + dist * a / norm, fy = cy + dist * b / norm; // foot of the centre
        const double tx = -b / norm, ty = a / norm;                        // along the line
        drawChord(QPointF(fx - half * tx, fy - half * ty), QPointF(fx + half * tx, fy + half * ty));
    }
}

// Characters that need no shaping, as the QImage canvas lays them out: Latin, Greek, Cyrillic
// and the common punctuation before the combining marks, and the CJK blocks.
bool IsSimpleCharacter(char16_t c)
{
    return (c >= 0x20 && c < 0x0300) || (c >= 0x0370 && c < 0x0590) ||
           (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

PaintDeviceCanvas::TextFont::TextFont(const QFont& asked, const QPaintDevice* reference)
    : font(asked), metrics(asked, reference),
      pixelSize(asked.pixelSize() > 0 ? asked.pixelSize() : asked.pointSizeF() * 96.0 / 72.0),
      raw(QRawFont::fromFont(asked))
{
    // Name the face that the substitutions chose, and the faces after it that draw what it
    // lacks (the Song face's Han characters), so that a viewer without them shows them too.
    const QString chosen = QFontInfo(asked).family();
    QStringList faces{chosen};
    const QStringList installed = QFontDatabase::families();
    for (const QString& face : QFont::substitutes(asked.family())) {
        // Substitutes come lower-cased: name each as the font calls itself.
        const auto it = std::find_if(installed.begin(), installed.end(), [&](const QString& f) {
            return f.compare(face, Qt::CaseInsensitive) == 0;
        });
        if (it != installed.end() && it->compare(chosen, Qt::CaseInsensitive) != 0)
            faces << *it;
    }
    font.setFamilies(faces);
    if (raw.isValid())
        raw.setPixelSize(pixelSize);
}

const PaintDeviceCanvas::Glyph& PaintDeviceCanvas::TextFont::glyph(char16_t c) const
{
    if (c < ascii.size() && ascii[c].known)
        return ascii[c];
    if (const auto it = others.constFind(c); it != others.constEnd())
        return *it;
    Glyph g;
    const QList<quint32> index = raw.glyphIndexesForString(QString(QChar(c)));
    g.index = index.size() == 1 ? index[0] : 0;
    g.advance = metrics.horizontalAdvance(QChar(c));
    g.known = true;
    if (c < ascii.size())
        return ascii[c] = g;
    return *others.insert(c, g);
}

bool PaintDeviceCanvas::TextFont::layout(const QString& text, QList<quint32>& glyphs,
                                         QList<QPointF>& positions, double& width) const
{
    if (!raw.isValid())
        return false;
    glyphs.resize(text.size());
    positions.resize(text.size());
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!IsSimpleCharacter(c))
            return false;
        const Glyph& g = glyph(c);
        if (g.index == 0)
            return false; // another face would draw it
        glyphs[i] = g.index;
        positions[i] = QPointF(x, 0);
        x += g.advance;
    }
    width = x;
    return true;
}

PaintDeviceCanvas::PaintDeviceCanvas(QPaintDevice& device, int width, int height)
    : PaintDeviceCanvas(*new PainterOutput(device), width, height)
{
    ownOutput_.reset(out_);
}

PaintDeviceCanvas::PaintDeviceCanvas(VectorOutput& output, int width, int height)
    : out_(&output), width_(std::max(width, 1)), height_(std::max(height, 1)),
      reference_(1, 1, QImage::Format_RGB32)
{
    reference_.setDotsPerMeterX(kDotsPerMetre);
    reference_.setDotsPerMeterY(kDotsPerMetre);
}

PaintDeviceCanvas::~PaintDeviceCanvas() { finish(); }

bool PaintDeviceCanvas::finish() { return !out_->isActive() || out_->finish(); }

void PaintDeviceCanvas::Clear()
{
    if (out_->isActive())
        out_->fillRect(QRectF(0, 0, width_, height_), kWhite);
}

void PaintDeviceCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (drawStyle_ == 5 || !out_->isActive())
        return;
    double fx1 = double(x1), fy1 = double(y1), fx2 = double(x2), fy2 = double(y2);
    const double m = kMargin + drawWidth_;
    if (!ClipSegment(fx1, fy1, fx2, fy2, -m, -m, width_ + m, height_ + m))
        return;
    out_->line(QLineF(fx1 + 0.5, fy1 + 0.5, fx2 + 0.5, fy2 + 0.5), pen(color, drawStyle_));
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
    const VectorPen hatchPen{fillColor_, 1, 0};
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

void PaintDeviceCanvas::Circle(double cx, double cy, double radius, Rgb outline)
{
    if (!out_->isActive() || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) ||
        radius < 0)
        return;
    const double reach = radius + drawWidth_;
    if (cx + reach < -kMargin || cy + reach < -kMargin || cx - reach > width_ + kMargin ||
        cy - reach > height_ + kMargin || reach > 1e6)
        return;
    double r = radius;
    if (drawStyle_ == 6 && drawWidth_ > 1)
        r = std::max(0.0, radius - drawWidth_ / 2.0); // the outline stays inside the circle
    const QPointF centre(cx + 0.5, cy + 0.5);
    const Qt::BrushStyle fill = HatchPattern(fillStyle_);
    if (fill == Qt::SolidPattern)
        out_->fillCircle(centre, r, fillColor_);
    else if (fill != Qt::NoBrush)
        hatch(centre.x(), centre.y(), r, fill);
    if (drawStyle_ != 5)
        out_->strokeCircle(centre, r, pen(outline, drawStyle_));
}

void PaintDeviceCanvas::Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (drawStyle_ == 5 || !out_->isActive())
        return;
    const auto clampX = [&](int64_t v) {
        return double(std::clamp<int64_t>(v, -int64_t(kMargin), width_ + int64_t(kMargin)));
    };
    const auto clampY = [&](int64_t v) {
        return double(std::clamp<int64_t>(v, -int64_t(kMargin), height_ + int64_t(kMargin)));
    };
    const double l = clampX(std::min(x1, x2)), r = clampX(std::max(x1, x2));
    const double t = clampY(std::min(y1, y2)), b = clampY(std::max(y1, y2));
    out_->strokeRect(QRectF(l + 0.5, t + 0.5, r - l, b - t), pen(color, drawStyle_));
}

void PaintDeviceCanvas::Dot(int64_t x, int64_t y, Rgb color)
{
    if (!out_->isActive() || x < -drawWidth_ || y < -drawWidth_ || x > width_ + drawWidth_ ||
        y > height_ + drawWidth_)
        return;
    // The square of pixels the QImage canvas fills.
    const int w = drawWidth_;
    const int64_t half = w <= 1 ? 0 : w / 2; // whole pixels, as the raster has them
    const double left = double(x - half);
    const double top = double(y - half);
    out_->fillRect(QRectF(left, top, w, w), color);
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
    const RecordFontKey key = RecordFontKeyOf(record);
    auto it = deviceFonts_.find(key);
    if (it != deviceFonts_.end())
        return it->second;
    const QFont font = FontForRecord(record, PlainFont(RecordFaceName(record)), &reference_);
    return deviceFonts_.try_emplace(key, font, &reference_).first->second;
}

void PaintDeviceCanvas::SetTextPosition(double x, double y)
{
    currentX_ = x;
    currentY_ = y;
}

double PaintDeviceCanvas::width(const TextFont& font, const QString& text) const
{
    double w = 0;
    return font.layout(text, glyphs_, positions_, w) ? w : font.metrics.horizontalAdvance(text);
}

double PaintDeviceCanvas::TextWidth(const QString& text) const { return width(canvasFont(), text); }

double PaintDeviceCanvas::TextHeight(const QString&) const { return canvasFont().metrics.height(); }

void PaintDeviceCanvas::drawText(const TextFont& font, double x, double y, double angle,
                                 const QString& text)
{
    if (text.isEmpty() || !out_->isActive() || !std::isfinite(x) || !std::isfinite(y))
        return;
    double w = 0;
    const bool laidOut = font.layout(text, glyphs_, positions_, w);
    if (!laidOut)
        w = font.metrics.horizontalAdvance(text);
    const double reach = w + font.metrics.height();
    if (x + reach < 0 || y + reach < 0 || x - reach > width_ || y - reach > height_)
        return;
    VectorText t;
    t.font = &font.font;
    t.pixelSize = font.pixelSize;
    t.x = x;
    t.y = y;
    t.ascent = font.metrics.ascent();
    t.angle = angle;
    t.color = foreColor_;
    t.text = &text;
    if (laidOut) {
        t.raw = &font.raw;
        t.glyphs = &glyphs_;
        t.positions = &positions_;
    }
    out_->text(t);
}

void PaintDeviceCanvas::Print(const QString& text)
{
    drawText(canvasFont(), currentX_, currentY_, 0, text);
}

QSizeF PaintDeviceCanvas::DeviceTextSize(const LogicalFont& font, const QString& text) const
{
    const TextFont& f = deviceFont(font);
    return QSizeF(width(f, text), f.metrics.height());
}

void PaintDeviceCanvas::PrintWithFont(const LogicalFont& font, const QString& text)
{
    drawText(deviceFont(font), currentX_, currentY_, font.escapement / 10.0, text);
}
