/*
 * Supplies the fonts for drawing text and a quick way to measure and place simple strings.
 * TextFaces makes each face once and hands out references to it; a TextFace caches the glyph index
 * and advance of each character; TextLayout adds these up into positions and a width. Where a
 * string doesn't qualify, layOut says so and measure falls back on the font metrics.
 */
#include "render/TextLayout.h"

#include <algorithm>
#include <cstring>

// Records are compared byte for byte: the layout has no padding.
static_assert(sizeof(LogicalFont) == 60);

bool IsSimpleCharacter(char16_t c)
{
    // Surrogate halves lie outside these ranges, so characters beyond 16 bits go to the shaper.
    return (c >= 0x20 && c < 0x0300) || (c >= 0x0370 && c < 0x0590) ||
           (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

QFont UnkernedFont(const QString& family)
{
    QFont font(family);
    font.setKerning(false);
    return font;
}

// pixelSize() is -1 for a font set in points, which is then converted: 12 points give 16 pixels.
TextFace::TextFace(const QFont& f, const QPaintDevice* device, int number)
    : font(f), metrics(f, device), raw(QRawFont::fromFont(f)), ascent(metrics.ascent()),
      height(metrics.height()),
      pixelSize(f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0), id(number)
{
}

const TextFace::Glyph& TextFace::glyph(char16_t c) const
{
    // The returned reference should be used before the next call, since a later insertion into
    // others_ can move its entries.
    if (c < ascii_.size() && ascii_[c].known)
        return ascii_[c];
    if (const auto it = others_.constFind(c); it != others_.constEnd())
        return *it;
    Glyph g;
    const QList<quint32> index = raw.glyphIndexesForString(QString(QChar(c)));
    // Anything but exactly one glyph counts as missing.
    g.index = index.size() == 1 ? index[0] : 0;
    g.advance = metrics.horizontalAdvance(QChar(c));
    g.known = true;
    if (c < ascii_.size())
        return ascii_[c] = g;
    return *others_.insert(c, g);
}

TextFaces::TextFaces(QFont (*plainFont)(const QString& family), const QPaintDevice* device,
                     void (*finish)(TextFace& face))
    : plainFont_(plainFont), device_(device), finish_(finish)
{
}

const TextFace& TextFaces::canvasFace(const QString& name, double points)
{
    if (lastCanvasFace_ && points == lastPoints_ && name == lastName_)
        return *lastCanvasFace_;
    auto key = std::make_pair(name, points);
    auto it = canvasFaces_.find(key);
    if (it == canvasFaces_.end()) {
        QFont font = plainFont_(name);
        font.setPointSizeF(std::max(points, 0.1));
        // One counter serves both maps, so ids are unique across them. Map entries never move,
        // which keeps the references and the last-face pointers valid.
        it = canvasFaces_.try_emplace(std::move(key), font, device_, count_++).first;
        if (finish_)
            finish_(it->second);
    }
    lastName_ = name;
    lastPoints_ = points;
    lastCanvasFace_ = &it->second;
    return *lastCanvasFace_;
}

const TextFace& TextFaces::recordFace(const LogicalFont& asked)
{
    LogicalFont record = asked;
    // Cleared before both the comparison and the key, so records that differ only in this angle
    // find the same face.
    record.escapement = 0;
    if (lastRecordFace_ && std::memcmp(&record, &lastRecord_, sizeof record) == 0)
        return *lastRecordFace_;
    const RecordFontKey key = RecordFontKeyOf(record);
    auto it = recordFaces_.find(key);
    if (it == recordFaces_.end()) {
        const QFont font = FontForRecord(record, plainFont_(RecordFaceName(record)), device_);
        it = recordFaces_.try_emplace(key, font, device_, count_++).first;
        if (finish_)
            finish_(it->second);
    }
    lastRecord_ = record;
    lastRecordFace_ = &it->second;
    return *lastRecordFace_;
}

bool TextLayout::layOut(const TextFace& face, const QString& text, double& width)
{
    if (face_ == &face && text_ == text) {
        width = width_;
        return true;
    }
    // The lists are overwritten from here on. Without a face, a layout that fails halfway can't be
    // taken for a kept one by the next call.
    face_ = nullptr;
    if (!face.raw.isValid())
        return false;
    glyphs_.resize(text.size());
    positions_.resize(text.size());
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!IsSimpleCharacter(c))
            return false;
        const TextFace::Glyph& g = face.glyph(c);
        if (g.index == 0)
            return false; // not in this face: the shaper finds a fallback font
        glyphs_[i] = g.index;
        // Each glyph starts where the advances before it end: advances of 7 and 5 give positions 0
        // and 7 and a width of 12.
        positions_[i] = QPointF(x, 0);
        x += g.advance;
    }
    width = x;
    face_ = &face;
    text_ = text;
    width_ = x;
    return true;
}

double TextLayout::measure(const TextFace& face, const QString& text, bool* simple)
{
    double width = 0;
    const bool laidOut = layOut(face, text, width);
    if (simple)
        *simple = laidOut;
    return laidOut ? width : face.metrics.horizontalAdvance(text);
}
