// Text output of the QImage canvas: the canvas font, and fonts made from logical font records.
#include "render/LogicalFont.h"
#include "render/QImageCanvas.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// The default size GDI picks for a height of 0 is about a 12 pixel face.
constexpr int kDefaultPixelHeight = 12;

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

// Glyphs larger than this are left to QPainter, which may outline them instead of using
// glyph bitmaps.
constexpr double kMaxMaskPixels = 48;
// Masks kept per font before the table starts afresh (each one is a few dozen bytes).
constexpr size_t kMaxMasksPerFont = 100000;

// The pixel a glyph bitmap hangs from, exactly as the raster engine places cached glyphs:
// the position in 26.6 fixed point (truncated), the column floored, the row rounded.
inline int AnchorColumn(double x)
{
    return int(x * 64) >> 6;
}

inline int AnchorRow(double y)
{
    return (int(y * 64) + 32) >> 6;
}

} // namespace

// A glyph as QPainter draws it at one angle: runs of covered pixels around its anchor.
struct QImageCanvas::GlyphMask {
    struct Span {
        int dy;
        int dx;
        int length;
    };
    std::vector<Span> spans;
    // False when the glyph came out with partial coverage or too large to capture whole.
    bool usable = true;
};

struct QImageCanvas::GlyphMaskTable {
    struct Key {
        uint64_t angle;
        quint32 glyph;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return size_t((k.angle * 0x9E3779B97F4A7C15ull) ^ (uint64_t(k.glyph) << 1));
        }
    };
    std::unordered_map<Key, GlyphMask, KeyHash> masks;
};

QImageCanvas::CachedFont::CachedFont(const QFont& f, const QPaintDevice* device)
    : font(f), metrics(f, device), raw(QRawFont::fromFont(f)), ascent(metrics.ascent()),
      height(metrics.height()), masks(std::make_unique<GlyphMaskTable>())
{
}

QImageCanvas::CachedFont::~CachedFont() = default;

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

namespace {

// Lets QPainter draw the one glyph with its anchor on a whole pixel of a transparent scratch
// picture and keeps what it covered. The scratch picture is reused from glyph to glyph.
template <typename Mask>
Mask CaptureGlyph(QImage& scratch, const QRawFont& raw, quint32 glyph, double angle)
{
    Mask mask;
    const double px = raw.pixelSize();
    if (!(px > 0) || px > kMaxMaskPixels) {
        mask.usable = false;
        return mask;
    }
    const int half = int(std::ceil(2 * px)) + 8;
    const int side = 2 * half + 1;
    if (scratch.width() < side)
        scratch = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y)
        std::memset(scratch.scanLine(y), 0, size_t(side) * sizeof(QRgb));
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0, 0)});
        // The same painter calls as the canvas makes, so the glyph gets the same transform.
        if (angle != 0) {
            p.translate(half, half);
            p.rotate(-angle);
            p.drawGlyphRun(QPointF(0, 0), run);
        } else {
            p.drawGlyphRun(QPointF(half, half), run);
        }
    }
    // Anything reaching the scratch picture's border may have been cut off: left to QPainter.
    const int last = side - 1;
    static const std::vector<QRgb> blank(size_t(2 * (std::ceil(2 * kMaxMaskPixels) + 8) + 1), 0);
    for (int y = 0; y < side; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        if (std::memcmp(row, blank.data(), size_t(side) * sizeof(QRgb)) == 0)
            continue;
        if (y == 0 || y == last || row[0] != 0 || row[last] != 0) {
            mask.usable = false;
            return mask;
        }
        for (int x = 1; x < last;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (qAlpha(row[x]) == 255)
                ++x;
            if (row[x] != 0) {
                mask.usable = false;  // partial coverage
                return mask;
            }
            mask.spans.push_back({y - half, start - half, x - start});
        }
    }
    return mask;
}

} // namespace

