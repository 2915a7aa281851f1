/*
 * Builds the whole GeoJSON text in one buffer: the live nodes first, then the lines that join two
 * of them. Each feature is put together from literal JSON pieces, a geometry made by Point and
 * properties taken from the shared field tables, so the names and order of the properties are
 * decided there. Text values go through String for escaping. Commas and brackets are placed by
 * hand, so a change to one piece must keep the pieces around it matching.
 */
#include "exchange/GeoJsonWriter.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <array>
#include <cmath>

namespace
{

// A JSON string: quote, backslash and control characters escaped, the rest as UTF-8.
void String(ByteBuffer& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out.put('"');
    // The loop goes over UTF-8 bytes, not characters. Every byte of a multi-byte character is 0x80
    // or more, so none is taken for a quote, a backslash or a control character; u is unsigned so
    // that such a byte does not compare as negative and below 0x20.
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

// What opens each field's property: its name, quoted, and the colon.
template <typename Field, size_t N> std::array<QByteArray, N> PropertyNames(const Field (&table)[N])
{
    // The names are quoted as they stand, so a table name must hold nothing that JSON would need
    // escaped.
    std::array<QByteArray, N> names;
    for (size_t k = 0; k < N; ++k)
        names[k] = '"' + QByteArray(table[k].name) + "\":";
    return names;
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
    // The counts are widened before they are multiplied, to keep the product out of int. With 10
    // nodes and 5 lines the size is 256 + 2400 + 1200 = 3856.
    ByteBuffer out(256 + qsizetype(model.gNCount) * 240 + qsizetype(model.gLCount) * 240);
    out.literal("{\"type\":\"FeatureCollection\",\"features\":[");
    bool first = true;
    // Both loops share this, so the first line's feature gets a comma only when a node was written
    // before it.
    const auto separate = [&] {
        if (!first)
            out.put(',');
        out.put('\n');
        first = false;
    };
    static const std::array<QByteArray, nodefield::Count> nodeNames = PropertyNames(kNodeTable);
    static const std::array<QByteArray, linefield::Count> lineNames = PropertyNames(kLineTable);
    // Nodes are numbered from 1; slot 0 is not one of them.
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        separate();
        out.literal("{\"type\":\"Feature\",\"id\":\"n");
        out.integer(n.Num);
        out.literal("\",\"geometry\":{\"type\":\"Point\",\"coordinates\":");
        Point(out, n);
        out.literal("},\"properties\":{");
        // The position is the geometry's.
        for (const int k : kGraphNodeOrder) {
            const NodeExchangeField& f = kNodeTable[k];
            if (k == nodefield::X || k == nodefield::Y)
                continue;
            // Compares with the first field of the order, not with the first one written: that
            // first field must be neither X nor Y, or the properties would open with a comma.
            if (k != kGraphNodeOrder[0])
                out.put(',');
            out.append(nodeNames[size_t(k)]);
            if (f.isText())
                String(out, n.*f.text);
            else
                out.integer(f.integer(n));
        }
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
            out.literal("]},\"properties\":{");
            for (size_t k = 0; k < size_t(linefield::Count); ++k) {
                const LineExchangeField& f = kLineTable[k];
                if (k > 0)
                    out.put(',');
                out.append(lineNames[k]);
                switch (f.type) {
                case FieldType::Text:
                    String(out, l.*f.text);
                    break;
                case FieldType::Weight:
                    if (const std::optional<float> weight = ExportedWeight(l.Label))
                        out.number(*weight);
                    else
                        out.literal("null"); // JSON has no infinities
                    break;
                case FieldType::End:
                    // Taken from the same two node records as the geometry, so the ends and the
                    // coordinates agree.
                    out.integer(EndNumber(f, from, to));
                    break;
                case FieldType::Integer:
                case FieldType::Colour:
                    out.integer(f.integer(l));
                    break;
                }
            }
            out.literal("}}");
        });
    out.literal("\n]}\n");
    return out.take();
}
