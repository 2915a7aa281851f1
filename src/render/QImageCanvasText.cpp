// Text output of the QImage canvas: the canvas font, and fonts made from logical font records.
#include "render/LogicalFont.h"
#include "render/QImageCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The default size GDI picks for a height of 0 is about a 12 pixel face.
constexpr int kDefaultPixelHeight = 12;

QFont LabelQFont(const QString& family)
{
    QFont font(family);
    // Aliased glyphs, like every other figure on the canvas: XOR text then undoes exactly.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

void QImageCanvas::SetFont(const QString& name, double points)
{
    if (name == fontName_ && points == fontPoints_ && canvasFont_)
        return;
    fontName_ = name;
    fontPoints_ = points;
    canvasFont_ = nullptr;
}

const QImageCanvas::CachedFont& QImageCanvas::canvasFont() const
{
    if (!canvasFont_) {
        const auto key = std::make_pair(fontName_, fontPoints_);
        auto it = canvasFonts_.find(key);
        if (it == canvasFonts_.end()) {
            QFont font = LabelQFont(fontName_);
            font.setPointSizeF(std::max(fontPoints_, 0.1));
            it = canvasFonts_.emplace(key, CachedFont{font, QFontMetricsF(font, &image_)}).first;
        }
        canvasFont_ = &it->second;
    }
    return *canvasFont_;
}

const QImageCanvas::CachedFont& QImageCanvas::deviceFont(const LogicalFont& record) const
{
    const QByteArray face(record.faceName, int(qstrnlen(record.faceName, sizeof record.faceName)));
    const int weight = record.weight <= 0 ? 400 : std::clamp(int(record.weight), 1, 1000);
    const auto key = std::make_tuple(face, int(record.height), weight, int(record.italic));
    auto it = deviceFonts_.find(key);
    if (it != deviceFonts_.end())
        return it->second;

    QFont font = LabelQFont(QString::fromLatin1(face));
    font.setWeight(QFont::Weight(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    if (record.height < 0) {
        // A negative height is the character height: the em size in pixels.
        font.setPixelSize(std::max(1, -int(record.height)));
    } else {
        // A positive height is the cell height (ascent plus descent).
        const int cell = record.height == 0 ? kDefaultPixelHeight : int(record.height);
        font.setPixelSize(cell);
        const double actual = QFontMetricsF(font, &image_).height();
        if (actual > 0)
            font.setPixelSize(std::max(1, int(std::lround(cell * cell / actual))));
    }
    return deviceFonts_.emplace(key, CachedFont{font, QFontMetricsF(font, &image_)})
        .first->second;
}

void QImageCanvas::SetTextPosition(double x, double y)
{
    currentX_ = x;
    currentY_ = y;
}

double QImageCanvas::TextWidth(const QString& text) const
{
    return canvasFont().metrics.horizontalAdvance(text);
}

double QImageCanvas::TextHeight(const QString&) const
{
    return canvasFont().metrics.height();
}

void QImageCanvas::drawText(const CachedFont& font, double x, double y, double angle,
                            const QString& text)
{
    if (text.isEmpty() || !std::isfinite(x) || !std::isfinite(y))
        return;
    // A string that cannot reach the picture is not laid out at all.
    const double reach = font.metrics.horizontalAdvance(text) + font.metrics.height();
    if (x + reach < 0 || y + reach < 0 || x - reach > image_.width() ||
        y - reach > image_.height())
        return;
    QPainter& p = painter();
    p.setPen(ToQColor(foreColor_));
    p.setFont(font.font);
    // drawText places the baseline; the position names the top-left corner of the text.
    if (angle == 0) {
        p.drawText(QPointF(x, y + font.metrics.ascent()), text);
        return;
    }
    p.translate(x, y);
    p.rotate(-angle);  // counter-clockwise on the screen
    p.drawText(QPointF(0, font.metrics.ascent()), text);
    p.resetTransform();
}

void QImageCanvas::Print(const QString& text)
{
    drawText(canvasFont(), currentX_, currentY_, 0, text);
}

QSizeF QImageCanvas::DeviceTextSize(const LogicalFont& font, const QString& text) const
{
    const CachedFont& f = deviceFont(font);
    return QSizeF(f.metrics.horizontalAdvance(text), f.metrics.height());
}

void QImageCanvas::PrintWithFont(const LogicalFont& font, const QString& text)
{
    drawText(deviceFont(font), currentX_, currentY_, font.escapement / 10.0, text);
}
