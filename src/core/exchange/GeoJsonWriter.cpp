/*
 * Builds the GeoJSON text by appending straight to one ByteBuffer, with no JSON tree in between.
 * GeoJsonDocument walks the nodes and then the lines, and small helpers append strings, properties
 * and coordinate pairs, so the order of the calls is the order of the text. Deleted nodes are
 * skipped, and a drawing without features still gives a complete, empty FeatureCollection.
 */
#include "exchange/GeoJsonWriter.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <cmath>

namespace
{

// A JSON string: quote, backslash and control characters escaped, the rest as UTF-8.
void String(ByteBuffer& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out.put('"');
    for (const char c : Utf8(text)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.put('\\');
            out.put(c);
        } else if (c == '\n') {
            out.literal("\\n");
        } else if (c == '\t') {
            out.literal("\\t");
        } else if (u < 0x20) {
            out.literal("\\u00");
            out.put(hex[u >> 4]);
            out.put(hex[u & 15]);
        } else {
            out.put(c);
        }
    }
    out.put('"');
}

// The comma comes first, so another property must already stand before this one; that is why num
// is written by hand. name is copied unescaped, so it must hold no quote or backslash.
template <size_t N> void IntProperty(ByteBuffer& out, const char (&name)[N], int64_t value)
{
    out.literal(",\"");
    out.literal(name);
    out.literal("\":");
    out.integer(value);
}

template <size_t N> void TextProperty(ByteBuffer& out, const char (&name)[N], const QString& text)
{
    out.literal(",\"");
    out.literal(name);
    out.literal("\":");
    String(out, text);
}

void Point(ByteBuffer& out, const NodeRecord& n)
{
    out.put('[');
    out.integer(n.X);
    out.put(',');
    out.integer(n.Y);
    out.put(']');
}

} // namespace

QByteArray GeoJsonDocument(const GraphModel& model)
{
    ByteBuffer out(256 + qsizetype(model.gNCount) * 240 + qsizetype(model.gLCount) * 240);
    out.literal("{\"type\":\"FeatureCollection\",\"features\":[");
    bool first = true;
    // Puts the comma in front of each feature but the first, because skipped nodes make it hard to
    // know in advance which one is last. Nodes and lines share first, so the first line feature is
    // parted from the last node.
    const auto separate = [&] {
        if (!first)
            out.put(',');
        out.put('\n');
        first = false;
    };
    // Node records are numbered from 1, so slot 0 is passed over and gNCount itself is the last
    // index.
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        separate();
        out.literal("{\"type\":\"Feature\",\"id\":\"n");
        out.integer(n.Num);
        out.literal("\",\"geometry\":{\"type\":\"Point\",\"coordinates\":");
        Point(out, n);
        out.literal("},\"properties\":{\"num\":");
        out.integer(n.Num);
        TextProperty(out, "label", n.Label);
        IntProperty(out, "radius", n.Radius);
        IntProperty(out, "color", n.Color);
        IntProperty(out, "drawstyle", n.DrawStyle);
        IntProperty(out, "fillcolor", n.FillColor);
        IntProperty(out, "fillstyle", n.FillStyle);
        TextProperty(out, "extra1", n.Extra1);
        TextProperty(out, "extra2", n.Extra2);
        TextProperty(out, "extra3", n.Extra3);
        TextProperty(out, "extra4", n.Extra4);
        out.literal("}}");
    }
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            separate();
            out.literal("{\"type\":\"Feature\",\"id\":\"e");
            out.integer(l.Num);
            out.literal("\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[");
            Point(out, from);
            out.put(',');
            Point(out, to);
            out.literal("]},\"properties\":{\"num\":");
            out.integer(l.Num);
            IntProperty(out, "from", from.Num);
            IntProperty(out, "to", to.Num);
            TextProperty(out, "label", l.Label);
            out.literal(",\"weight\":");
            const float weight = LineWeightFromLabel(l.Label);
            if (std::isfinite(weight))
                out.number(weight);
            else
                out.literal("null"); // JSON has no infinities
            IntProperty(out, "color", l.Color);
            IntProperty(out, "drawstyle", l.DrawStyle);
            IntProperty(out, "spare1", l.Spare1);
            IntProperty(out, "spare2", l.Spare2);
            out.literal("}}");
        });
    out.literal("\n]}\n");
    return out.take();
}
