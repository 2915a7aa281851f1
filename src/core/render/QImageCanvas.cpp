#include "render/QImageCanvas.h"

#include "render/BandPainters.h"
#include "render/LargeCircle.h"
#include "render/LogicalFont.h"
#include "render/PainterStyles.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{

// How far outside the picture a clipped segment may still reach: far enough that nothing
// visible changes, close enough that the rasteriser's fixed-point arithmetic never overflows.
constexpr double kClipMargin = 4096;
// Up to this radius QPainter's curves stay within about a pixel of the true circle; beyond it
// they drift (a few thousandths of the radius) and at some ten thousand pixels outlines and
// fills start to vanish, so larger circles are drawn row by row.
constexpr double kLargeRadius = 4096;

QFont AliasedFont(const QString& family)
{
    QFont font = UnkernedFont(family);
    // Aliased glyphs, like every other figure on the canvas: XOR text then undoes exactly.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage MakePicture(int w, int h)
{
    QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    image.fill(Qt::white);
    return image;
}

} // namespace

QColor ToQColor(Rgb color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

Rgb FromQColor(const QColor& color)
{
    return Rgb(color.red()) | (Rgb(color.green()) << 8) | (Rgb(color.blue()) << 16);
}

QImageCanvas::QImageCanvas(int width, int height)
    : StatefulCanvas(&AliasedFont, &image_), image_(MakePicture(width, height))
{
    setBandThreads(int(std::thread::hardware_concurrency()));
}

QImageCanvas::QImageCanvas(int width, int height, Undefined)
    : StatefulCanvas(&AliasedFont, &image_),
      image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
{
    // The rows stay untouched, and so unbacked, until a band draws on them.
    image_.setDotsPerMeterX(kDotsPerMetre);
    image_.setDotsPerMeterY(kDotsPerMetre);
}

std::unique_ptr<QImageCanvas> QImageCanvas::scratch(int width, int height)
{
    return std::unique_ptr<QImageCanvas>(new QImageCanvas(width, height, Undefined{}));
}

void QImageCanvas::setBandThreads(int threads, int fewestEntries)
{
    bandFewest_ = fewestEntries;
    threads = std::clamp(threads, 1, 64);
    if (threads == bandThreads_)
        return;
    bandThreads_ = threads;
    bands_.reset();
}

BandPainters& QImageCanvas::bands(const std::function<void(QImageCanvas&, int)>& warmUp)
{
    if (!bands_)
        bands_ = std::make_unique<BandPainters>(bandThreads_, warmUp);
    return *bands_;
}

void QImageCanvas::copyStateFrom(const QImageCanvas& o)
{
    state_ = o.state_;
    applyMode();
    glyphMasksOn_ = o.glyphMasksOn_;
}

void QImageCanvas::fillRows(int top, int bottom)
{
    const int w = image_.width();
    for (int y = std::max(top, 0); y < std::min(bottom, image_.height()); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row, row + w, QRgb(0xFFFFFFFF));
    }
}

void QImageCanvas::beginRowCopies()
{
    endPainting();
    copyRows_ = image_.bits();
}

void QImageCanvas::copyRows(const QImageCanvas& from, int top, int bottom)
{
    const qsizetype bpl = image_.bytesPerLine();
    const size_t bytes = size_t(image_.width()) * sizeof(QRgb);
    for (int y = std::max(top, 0); y < std::min(bottom, image_.height()); ++y)
        std::memcpy(copyRows_ + y * bpl, from.image_.constScanLine(y), bytes);
}

QImageCanvas::~QImageCanvas() { endPainting(); }

const QImage& QImageCanvas::image() const
{
    // Ending the painter makes the picture safe to copy: a copy taken while a painter is still
    // open would keep changing with it.
    endPainting();
    return image_;
}

void QImageCanvas::endPainting() const
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter& QImageCanvas::painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        pen_ = PenKey();
        brush_ = BrushKey();
        applyMode();
    }
    return *painter_;
}

void QImageCanvas::applyMode()
{
    if (painter_)
        painter_->setCompositionMode(state_.mode == DrawMode::XorPen
                                         ? QPainter::RasterOp_SourceXorDestination
                                         : QPainter::CompositionMode_SourceOver);
}

void QImageCanvas::SetMode(DrawMode mode)
{
    StatefulCanvas::SetMode(mode);
    applyMode();
}