const QImageCanvas::GlyphMask& QImageCanvas::glyphMask(const CachedFont& font, quint32 glyph,
                                                       double angle) const
{
    auto& masks = font.masks->masks;
    const GlyphMaskTable::Key key{std::bit_cast<uint64_t>(angle == 0 ? 0.0 : angle), glyph};
    auto it = masks.find(key);
    if (it != masks.end())
        return it->second;
    return masks.emplace(key, CaptureGlyph<GlyphMask>(glyphScratch_, font.raw, glyph, angle))
        .first->second;
}

bool QImageCanvas::blitGlyphs(const CachedFont& font, double x, double y, double angle)
{
    const qsizetype n = glyphIndexes_.size();
    // Starting afresh only between strings keeps the masks of this one in place.
    if (font.masks->masks.size() + size_t(n) > kMaxMasksPerFont)
        font.masks->masks.clear();
    runMasks_.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const GlyphMask& m = glyphMask(font, glyphIndexes_[i], angle);
        if (!m.usable)
            return false;
        runMasks_[size_t(i)] = &m;
    }
    // Glyph positions go through the same transform the painter would have.
    const bool turned = angle != 0;
    QTransform t;
    QPointF origin(x, y + font.ascent);
    if (turned) {
        t.translate(x, y);
        t.rotate(-angle);
        origin = QPointF(0, 0 + font.ascent);
    }
    const int w = image_.width();
    const int h = image_.height();
    uchar* bits = image_.bits();
    const qsizetype bpl = image_.bytesPerLine();
    const QRgb value = ToQColor(foreColor_).rgba();
    for (qsizetype i = 0; i < n; ++i) {
        const GlyphMask& m = *runMasks_[size_t(i)];
        if (m.spans.empty())
            continue;
        QPointF at = origin + glyphPositions_[i];
        if (turned)
            at = t.map(at);
        const int ax = AnchorColumn(at.x());
        const int ay = AnchorRow(at.y());
        for (const GlyphMask::Span& s : m.spans) {
            const int row = ay + s.dy;
            if (row < 0 || row >= h)
                continue;
            const int x0 = std::max(ax + s.dx, 0);
            const int x1 = std::min(ax + s.dx + s.length, w);
            if (x0 >= x1)
                continue;
            QRgb* line = reinterpret_cast<QRgb*>(bits + row * bpl);
            std::fill(line + x0, line + x1, value);
        }
    }
    return true;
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
            return false;  // not in this face: the shaper finds a fallback font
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
            it = canvasFonts_.try_emplace(key, font, &image_).first;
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
    return deviceFonts_.try_emplace(key, font, &image_).first->second;
}

void QImageCanvas::SetTextPosition(double x, double y)
{
    currentX_ = x;
    currentY_ = y;
}

double QImageCanvas::TextWidth(const QString& text) const
{
    return textWidth(canvasFont(), text);
}

double QImageCanvas::TextHeight(const QString&) const
{
    return canvasFont().height;
}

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
    if (x + reach < 0 || y + reach < 0 || x - reach > image_.width() ||
        y - reach > image_.height())
        return;
    if (simple && glyphMasksOn_ && mode_ == DrawMode::CopyPen && blitGlyphs(font, x, y, angle))
        return;
    QPainter& p = painter();
    // The outline pen of the same colour serves for text too, so that a label drawn right after
    // its circle or line costs no pen change.
    usePen(p, foreColor_, drawStyle_ == 5 ? int16_t(0) : drawStyle_);
    const bool turned = angle != 0;
    if (turned) {
        p.translate(x, y);
        p.rotate(-angle);  // counter-clockwise on the screen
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
    return QSizeF(textWidth(f, text), f.metrics.height());
}

void QImageCanvas::PrintWithFont(const LogicalFont& font, const QString& text)
{
    drawText(deviceFont(font), currentX_, currentY_, font.escapement / 10.0, text);
}
