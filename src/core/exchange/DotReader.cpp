// Reading DOT: cgraph (in the layout module) parses the document, and the nodes and edges it
// hands back are mapped here as every named-attribute format's are.
#include "exchange/DotFormat.h"

#include "exchange/DotSyntax.h"
#include "exchange/EntryFields.h"
#include "exchange/ExchangeFields.h"
#include "exchange/LayoutModule.h"
#include "model/ByteText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace
{

// What Graphviz writes to draw a graph, and what a layout leaves behind: nothing a drawing
// keeps or needs to be told of.
bool IsDrawingAttribute(const char* name)
{
    if (name[0] == '_')
        return true; // xdot's drawing operations
    for (const char* known : {"shape", "fixedsize", "style", "lp", "xlp", "head_lp", "tail_lp",
                              "bb", "penwidth", "fontsize", "fontname", "fontcolor"})
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
}

class Reader
{
public:
    Reader(const QString& file, ImportedDrawing& drawing, ImportNotes& notes)
        : file(file), builder(file, drawing, notes)
    {
    }
    Result read(const QByteArray& bytes);

private:
    void note(const QString& what) { builder.notes().add(file, 0, what); }
    // A colour attribute: a colour's text into markup, a whole number into the field, anything
    // else (a list of colours, a scheme's name) left out.
    void colour(const char* name, const char* value, EntryTexts& texts,
                std::optional<int32_t>& markup, const char* kind);
    std::span<const DotAttribute> attributes(const DotEntry& e) const
    {
        return syntax->attributesOf(e);
    }
    // The node's pos: "x,y" or "x,y!", in points.
    Result position(QByteArrayView id, const char* value);
    Result readNode(const DotEntry& n);
    Result readEdge(const DotEntry& e, bool directed);

    const QString& file;
    EntryBuilder builder;
    const DotSyntax* syntax = nullptr;
    EntryTexts nodeTexts{EntryKind::Node};
    EntryTexts edgeTexts{EntryKind::Edge};
    EntryMarkup markup;
};

void Reader::colour(const char* name, const char* value, EntryTexts& texts,
                    std::optional<int32_t>& out, const char* kind)
{
    if (const std::optional<int32_t> c = ColourFieldValue(QByteArrayView(value))) {
        out = c;
        return;
    }
    if (PositionNumber(QByteArrayView(value))) {
        texts.take(QByteArrayView(name), QByteArrayView(value), 0);
        return;
    }
    note(QStringLiteral("ignored the %1 %2 \"%3\": a colour is #RRGGBB, #RGB, a colour's name "
                        "or a whole number")
             .arg(QLatin1String(kind), QLatin1String(name), ShownText(QByteArrayView(value))));
}

Result Reader::position(QByteArrayView id, const char* value)
{
    QByteArrayView pos = TrimmedBytes(QByteArrayView(value));
    if (pos.endsWith('!'))
        pos.chop(1);
    if (TrimmedBytes(pos).isEmpty())
        return {}; // blank: no position, as an empty field is none
    // Each of its numbers by the rule of every numeric field; numbers of another count than two
    // (a layout in three dimensions writes "x,y,z") leave the node to be laid out.
    std::optional<double> xy[2];
    int commas = 0;
    for (qsizetype at = 0;; ++commas) {
        const qsizetype comma = pos.indexOf(',', at);
        const QByteArrayView part = pos.sliced(at, (comma < 0 ? pos.size() : comma) - at);
        std::optional<double> number;
        if (Result r = MarkupNumber(file, 0, id, "pos", QByteArrayView(value), part, 0, number); !r)
            return r;
        if (!number)
            return ImportRefusal(file, 0,
                                 QStringLiteral("the pos of node \"%1\" is \"%2\", not \"x,y\" "
                                                "(two numbers)")
                                     .arg(ShownText(id), ShownText(QByteArrayView(value))));
        if (commas < 2)
            xy[commas] = number;
        if (comma < 0)
            break;
        at = comma + 1;
    }
    if (commas == 1) {
        markup.x = xy[0];
        markup.y = xy[1];
    } else {
        note(QStringLiteral("ignored a pos that is not \"x,y\" (the first: node \"%1\")")
                 .arg(ShownText(id)));
    }
    return {};
}

Result Reader::readNode(const DotEntry& n)
{
    nodeTexts.clear();
    markup.clear();
    const QByteArrayView id(n.name);
    std::optional<double> width, height;
    for (const auto& [name, value] : attributes(n)) {
        if (std::strcmp(name, "label") == 0) {
            // "\N" (Graphviz's default) is the node's name; an empty label given is empty.
            if (std::strcmp(value, "\\N") == 0)
                continue;
            if (std::strstr(value, "\\N") == nullptr) {
                nodeTexts.takeField(NLabel, QByteArrayView(value), 0);
                continue;
            }
            QByteArray text(value);
            text.replace("\\N", QByteArrayView(id));
            nodeTexts.takeField(NLabel, QByteArrayView(text), 0);
            continue;
        }
        if (!*value)
            continue;
        if (std::strcmp(name, "pos") == 0) {
            if (Result r = position(id, value); !r)
                return r;
        } else if (std::strcmp(name, "width") == 0 || std::strcmp(name, "height") == 0) {
            // cgraph gives no line: the node's name tells where.
            const QByteArrayView text(value);
            if (Result r = MarkupNumber(file, 0, id, QByteArrayView(name), text, text, 72,
                                        name[0] == 'w' ? width : height);
                !r)
                return r;
        } else if (std::strcmp(name, "color") == 0) {
            colour(name, value, nodeTexts, markup.colour, "node");
        } else if (std::strcmp(name, "fillcolor") == 0) {
            colour(name, value, nodeTexts, markup.fill, "node");
        } else if (!nodeTexts.take(QByteArrayView(name), QByteArrayView(value), 0) &&
                   !IsDrawingAttribute(name)) {
            note(QStringLiteral("ignored the node attribute \"%1\": a drawing has no field for it")
                     .arg(ShownText(QByteArrayView(name))));
        }
    }
    // Inches, as Graphviz sizes a node; positions are in points.
    if (width && height)
        markup.diameter = 72 * std::min(*width, *height);
    else if (width || height)
        markup.diameter = 72 * (width ? *width : *height);
    return builder.addNode(id, nodeTexts, markup, 0);
}

Result Reader::readEdge(const DotEntry& e, bool directed)
{
    edgeTexts.clear();
    markup.clear();
    for (const auto& [name, value] : attributes(e)) {
        if (!*value || std::strcmp(name, "key") == 0)
            continue;
        if (std::strcmp(name, "color") == 0)
            colour(name, value, edgeTexts, markup.colour, "edge");
        else if (std::strcmp(name, "pos") == 0 || IsDrawingAttribute(name))
            continue; // a spline, where a layout put the edge
        else if (!edgeTexts.take(QByteArrayView(name), QByteArrayView(value), 0))
            note(QStringLiteral("ignored the edge attribute \"%1\": a drawing has no field for it")
                     .arg(ShownText(QByteArrayView(name))));
    }
    return builder.addEdge(QByteArrayView(e.tail), QByteArrayView(e.head), directed, edgeTexts,
                           markup, 0);
}

Result Reader::read(const QByteArray& bytes)
{
    // cgraph reads a text up to its first NUL, and its names as UTF-8.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return ImportRefusal(file, 1 + bytes.first(nul).count('\n'),
                             QStringLiteral("this is not DOT text: it holds a NUL byte"));
    if (const qsizetype bad = FirstBadUtf8(bytes); bad >= 0)
        return ImportRefusal(file, 1 + bytes.first(bad).count('\n'),
                             QStringLiteral("the text is not UTF-8"));
    QString problem;
    const auto* module = LoadModuleTable<LayoutModuleTable>(kLayoutModule, problem);
    if (!module)
        return Result::MissingModule(problem);
    const DotSyntax parsed = module->parseDot(bytes);
    syntax = &parsed;
    if (!parsed.parsed && parsed.error.isEmpty())
        return ImportRefusal(file, 0, QStringLiteral("this DOT document holds no graph"));
    if (!parsed.parsed && !parsed.splitNumber.isEmpty())
        return ImportRefusal(
            file, parsed.line,
            QStringLiteral("this is not a well-formed DOT document (%1, after "
                           "\"%2\", which is not a DOT number: a value such as "
                           "1e308 needs quotes)")
                .arg(ShownText(parsed.error.toUtf8()), ShownText(parsed.splitNumber.toUtf8())));
    if (!parsed.parsed)
        return ImportRefusal(file, parsed.line,
                             QStringLiteral("this is not a well-formed DOT document (%1)")
                                 .arg(ShownText(parsed.error.toUtf8())));
    if (!parsed.splitNumber.isEmpty())
        builder.notes().add(file, parsed.line,
                            QStringLiteral("\"%1\" is not a DOT number: Graphviz reads it as a "
                                           "number and a name after it (quote it to keep it one "
                                           "value)")
                                .arg(ShownText(parsed.splitNumber.toUtf8())));
    for (const DotEntry& n : parsed.nodes)
        if (Result r = readNode(n); !r)
            return r;
    for (const DotEntry& e : parsed.edges)
        if (Result r = readEdge(e, parsed.directed); !r)
            return r;
    builder.finish();
    return {};
}

} // namespace

Result ReadDot(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
               ImportNotes& notes)
{
    Reader reader(file, drawing, notes);
    return reader.read(bytes);
}