void QImageCanvas::resize(int w, int h)
{
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w == image_.width() && h == image_.height())
        return;
    endPainting();
    QImage next = MakePicture(w, h);
    {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

void QImageCanvas::Clear()
{
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(image_.rect(), Qt::white);
    applyMode();
}

void QImageCanvas::usePen(QPainter& p, Rgb color, int16_t style)
{
    const Qt::PenStyle dashes = DashPattern(style);
    const PenKey key{color, state_.drawWidth, int16_t(dashes)};
    if (key == pen_)
        return;
    p.setPen(QPen(ToQColor(color), state_.drawWidth, dashes, Qt::FlatCap, Qt::MiterJoin));
    pen_ = key;
}

void QImageCanvas::useBrush(QPainter& p, int16_t style)
{
    const Qt::BrushStyle hatch = HatchPattern(style);
    const BrushKey key{hatch == Qt::NoBrush ? 0 : state_.fillColor, int16_t(hatch)};
    if (key == brush_)
        return;
    p.setBrush(hatch == Qt::NoBrush ? QBrush() : QBrush(ToQColor(state_.fillColor), hatch));
    brush_ = key;
}

void QImageCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (state_.drawStyle == 5)
        return;
    QPainter& p = painter();
    usePen(p, color, state_.drawStyle);
    const double m = kClipMargin + state_.drawWidth;
    const double lox = -m, loy = -m, hix = image_.width() + m, hiy = image_.height() + m;
    const auto inside = [&](int64_t x, int64_t y) {
        return double(x) >= lox && double(x) <= hix && double(y) >= loy && double(y) <= hiy;
    };
    if (inside(x1, y1) && inside(x2, y2)) {
        drawSegment(p, QLine(int(x1), int(y1), int(x2), int(y2)));
        return;
    }
    double fx1 = double(x1), fy1 = double(y1), fx2 = double(x2), fy2 = double(y2);
    if (ClipSegment(fx1, fy1, fx2, fy2, lox, loy, hix, hiy))
        drawSegment(p, QLine(int(std::round(fx1)), int(std::round(fy1)), int(std::round(fx2)),
                             int(std::round(fy2))));
}

void QImageCanvas::drawSegment(QPainter& p, const QLine& line)
{
    // A segment of no length is no figure: it draws nothing, at any width, so a rubber segment
    // that has not left its anchor yet can be painted away without leaving a dot.
    if (line.p1() == line.p2())
        return;
    if (state_.drawWidth > 1 || pen_.style != int16_t(Qt::SolidLine)) {
        p.drawLine(line);
        return;
    }
    // QPainter leaves out whichever end pixel lies further right or down, so a segment drawn
    // from its other end would lose its first pixel: the inner pixels come from QPainter with
    // both end columns (or rows, for a steep segment) clipped away, then the first pixel is set
    // on its own. A segment covers its first pixel and never its last, whichever way it runs.
    const int dx = std::abs(line.dx()), dy = std::abs(line.dy());
    const int left = std::min(line.x1(), line.x2()), right = std::max(line.x1(), line.x2());
    const int top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
    const QRect inner = dx >= dy ? QRect(QPoint(left + 1, top), QPoint(right - 1, bottom))
                                 : QRect(QPoint(left, top + 1), QPoint(right, bottom - 1));
    if (inner.isValid()) {
        p.setClipRect(inner);
        p.drawLine(line);
        p.setClipping(false);
    }
    p.drawPoint(line.p1());
}

void QImageCanvas::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    Line(x1, y1, x2, y2, state_.foreColor);
}

void QImageCanvas::Circle(double cx, double cy, double radius)
{
    Circle(cx, cy, radius, state_.foreColor);
}

void QImageCanvas::Circle(double cx, double cy, double radius, Rgb outline)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || radius < 0)
        return;
    // A circle wholly outside the picture draws nothing; skipping it keeps huge radii after
    // strong zooming away from the rasteriser.
    const double reach = radius + state_.drawWidth;
    if (cx + reach < 0 || cy + reach < 0 || cx - reach > image_.width() ||
        cy - reach > image_.height())
        return;
    double r = radius;
    if (state_.drawStyle == 6 && state_.drawWidth > 1)
        r = std::max(0.0, radius - state_.drawWidth / 2.0); // the outline stays inside the circle
    if (reach > kLargeRadius) {
        drawLargeCircle(cx, cy, r, outline);
        return;
    }
    QPainter& p = painter();
    usePen(p, outline, state_.drawStyle);
    useBrush(p, state_.fillStyle);
    p.drawEllipse(QPointF(cx, cy), r, r);
}

