#pragma once

#include "render/Fonts.h"
#include "render/LogicalFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <array>
#include <map>
#include <utility>

class QPaintDevice;

// Pictures are 96 dots per inch, so point sizes give the pixel sizes that the label layout
// assumes; in dots per metre, which QImage rounds back to exactly 96.
inline constexpr int kDotsPerMetre = 3780;

// Characters that need no shaping: Latin, Greek, Cyrillic and the common punctuation before
// the combining marks, and the CJK blocks.
bool IsSimpleCharacter(char16_t c);

// A face of the family without kerning: a string is then as wide as its characters, which the
// quick layout relies on.
QFont UnkernedFont(const QString& family);

// A face as a canvas measures and lays out text in it: its metrics on the canvas's picture,
// its raw font, and the glyph index and advance of each character, looked up once.
struct TextFace {
    TextFace(const QFont& f, const QPaintDevice* device, int number);

    struct Glyph {
        quint32 index = 0; // 0: not in this face
        double advance = 0;
        bool known = false;
    };
    const Glyph& glyph(char16_t c) const;

    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    double ascent = 0;
    double height = 0;
    double pixelSize = 0; // the em size in pixels of 1/96 inch
    // The face's number in its canvas, in the order made: glyph masks are kept under it.
    int id = 0;

private:
    mutable std::array<Glyph, 128> ascii_;
    mutable QHash<char16_t, Glyph> others_;
};

// The faces of one canvas: one per canvas font (face name and points) and one per label record,
// made once and reused, since a redraw asks for the same few thousands of times. The angle of a
// record is not part of its face: it turns the painter.
class TextFaces
{
public:
    // plainFont gives a face of a family set up the way the canvas draws; faces are measured on
    // device; finish, when given, completes every face made before it is first used.
    TextFaces(QFont (*plainFont)(const QString& family), const QPaintDevice* device,
              void (*finish)(TextFace& face) = nullptr);
    TextFaces(const TextFaces&) = delete;
    TextFaces& operator=(const TextFaces&) = delete;

    const TextFace& canvasFace(const QString& name, double points);
    const TextFace& recordFace(const LogicalFont& record);

private:
    QFont (*plainFont_)(const QString&);
    const QPaintDevice* device_;
    void (*finish_)(TextFace&);
    std::map<std::pair<QString, double>, TextFace> canvasFaces_;
    std::map<RecordFontKey, TextFace> recordFaces_;
    int count_ = 0;
    // The faces last asked for: a label asks for the canvas font again and again, and line
    // labels ask for one record after another that differ only in their angle.
    QString lastName_;
    double lastPoints_ = 0;
    const TextFace* lastCanvasFace_ = nullptr;
    LogicalFont lastRecord_;
    const TextFace* lastRecordFace_ = nullptr;
};

// Text laid out straight from a face's glyph table, skipping the general shaper, for strings of
// simple characters that all have a glyph in the face. The last layout is kept: a label is
// measured, then printed.
class TextLayout
{
public:
    // Lays text out in face; false for text that needs shaping or a fallback font.
    bool layOut(const TextFace& face, const QString& text, double& width);
    // The width of text in face, through the quick layout where it serves (simple then tells
    // whether it did) and the shaper otherwise.
    double measure(const TextFace& face, const QString& text, bool* simple = nullptr);

    // The glyphs and pen positions from the start of the baseline of the last text laid out.
    const QList<quint32>& glyphs() const { return glyphs_; }
    const QList<QPointF>& positions() const { return positions_; }

private:
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
    const TextFace* face_ = nullptr;
    QString text_;
    double width_ = 0;
};
