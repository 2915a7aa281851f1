#include "render/GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{

// Glyphs larger than this are left to QPainter, which may outline them instead of using
// glyph bitmaps.
constexpr double kMaxMaskPixels = 48;
// Masks kept per font before its table starts afresh (each one is a few dozen bytes).
constexpr size_t kMaxMasksPerFont = 100000;

// The pixel a glyph bitmap hangs from, exactly as the raster engine places cached glyphs:
// the position in 26.6 fixed point (truncated), the column floored, the row rounded.
inline int AnchorColumn(double x) { return int(x * 64) >> 6; }

inline int AnchorRow(double y) { return (int(y * 64) + 32) >> 6; }

// A glyph as QPainter draws it at one angle: runs of covered pixels around its anchor.
struct Mask {
    struct Span {
        int dy;
        int dx;
        int length;
    };
    std::vector<Span> spans;
    // False when the glyph came out with partial coverage or too large to capture whole.
    bool usable = true;
};

struct MaskKey {
    uint64_t angle;
    quint32 glyph;
    bool operator==(const MaskKey&) const = default;
};

struct MaskKeyHash {
    size_t operator()(const MaskKey& k) const
    {
        return size_t((k.angle * 0x9E3779B97F4A7C15ull) ^ (uint64_t(k.glyph) << 1));
    }
};

using MaskTable = std::unordered_map<MaskKey, Mask, MaskKeyHash>;

// Lets QPainter draw the one glyph with its anchor on a whole pixel of a transparent scratch
// picture and keeps what it covered. The scratch picture is reused from glyph to glyph.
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
                mask.usable = false; // partial coverage
                return mask;
            }
            mask.spans.push_back({y - half, start - half, x - start});
        }
    }
    return mask;
}

} // namespace

struct GlyphMasks::Impl {
    // One table per font, indexed by the caller's font number.
    std::vector<MaskTable> fonts;
    QImage scratch;
    std::vector<const Mask*> run;

    const Mask& mask(MaskTable& table, const QRawFont& font, quint32 glyph, double angle)
    {
        const MaskKey key{std::bit_cast<uint64_t>(angle == 0 ? 0.0 : angle), glyph};
        auto it = table.find(key);
        if (it != table.end())
            return it->second;
        return table.emplace(key, CaptureGlyph(scratch, font, glyph, angle)).first->second;
    }
};

GlyphMasks::GlyphMasks() : impl_(std::make_unique<Impl>()) {}

GlyphMasks::~GlyphMasks() = default;

bool GlyphMasks::draw(QImage& picture, int fontId, const QRawFont& font,
                      const QList<quint32>& glyphs, const QList<QPointF>& positions, double x,
                      double y, double ascent, double angle, QRgb color)
{
    if (fontId < 0)
        return false;
    if (size_t(fontId) >= impl_->fonts.size())
        impl_->fonts.resize(size_t(fontId) + 1);
    MaskTable& table = impl_->fonts[size_t(fontId)];
    std::vector<const Mask*>& run = impl_->run;
    const qsizetype n = glyphs.size();
    // Starting afresh only between strings keeps the masks of this one in place.
    if (table.size() + size_t(n) > kMaxMasksPerFont)
        table.clear();
    run.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const Mask& m = impl_->mask(table, font, glyphs[i], angle);
        if (!m.usable)
            return false;
        run[size_t(i)] = &m;
    }
    // Glyph positions go through the same transform the painter would have.
    const bool turned = angle != 0;
    QTransform t;
    QPointF origin(x, y + ascent);
    if (turned) {
        t.translate(x, y);
        t.rotate(-angle);
        origin = QPointF(0, 0 + ascent);
    }
    const int w = picture.width();
    const int h = picture.height();
    uchar* bits = picture.bits();
    const qsizetype bpl = picture.bytesPerLine();
    for (qsizetype i = 0; i < n; ++i) {
        const Mask& m = *run[size_t(i)];
        if (m.spans.empty())
            continue;
        QPointF at = origin + positions[i];
        if (turned)
            at = t.map(at);
        const int ax = AnchorColumn(at.x());
        const int ay = AnchorRow(at.y());
        for (const Mask::Span& s : m.spans) {
            const int row = ay + s.dy;
            if (row < 0 || row >= h)
                continue;
            const int x0 = std::max(ax + s.dx, 0);
            const int x1 = std::min(ax + s.dx + s.length, w);
            if (x0 >= x1)
                continue;
            QRgb* line = reinterpret_cast<QRgb*>(bits + row * bpl);
            std::fill(line + x0, line + x1, color);
        }
    }
    return true;
}