void QImageCanvas::drawLargeCircle(double cx, double cy, double radius, Rgb outline)
{
    QPainter& p = painter();
    const LargeCircle circle(cx, cy, radius, image_.width(), image_.height());
    const int rows = image_.height();
    // The same fill and pen as for any circle: the hatch keeps its place on the picture, and
    // the outline is painted over the fill.
    const Qt::BrushStyle hatch = HatchPattern(state_.fillStyle);
    if (hatch != Qt::NoBrush) {
        const QBrush brush(ToQColor(state_.fillColor), hatch);
        // Rows with the same span go as one rectangle: most of them cover the picture's width.
        int runTop = 0, runFirst = 0, runLast = -1;
        for (int y = 0; y <= rows; ++y) {
            int first = 0, last = -1;
            if (y < rows && !circle.span(y, 0, first, last))
                last = first - 1;
            if (y < rows && first == runFirst && last == runLast)
                continue;
            if (runLast >= runFirst)
                p.fillRect(QRect(runFirst, runTop, runLast - runFirst + 1, y - runTop), brush);
            runTop = y;
            runFirst = first;
            runLast = last;
        }
    }
    if (state_.drawStyle == 5)
        return;
    // The outline: pixels whose centres lie within half the pen width of the circle, and of
    // those only the ones on a dash when the style has dashes.
    const QColor color = ToQColor(outline);
    const double half = state_.drawWidth / 2.0;
    const std::vector<double> dashes = DashLengths(state_.drawStyle, state_.drawWidth);
    double period = 0;
    for (double length : dashes)
        period += length;
    const auto onDash = [&](int x, int y) {
        double phase = circle.arcPhase(x, y, period);
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (phase < dashes[i])
                return i % 2 == 0;
            phase -= dashes[i];
        }
        return false;
    };
    const auto paint = [&](int y, int from, int to) {
        if (dashes.empty()) {
            p.fillRect(QRect(from, y, to - from + 1, 1), color);
            return;
        }
        for (int x = from; x <= to; ++x) {
            const int start = x;
            while (x <= to && onDash(x, y))
                ++x;
            if (x > start)
                p.fillRect(QRect(start, y, x - start, 1), color);
        }
    };
    for (int y = 0; y < rows; ++y) {
        int outerFirst, outerLast, innerFirst, innerLast;
        if (!circle.span(y, half, outerFirst, outerLast))
            continue;
        if (!circle.span(y, -half, innerFirst, innerLast)) {
            paint(y, outerFirst, outerLast);
            continue;
        }
        if (innerFirst > outerFirst)
            paint(y, outerFirst, innerFirst - 1);
        if (innerLast < outerLast)
            paint(y, innerLast + 1, outerLast);
    }
}

void QImageCanvas::Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Rgb color)
{
    if (state_.drawStyle == 5)
        return;
    // Clamping an axis-parallel rectangle to the margin changes nothing visible.
    const auto clampX = [&](int64_t v) {
        return int(
            std::clamp<int64_t>(v, -int64_t(kClipMargin), image_.width() + int64_t(kClipMargin)));
    };
    const auto clampY = [&](int64_t v) {
        return int(
            std::clamp<int64_t>(v, -int64_t(kClipMargin), image_.height() + int64_t(kClipMargin)));
    };
    const int l = clampX(std::min(x1, x2)), r = clampX(std::max(x1, x2));
    const int t = clampY(std::min(y1, y2)), b = clampY(std::max(y1, y2));
    QPainter& p = painter();
    usePen(p, color, state_.drawStyle);
    useBrush(p, 1);
    p.drawRect(QRect(l, t, r - l, b - t));
}

void QImageCanvas::Dot(int64_t x, int64_t y, Rgb color)
{
    if (x < -state_.drawWidth || y < -state_.drawWidth || x > image_.width() + state_.drawWidth ||
        y > image_.height() + state_.drawWidth)
        return;
    QPainter& p = painter();
    if (state_.drawWidth <= 1) {
        p.setPen(QPen(ToQColor(color), 1));
        pen_ = PenKey(); // not an outline pen
        p.drawPoint(int(x), int(y));
        return;
    }
    // A square dot of the pen's width around the pixel: symmetric and exact, where a tiny
    // aliased ellipse comes out lopsided.
    const int w = state_.drawWidth;
    p.fillRect(QRect(int(x) - w / 2, int(y) - w / 2, w, w), ToQColor(color));
}
