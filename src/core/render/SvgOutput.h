#pragma once

#include "render/VectorOutput.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <utility>

// The figures as an SVG document, written straight into one buffer: an element per figure
// and per text (texts stay texts, in the face the canvas measured them with), consecutive
// figures of one style in one group. Sizes are in pixels.
class SvgOutput : public VectorOutput
{
public:
    SvgOutput(QSize size, const QString& title, const QString& description);

    bool isActive() const override { return !finished_; }
    void fillRect(const QRectF& rect, Rgb color) override;
    void line(const QLineF& line, const VectorPen& pen) override;
    void fillCircle(const QPointF& centre, double radius, Rgb color) override;
    void strokeCircle(const QPointF& centre, double radius, const VectorPen& pen) override;
    void strokeRect(const QRectF& rect, const VectorPen& pen) override;
    void text(const VectorText& text) override;
    bool finish() override;

    // The document, once finished.
    QByteArray document() const { return out_; }

private:
    void fillGroup(Rgb color);
    void strokeGroup(const VectorPen& pen);
    void textGroup(const VectorText& text);
    // Opens a group with these attributes unless the open one has them.
    void group(const QByteArray& attributes);
    // An empty element with numeric attributes: <name a="1" b="2"/>.
    void shape(const char* name, std::initializer_list<std::pair<const char*, double>> attributes);
    void number(double value);
    void escaped(const QString& text);
    void colour(Rgb color);

    // The style of the open group, compared before its attributes are written out again.
    struct Style {
        int kind = -1; // 0 fill, 1 stroke, 2 text; -1 none
        Rgb color = 0;
        int width = 0;
        int16_t dashes = 0;
        const QFont* font = nullptr;
        double size = 0;
        bool operator==(const Style&) const = default;
    };
    bool sameStyle(const Style& style);

    Style style_;
    QByteArray out_;
    QByteArray group_; // the attributes of the open group; empty when none is open
    QByteArray attributes_;
    bool finished_ = false;
};
