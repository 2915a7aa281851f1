/*
 * Turns drawing calls into SVG text that grows at the end of one buffer. Each figure first settles
 * its style, which ends up as a class name in class_, and then writes its element through open,
 * which either extends the current run of elements of that class or closes it and starts a new
 * one. Class attributes and group tags are inserted later, at remembered offsets near the end of
 * the buffer. The rules gather in a separate sheet, which finish puts in front of the figures
 * after closing the last run.
 */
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
    // Each length must stay a single digit: strokeStyle scales the pattern character by character.
    // Styles without a pattern give null and are written as solid lines.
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
    // to_chars ignores the locale, so the decimal sign is a point everywhere, and it writes no
    // terminating zero, hence the explicit length below. The test for zero turns -0.0 into 0.0,
    // which keeps "-0" out of the document.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded).ptr;
    out.append(buffer, end - buffer);
}

void AppendColour(QByteArray& out, Rgb color)
{
    static const char hex[] = "0123456789abcdef";
    char text[7] = {'#'};
    // Red is the lowest byte of an Rgb, so 0x0000FF comes out as #ff0000.
    const uint32_t channels[] = {color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = hex[channels[i] >> 4];
        text[2 + 2 * i] = hex[channels[i] & 0xF];
    }
    out.append(text, 7);
}

// A face's name as a quoted CSS string in the text of an XML element. Characters that neither
// can hold (controls, the two non-characters, lone surrogates) are left out.
void AppendCssString(QByteArray& out, const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied whole and its second half skipped, so a surrogate that reaches
        // the next test is a lone one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            quoted += c;
            quoted += text[++i];
            continue;
        }
        if (c.isSurrogate() || c.unicode() < 0x20 || c.unicode() >= 0xFFFE)
            continue;
        // Two layers of escaping: the backslash is for the CSS string, the entities below are for
        // the XML around it.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('&'))
            quoted += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            quoted += QLatin1String("&lt;");
        else
            quoted += c;
    }
    quoted += QLatin1Char('\'');
    out += quoted.toUtf8();
}

