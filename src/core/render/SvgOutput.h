#pragma once

#include "render/VectorOutput.h"

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <utility>

// The figures as an SVG document, written straight into one buffer: an element per figure
// and per text (texts stay texts, in the face the canvas measured them with). Every style is
// written once, as a class of the document's style sheet: an element names its class, and
// consecutive elements of one class share a group that names it. Sizes are in pixels.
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
    void fillStyle(Rgb color);
    void strokeStyle(const VectorPen& pen);
    void textStyle(const VectorText& text);
    // Makes the rule in rule_ the current class, adding it to the style sheet when new.
    void useRule();
    // Writes "<name" for an element of the current class, in the group of its run.
    void open(const char* name);
    // Names the class of the run that ends: on its element, or by closing its group.
    void closeRun();
    // An empty element with numeric attributes: <name a="1" b="2"/>.
    void shape(const char* name, std::initializer_list<std::pair<const char*, double>> attributes);
    void number(double value);
    void escaped(const QString& text);
    void colour(Rgb color);

    // The style of the last element, compared before its rule is written out again.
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
    QByteArray rule_;                       // the declarations of a style, as the sheet has them
    QHash<QByteArray, QByteArray> classes_; // class names by rule
    QHash<QString, QByteArray> families_;   // faces' names as the sheet writes them
    QByteArray sheet_;                      // the rules, in the order of their first use
    QByteArray class_;                      // the class of the last style
    QByteArray runClass_;                   // the class of the run of elements being written
    qsizetype run_ = 0;                     // its elements so far
    qsizetype runStart_ = 0;                // where its first element begins
    qsizetype classAt_ = 0;                 // where that element's class attribute goes
    qsizetype sheetAt_ = 0;                 // where the style sheet goes
    bool finished_ = false;
};
