#include "render/SvgOutput.h"

#include "model/XmlText.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace
{

// The dash patterns of the canvas's styles in pen widths, as QPainter draws them.
const char* DashArray(int16_t style)
{
    switch (style) {
    case 1:
        return "4,2";
    case 2:
        return "1,2";
    case 3:
        return "4,2,1,2";
    case 4:
        return "4,2,1,2,1,2";
    default:
        return nullptr;
    }
}

void Append(QByteArray& out, double value)
{
    // Thousandths of a pixel are finer than any viewer shows.
    const double rounded = std::round(value * 1000) / 1000;
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded).ptr;
    out.append(buffer, end - buffer);
}

void AppendColour(QByteArray& out, Rgb color)
{
    static const char hex[] = "0123456789abcdef";
    char text[7] = {'#'};
    const uint32_t channels[] = {color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = hex[channels[i] >> 4];
        text[2 + 2 * i] = hex[channels[i] & 0xF];
    }
    out.append(text, 7);
}

// The text as XML character data or an attribute value. Whatever the caller checked, the
// document stays XML: what XML cannot hold is left out.
void AppendEscaped(QByteArray& out, const QString& text)
{
    const QByteArray bytes = FitForXml(text).toUtf8();
    for (const char c : bytes) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

SvgOutput::SvgOutput(QSize size, const QString& title, const QString& description)
{
    out_.reserve(1 << 16);
    const QByteArray w = QByteArray::number(size.width()), h = QByteArray::number(size.height());
    out_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"" + w +
        "\" height=\"" + h + "\" viewBox=\"0 0 " + w + ' ' + h +
        "\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n<title>";
    escaped(title);
    out_ += "</title>\n<desc>";
    escaped(description);
    out_ += "</desc>\n";
}

void SvgOutput::number(double value) { Append(out_, value); }

void SvgOutput::colour(Rgb color) { AppendColour(out_, color); }

void SvgOutput::escaped(const QString& text) { AppendEscaped(out_, text); }

void SvgOutput::group(const QByteArray& attributes)
{
    if (attributes == group_)
        return;
    if (!group_.isEmpty())
        out_ += "</g>\n";
    out_ += "<g " + attributes + ">\n";
    group_ = attributes;
}

bool SvgOutput::sameStyle(const Style& style)
{
    if (style == style_)
        return true;
    style_ = style;
    return false;
}

void SvgOutput::fillGroup(Rgb color)
{
    if (sameStyle({0, color, 0, 0, nullptr, 0}))
        return;
    attributes_ = "fill=\"";
    AppendColour(attributes_, color);
    attributes_ += "\" stroke=\"none\"";
    group(attributes_);
}

void SvgOutput::strokeGroup(const VectorPen& pen)
{
    if (sameStyle({1, pen.color, pen.width, pen.style, nullptr, 0}))
        return;
    attributes_ = "fill=\"none\" stroke=\"";
    AppendColour(attributes_, pen.color);
    attributes_ += "\" stroke-width=\"" + QByteArray::number(pen.width) +
                   "\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"2\"";
    if (const char* dashes = DashArray(pen.style)) {
        attributes_ += " stroke-dasharray=\"";
        // The pattern grows with the pen, as QPainter's does.
        const int scale = pen.width < 1 ? 1 : pen.width;
        for (const char* d = dashes; *d; ++d)
            attributes_ += *d == ',' ? QByteArray(",") : QByteArray::number((*d - '0') * scale);
        attributes_ += '"';
    }
    group(attributes_);
}

void SvgOutput::textGroup(const VectorText& t)
{
    if (sameStyle({2, t.color, 0, 0, t.font, t.pixelSize}))
        return;
    const QFont& f = *t.font;
    attributes_ = "fill=\"";
    AppendColour(attributes_, t.color);
    attributes_ += "\" stroke=\"none\" xml:space=\"preserve\" font-family=\"";
    AppendEscaped(attributes_, f.family());
    attributes_ += "\" font-size=\"";
    Append(attributes_, t.pixelSize);
    attributes_ += "\" font-weight=\"" + QByteArray::number(int(f.weight())) + "\" font-style=\"" +
                   (f.italic() ? "italic" : "normal") + '"';
    if (f.underline() || f.strikeOut())
        attributes_ += QByteArray(" text-decoration=\"") + (f.underline() ? "underline" : "") +
                       (f.underline() && f.strikeOut() ? " " : "") +
                       (f.strikeOut() ? "line-through" : "") + '"';
    group(attributes_);
}

void SvgOutput::shape(const char* name,
                      std::initializer_list<std::pair<const char*, double>> attributes)
{
    out_ += '<';
    out_ += name;
    for (const auto& [attribute, value] : attributes) {
        out_ += ' ';
        out_ += attribute;
        out_ += "=\"";
        number(value);
        out_ += '"';
    }
    out_ += "/>\n";
}

void SvgOutput::fillRect(const QRectF& r, Rgb color)
{
    fillGroup(color);
    shape("rect", {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

void SvgOutput::line(const QLineF& l, const VectorPen& pen)
{
    if (pen.style == 5)
        return;
    strokeGroup(pen);
    shape("line", {{"x1", l.x1()}, {"y1", l.y1()}, {"x2", l.x2()}, {"y2", l.y2()}});
}

void SvgOutput::fillCircle(const QPointF& c, double radius, Rgb color)
{
    fillGroup(color);
    shape("circle", {{"cx", c.x()}, {"cy", c.y()}, {"r", radius}});
}

void SvgOutput::strokeCircle(const QPointF& c, double radius, const VectorPen& pen)
{
    if (pen.style == 5)
        return;
    strokeGroup(pen);
    shape("circle", {{"cx", c.x()}, {"cy", c.y()}, {"r", radius}});
}

void SvgOutput::strokeRect(const QRectF& r, const VectorPen& pen)
{
    if (pen.style == 5)
        return;
    strokeGroup(pen);
    shape("rect", {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

void SvgOutput::text(const VectorText& t)
{
    textGroup(t);
    out_ += "<text ";
    if (t.angle != 0) {
        out_ += "transform=\"translate(";
        number(t.x);
        out_ += ',';
        number(t.y);
        out_ += ") rotate(";
        number(-t.angle);
        out_ += ")\" x=\"0\" y=\"";
        number(t.ascent);
    } else {
        out_ += "x=\"";
        number(t.x);
        out_ += "\" y=\"";
        number(t.y + t.ascent);
    }
    out_ += "\">";
    escaped(*t.text);
    out_ += "</text>\n";
}

bool SvgOutput::finish()
{
    if (finished_)
        return true;
    if (!group_.isEmpty())
        out_ += "</g>\n";
    group_.clear();
    out_ += "</svg>\n";
    finished_ = true;
    return true;
}