// The class names in the order of first use: a ... z, aa ... zz, aaa ...
QByteArray ClassName(qsizetype index)
{
    QByteArray name;
    // There is no digit for zero, hence the n - 1 in both places. Index 25 gives z; index 26
    // starts with n = 27, yields a, goes on with n = 1 and yields another a, so aa.
    for (qsizetype n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(char('a' + (n - 1) % 26));
    return name;
}

// The text as XML character data or an attribute value. Whatever the caller checked, the
// document stays XML: what XML cannot hold is left out.
void AppendEscaped(QByteArray& out, const QString& text)
{
    const QByteArray bytes = FitForXml(text).toUtf8();
    // Going byte by byte is enough, since the bytes of a multi-byte UTF-8 character are all 0x80
    // or above and match none of these cases.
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
    // Texts keep their spaces: the canvas placed every character of them.
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"" + w +
            "\" height=\"" + h + "\" viewBox=\"0 0 " + w + ' ' + h +
            "\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
            "xml:space=\"preserve\">\n<title>";
    escaped(title);
    out_ += "</title>\n<desc>";
    escaped(description);
    out_ += "</desc>\n";
    // Fixed here, before any figure: later insertions all happen behind this offset, so it stays
    // valid until finish uses it.
    sheetAt_ = out_.size();
}

void SvgOutput::number(double value) { Append(out_, value); }

void SvgOutput::colour(Rgb color) { AppendColour(out_, color); }

void SvgOutput::escaped(const QString& text) { AppendEscaped(out_, text); }

bool SvgOutput::sameStyle(const Style& style)
{
    // True means that class_ already fits. After false the new style counts as current, so the
    // caller must go on to build rule_ and call useRule, or class_ would still name the old one.
    if (style == style_)
        return true;
    style_ = style;
    return false;
}

void SvgOutput::useRule()
{
    // Different styles can yield the same rule text, and they then share a class. The number of
    // classes so far is the index of the next name.
    auto found = classes_.constFind(rule_);
    if (found == classes_.cend()) {
        found = classes_.insert(rule_, ClassName(classes_.size()));
        sheet_ += '.' + *found + '{' + rule_ + "}\n";
    }
    class_ = *found;
}

void SvgOutput::fillStyle(Rgb color)
{
    if (sameStyle({0, color, 0, 0, nullptr, 0}))
        return;
    rule_ = "fill:";
    AppendColour(rule_, color);
    rule_ += ";stroke:none";
    useRule();
}

void SvgOutput::strokeStyle(const VectorPen& pen)
{
    if (sameStyle({1, pen.color, pen.width, pen.style, nullptr, 0}))
        return;
    rule_ = "fill:none;stroke:";
    AppendColour(rule_, pen.color);
    rule_ += ";stroke-width:" + QByteArray::number(pen.width) +
             "px;stroke-linecap:butt;stroke-linejoin:miter;stroke-miterlimit:2";
    if (const char* dashes = DashArray(pen.style)) {
        rule_ += ";stroke-dasharray:";
        // The pattern grows with the pen, as QPainter's does.
        const int scale = pen.width < 1 ? 1 : pen.width;
        // With a pen 3 wide, "4,2" becomes "12,6".
        for (const char* d = dashes; *d; ++d)
            rule_ += *d == ',' ? QByteArray(",") : QByteArray::number((*d - '0') * scale);
    }
    useRule();
}

void SvgOutput::textStyle(const VectorText& t)
{
    // The font is compared by its address, not its content, so a font must stay unchanged at its
    // address while texts are drawn with it.
    if (sameStyle({2, t.color, 0, 0, t.font, t.pixelSize}))
        return;
    const QFont& f = *t.font;
    rule_ = "fill:";
    AppendColour(rule_, t.color);
    rule_ += ";stroke:none;font-family:";
    const QStringList faces = f.families().isEmpty() ? QStringList{f.family()} : f.families();
    // The joined names serve only as the key of the cache; the sheet gets the quoted,
    // comma-separated list.
    const QString family = faces.join(QChar(u'\n'));
    auto css = families_.constFind(family);
    if (css == families_.cend()) {
        QByteArray quoted;
        for (const QString& face : faces) {
            if (!quoted.isEmpty())
                quoted += ',';
            AppendCssString(quoted, face);
        }
        css = families_.insert(family, quoted);
    }
    rule_ += *css;
    rule_ += ";font-size:";
    Append(rule_, t.pixelSize);
    rule_ += "px;font-weight:" + QByteArray::number(int(f.weight())) +
             ";font-style:" + (f.italic() ? "italic" : "normal");
    // Both decorations have to go into one declaration, since a second text-decoration would
    // override the first.
    if (f.underline() || f.strikeOut())
        rule_ += QByteArray(";text-decoration:") + (f.underline() ? "underline" : "") +
                 (f.underline() && f.strikeOut() ? " " : "") +
                 (f.strikeOut() ? "line-through" : "");
    useRule();
}

// A run of one element names its class on the element; a longer run gets a group around it,
// opened in front of its first element once the second one comes.
void SvgOutput::open(const char* name)
{
    // For three circles of class a, the first is written without a class, the second puts the
    // group tag in front of the first, and the third only raises the count. The group tag shifts
    // what follows it, so classAt_ is stale from then on, but closeRun reads it only for a run of
    // one.
    if (run_ > 0 && class_ == runClass_) {
        if (run_ == 1)
            out_.insert(runStart_, "<g class=\"" + runClass_ + "\">\n");
        ++run_;
    } else {
        closeRun();
        runStart_ = out_.size();
        // Just behind the name: for a rect that begins at 100, one character for the bracket and
        // four for the name give 105.
        classAt_ = runStart_ + 1 + qsizetype(qstrlen(name));
        runClass_ = class_;
        run_ = 1;
    }
    out_ += '<';
    out_ += name;
}

void SvgOutput::closeRun()
{
    // The inserted attribute brings its own leading space and lands before the space that starts
    // the next attribute.
    if (run_ == 1)
        out_.insert(classAt_, " class=\"" + runClass_ + '"');
    else if (run_ > 1)
        out_ += "</g>\n";
    run_ = 0;
}

void SvgOutput::shape(const char* name,
                      std::initializer_list<std::pair<const char*, double>> attributes)
{
    open(name);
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
    // The style must come before the element, because open compares class_ with the class of the
    // run.
    fillStyle(color);
    shape("rect", {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

void SvgOutput::line(const QLineF& l, const VectorPen& pen)
{
    // Style 5 draws nothing. Leaving before strokeStyle keeps the current style and run as they
    // are, so the elements around it can still share a group.
    if (pen.style == 5)
        return;
    strokeStyle(pen);
    shape("line", {{"x1", l.x1()}, {"y1", l.y1()}, {"x2", l.x2()}, {"y2", l.y2()}});
}

void SvgOutput::fillCircle(const QPointF& c, double radius, Rgb color)
{
    fillStyle(color);
    shape("circle", {{"cx", c.x()}, {"cy", c.y()}, {"r", radius}});
}

void SvgOutput::strokeCircle(const QPointF& c, double radius, const VectorPen& pen)
{
    if (pen.style == 5)
        return;
    strokeStyle(pen);
    shape("circle", {{"cx", c.x()}, {"cy", c.y()}, {"r", radius}});
}

void SvgOutput::strokeRect(const QRectF& r, const VectorPen& pen)
{
    if (pen.style == 5)
        return;
    strokeStyle(pen);
    shape("rect", {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}});
}

void SvgOutput::text(const VectorText& t)
{
    textStyle(t);
    open("text");
    out_ += ' ';
    // The position is the top left corner of the text, but SVG places text by its baseline. For
    // turned text the origin moves to the corner and is rotated there, and the baseline then lies
    // one ascent down in the turned system. The sign changes because SVG's positive angles turn
    // clockwise.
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
    // A repeated call must not append a second end tag or insert the sheet again.
    if (finished_)
        return true;
    // The last run is still open here, and its class attribute or closing group tag has to be in
    // place before the root element ends.
    closeRun();
    out_ += "</svg>\n";
    if (!sheet_.isEmpty()) {
        // The sheet goes before the figures, where every viewer has read it before it draws.
        const QByteArrayView head = QByteArrayView(out_).first(sheetAt_);
        const QByteArrayView body = QByteArrayView(out_).sliced(sheetAt_);
        // Both views point into out_, so the result is built in a buffer of its own and replaces
        // out_ only once they have been copied.
        QByteArray document;
        document.reserve(out_.size() + sheet_.size() + 64);
        document.append(head).append("<style type=\"text/css\">\n").append(sheet_);
        document.append("</style>\n").append(body);
        out_ = std::move(document);
    }
    finished_ = true;
    return true;
}
