// Text output of the QImage canvas: the canvas font, and fonts made from logical font records.
#include "render/LogicalFont.h"
#include "render/QImageCanvas.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

QFont LabelQFont(const QString& family)
{
    QFont font(family);
    // Aliased glyphs, like every other figure on the canvas: XOR text then undoes exactly.
    font.setStyleStrategy(QFont::NoAntialias);
    // Without kerning a string is as wide as its characters, which the quick layout relies on.
    font.setKerning(false);
    return font;
}

// Characters that need no shaping: Latin, Greek, Cyrillic and the common punctuation before
// the combining marks, and the CJK blocks.
bool IsSimpleCharacter(char16_t c)
{
    return (c >= 0x20 && c < 0x0300) || (c >= 0x0370 && c < 0x0590) ||
           (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Records are compared byte for byte: the layout has no padding.
static_assert(sizeof(LogicalFont) == 60);

} // namespace

QImageCanvas::CachedFont::CachedFont(const QFont& f, const QPaintDevice* device, int number)
    : font(f), metrics(f, device), raw(QRawFont::fromFont(f)), ascent(metrics.ascent()),
      height(metrics.height()), id(number)
{
}

const QImageCanvas::Glyph& QImageCanvas::CachedFont::glyph(char16_t c) const
{
    if (c < ascii.size() && ascii[c].known)
        return ascii[c];
    auto it = glyphs.constFind(c);
    if (it == glyphs.constEnd()) {
        const QList<quint32> index = raw.glyphIndexesForString(QString(QChar(c)));
        Glyph g;
        g.index = index.size() == 1 ? index[0] : 0;
        g.advance = metrics.horizontalAdvance(QChar(c));
        g.known = true;
        if (c < ascii.size())
            return ascii[c] = g;
        it = glyphs.insert(c, g);
    }
    return *it;
}

bool QImageCanvas::layoutSimple(const CachedFont& font, const QString& text, double& width) const
{
    if (layoutFont_ == &font && layoutText_ == text) {
        width = layoutWidth_;
        return true;
    }
    layoutFont_ = nullptr;
    glyphIndexes_.resize(text.size());
    glyphPositions_.resize(text.size());
    if (!font.raw.isValid())
        return false;
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!IsSimpleCharacter(c))
            return false;
        const Glyph& g = font.glyph(c);
        if (g.index == 0)
            return false; // not in this face: the shaper finds a fallback font
        glyphIndexes_[i] = g.index;
        glyphPositions_[i] = QPointF(x, 0);
        x += g.advance;
    }
    width = x;
    layoutFont_ = &font;
    layoutText_ = text;
    layoutWidth_ = x;
    return true;
}

double QImageCanvas::textWidth(const CachedFont& font, const QString& text) const
{
    double width = 0;
    return layoutSimple(font, text, width) ? width : font.metrics.horizontalAdvance(text);
}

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
            it = canvasFonts_.try_emplace(key, font, &image_, fontCount_++).first;
        }
        canvasFont_ = &it->second;
    }
    return *canvasFont_;
}

const QImageCanvas::CachedFont& QImageCanvas::deviceFont(const LogicalFont& asked) const
{
    // The angle is not part of the font: it turns the painter.
    LogicalFont record = asked;
    record.escapement = 0;
    if (lastDeviceFont_ && std::memcmp(&record, &lastRecord_, sizeof record) == 0)
        return *lastDeviceFont_;
    lastRecord_ = record;
    lastDeviceFont_ = &findDeviceFont(record);
    return *lastDeviceFont_;
}

const QImageCanvas::CachedFont& QImageCanvas::findDeviceFont(const LogicalFont& record) const
{
    const RecordFontKey key = RecordFontKeyOf(record);
    auto it = deviceFonts_.find(key);
    if (it != deviceFonts_.end())
        return it->second;
    const QFont font = FontForRecord(record, LabelQFont(RecordFaceName(record)), &image_);
    return deviceFonts_.try_emplace(key, font, &image_, fontCount_++).first->second;
}

void QImageCanvas::SetTextPosition(double x, double y)
{
    currentX_ = x;
    currentY_ = y;
}

double QImageCanvas::TextWidth(const QString& text) const { return textWidth(canvasFont(), text); }

double QImageCanvas::TextHeight(const QString&) const { return canvasFont().height; }

void QImageCanvas::drawText(const CachedFont& font, double x, double y, double angle,
                            const QString& text)
{
    if (text.isEmpty() || !std::isfinite(x) || !std::isfinite(y))
        return;
    double width = 0;
    const bool simple = layoutSimple(font, text, width);
    if (!simple)
        width = font.metrics.horizontalAdvance(text);
    else if (glyphIndexes_.isEmpty())
        return;
    // A string that cannot reach the picture is not drawn at all.
    const double reach = width + font.height;
    if (x + reach < 0 || y + reach < 0 || x - reach > image_.width() || y - reach > image_.height())
        return;
    if (simple && glyphMasksOn_ && mode_ == DrawMode::CopyPen &&
        glyphMasks_.Draw(image_, font.id, font.raw, glyphIndexes_, glyphPositions_, x, y,
                         font.ascent, angle, ToQColor(foreColor_).rgba()))
        return;
    QPainter& p = painter();
    // The outline pen of the same colour serves for text too, so that a label drawn right after
    // its circle or line costs no pen change.
    usePen(p, foreColor_, drawStyle_ == 5 ? int16_t(0) : drawStyle_);
    const bool turned = angle != 0;
    if (turned) {
        p.translate(x, y);
        p.rotate(-angle); // counter-clockwise on the screen
        x = 0;
        y = 0;
    }
    // Text is drawn from its baseline; the position names the top-left corner of the text.
    const QPointF origin(x, y + font.ascent);
    if (simple) {
        QGlyphRun run;
        run.setRawFont(font.raw);
        run.setGlyphIndexes(glyphIndexes_);
        run.setPositions(glyphPositions_);
        p.drawGlyphRun(origin, run);
    } else {
        p.setFont(font.font);
        p.drawText(origin, text);
    }
    if (turned)
        p.resetTransform();
}

void QImageCanvas::Print(const QString& text)
{
    drawText(canvasFont(), currentX_, currentY_, 0, text);
}

QSizeF QImageCanvas::DeviceTextSize(const LogicalFont& font, const QString& text) const
{
    const CachedFont& f = deviceFont(font);
    // The height kept with the font: asking the metrics again takes the font database lock.
    return QSizeF(textWidth(f, text), f.height);
}

void QImageCanvas::PrintWithFont(const LogicalFont& font, const QString& text)
{
    drawText(deviceFont(font), currentX_, currentY_, font.escapement / 10.0, text);
}
