#include "exchange/GraphMLWriter.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <cmath>
#include <vector>

namespace
{

void Escaped(ByteBuffer& out, const QString& text)
{
    const QByteArray bytes = Utf8(text);
    for (const char c : bytes) {
        switch (c) {
        case '&':
            out.literal("&amp;");
            break;
        case '<':
            out.literal("&lt;");
            break;
        case '>':
            out.literal("&gt;");
            break;
        case '"':
            out.literal("&quot;");
            break;
        default:
            out.put(c);
        }
    }
}

template <size_t N> void IntData(ByteBuffer& out, const char (&key)[N], int64_t value)
{
    out.literal("<data key=\"");
    out.literal(key);
    out.literal("\">");
    out.integer(value);
    out.literal("</data>");
}

// An empty label is written too: a node or edge without one takes its label from elsewhere
// (a name, its id, its weight) when read back.
template <size_t N> void LabelData(ByteBuffer& out, const char (&key)[N], const QString& text)
{
    out.literal("<data key=\"");
    out.literal(key);
    out.literal("\">");
    Escaped(out, text);
    out.literal("</data>");
}

template <size_t N> void TextData(ByteBuffer& out, const char (&key)[N], const QString& text)
{
    if (text.isEmpty())
        return;
    out.literal("<data key=\"");
    out.literal(key);
    out.literal("\">");
    Escaped(out, text);
    out.literal("</data>");
}

const char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
    "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n"
    "  <key id=\"label\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"int\"/>\n"
    "  <key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"int\"/>\n"
    "  <key id=\"radius\" for=\"node\" attr.name=\"radius\" attr.type=\"int\"/>\n"
    "  <key id=\"color\" for=\"node\" attr.name=\"color\" attr.type=\"int\"/>\n"
    "  <key id=\"drawstyle\" for=\"node\" attr.name=\"drawstyle\" attr.type=\"int\"/>\n"
    "  <key id=\"fillcolor\" for=\"node\" attr.name=\"fillcolor\" attr.type=\"int\"/>\n"
    "  <key id=\"fillstyle\" for=\"node\" attr.name=\"fillstyle\" attr.type=\"int\"/>\n"
    "  <key id=\"extra1\" for=\"node\" attr.name=\"extra1\" attr.type=\"string\"/>\n"
    "  <key id=\"extra2\" for=\"node\" attr.name=\"extra2\" attr.type=\"string\"/>\n"
    "  <key id=\"extra3\" for=\"node\" attr.name=\"extra3\" attr.type=\"string\"/>\n"
    "  <key id=\"extra4\" for=\"node\" attr.name=\"extra4\" attr.type=\"string\"/>\n"
    "  <key id=\"e_num\" for=\"edge\" attr.name=\"num\" attr.type=\"int\"/>\n"
    "  <key id=\"e_label\" for=\"edge\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <key id=\"e_weight\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
    "  <key id=\"e_color\" for=\"edge\" attr.name=\"color\" attr.type=\"int\"/>\n"
    "  <key id=\"e_drawstyle\" for=\"edge\" attr.name=\"drawstyle\" attr.type=\"int\"/>\n"
    "  <key id=\"e_spare1\" for=\"edge\" attr.name=\"spare1\" attr.type=\"int\"/>\n"
    "  <key id=\"e_spare2\" for=\"edge\" attr.name=\"spare2\" attr.type=\"int\"/>\n"
    "  <key id=\"g_xmin\" for=\"graph\" attr.name=\"xmin\" attr.type=\"float\"/>\n"
    "  <key id=\"g_ymin\" for=\"graph\" attr.name=\"ymin\" attr.type=\"float\"/>\n"
    "  <key id=\"g_xmax\" for=\"graph\" attr.name=\"xmax\" attr.type=\"float\"/>\n"
    "  <key id=\"g_ymax\" for=\"graph\" attr.name=\"ymax\" attr.type=\"float\"/>\n"
    "  <graph id=\"G\" edgedefault=\"directed\">\n";

template <size_t N> void RangeData(ByteBuffer& out, const char (&key)[N], float value)
{
    out.literal("<data key=\"");
    out.literal(key);
    out.literal("\">");
    out.append(FormatPlainNumber(value).toLatin1());
    out.literal("</data>");
}

} // namespace

QByteArray GraphMLDocument(const GraphModel& model, const std::optional<DrawingRange>& range)
{
    ByteBuffer out(4096 + qsizetype(model.gNCount) * 260 + qsizetype(model.gLCount) * 240);
    out.literal(kHeader);
    if (range) {
        // The range line's values in its own form, so that they read back as the same floats.
        out.literal("    ");
        RangeData(out, "g_xmin", range->gXmin);
        RangeData(out, "g_ymin", range->gYmin);
        RangeData(out, "g_xmax", range->gXmax);
        RangeData(out, "g_ymax", range->gYmax);
        out.put('\n');
    }
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        out.literal("    <node id=\"n");
        out.integer(n.Num);
        out.literal("\">");
        LabelData(out, "label", n.Label);
        IntData(out, "x", n.X);
        IntData(out, "y", n.Y);
        IntData(out, "radius", n.Radius);
        IntData(out, "color", n.Color);
        IntData(out, "drawstyle", n.DrawStyle);
        IntData(out, "fillcolor", n.FillColor);
        IntData(out, "fillstyle", n.FillStyle);
        TextData(out, "extra1", n.Extra1);
        TextData(out, "extra2", n.Extra2);
        TextData(out, "extra3", n.Extra3);
        TextData(out, "extra4", n.Extra4);
        out.literal("</node>\n");
    }
    // Lines may share a number, edge ids may not: the first line of a number is e<num>, each
    // later one e<num>_<k>, which no e<num> can be. The number itself travels in num.
    std::vector<uint16_t> uses(65536, 0);
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out.literal("    <edge id=\"e");
            out.integer(l.Num);
            if (const int k = ++uses[size_t(l.Num + 32768)]; k > 1) {
                out.put('_');
                out.integer(k);
            }
            out.literal("\" source=\"n");
            out.integer(from.Num);
            out.literal("\" target=\"n");
            out.integer(to.Num);
            out.literal("\">");
            IntData(out, "e_num", l.Num);
            LabelData(out, "e_label", l.Label);
            // A label whose number is beyond single precision has no weight to give.
            if (const float weight = LineWeightFromLabel(l.Label); std::isfinite(weight)) {
                out.literal("<data key=\"e_weight\">");
                out.number(weight);
                out.literal("</data>");
            }
            IntData(out, "e_color", l.Color);
            IntData(out, "e_drawstyle", l.DrawStyle);
            IntData(out, "e_spare1", l.Spare1);
            IntData(out, "e_spare2", l.Spare2);
            out.literal("</edge>\n");
        });
    out.literal("  </graph>\n</graphml>\n");
    return out.take();
}
