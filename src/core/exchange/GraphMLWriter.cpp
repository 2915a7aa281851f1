/*
 * Writes a drawing as one GraphML text, front to back into a single buffer: header and key
 * declarations, range, nodes, edges. Keys prepares the header and the opening tag of each field's
 * data from the field tables, taking both ids from KeyId, so that what is declared and what is
 * used agree. GraphMLDocument then goes through the same tables for each record and puts a value
 * and a closing tag after the opening. Only the drawing's texts pass through Escaped; names from
 * the tables go out as they are and so must need no escaping.
 */
#include "exchange/GraphMLWriter.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{

// Going byte by byte is enough in UTF-8: each byte of a longer character is 0x80 or above, so none
// can be mistaken for one of the four escaped here.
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

// The keys of the fields: node keys by the field's name, edge keys by "e_" and the name, so that
// no edge key shares the id of a node key of another type.
QByteArray KeyId(const char* name, bool edge) { return (edge ? "e_" : "") + QByteArray(name); }

template <typename Field> const char* KeyType(const Field& f)
{
    // Whatever is neither a text nor a weight is an int, colours included, which matches the
    // branches of GraphMLDocument that write them with IntData.
    return f.isText() ? "string" : f.type == FieldType::Weight ? "double" : "int";
}

// What opens the data of each field, by its place in the table.
template <typename Field, size_t N>
std::array<QByteArray, N> DataOpenings(const Field (&table)[N], bool edge)
{
    std::array<QByteArray, N> open;
    for (size_t k = 0; k < N; ++k)
        open[k] = "<data key=\"" + KeyId(table[k].name, edge) + "\">";
    return open;
}

// node[k] and edge[k] belong to kNodeTable[k] and kLineTable[k]. The arrays cover the whole
// tables, so the places of a node's number and a line's ends are filled but not used.
struct Keys {
    QByteArray header;
    std::array<QByteArray, nodefield::Count> node = DataOpenings(kNodeTable, false);
    std::array<QByteArray, linefield::Count> edge = DataOpenings(kLineTable, true);

    Keys()
    {
        header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                 "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
                 "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
        const auto key = [&](const QByteArray& id, const char* domain, const char* name,
                             const char* type) {
            header += "  <key id=\"" + id + "\" for=\"" + domain + "\" attr.name=\"" + name +
                      "\" attr.type=\"" + type + "\"/>\n";
        };
        // A node's number is its id (n<num>), a line's ends its source and target.
        for (const int k : kGraphNodeOrder)
            if (k != nodefield::Num)
                key(KeyId(kNodeTable[k].name, false), "node", kNodeTable[k].name,
                    KeyType(kNodeTable[k]));
        for (const LineExchangeField& f : kLineTable)
            if (f.type != FieldType::End)
                key(KeyId(f.name, true), "edge", f.name, KeyType(f));
        // These ids have to stay the same as the literals passed to RangeData, which are spelt out
        // there a second time.
        for (const char* bound : {"xmin", "ymin", "xmax", "ymax"})
            key("g_" + QByteArray(bound), "graph", bound, "float");
        // The graph is left open here and closed at the end of GraphMLDocument. Being directed, it
        // needs one edge for each line; undirected, each edge would be read back as two lines.
        header += "  <graph id=\"G\" edgedefault=\"directed\">\n";
    }
};

void IntData(ByteBuffer& out, const QByteArray& open, int64_t value)
{
    out.append(open);
    out.integer(value);
    out.literal("</data>");
}

void TextData(ByteBuffer& out, const QByteArray& open, const QString& text)
{
    out.append(open);
    Escaped(out, text);
    out.literal("</data>");
}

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
    // A starting size by estimate: 100 nodes and 200 lines ask for 4096 + 26000 + 48000 = 78096
    // bytes.
    ByteBuffer out(4096 + qsizetype(model.gNCount) * 260 + qsizetype(model.gLCount) * 240);
    // Built at the first call and shared by later ones, as it depends on the tables alone and not
    // on the model.
    static const Keys keys;
    out.append(keys.header);
    if (range) {
        // The range line's values in its own form, so that they read back as the same floats.
        out.literal("    ");
        RangeData(out, "g_xmin", range->gXmin);
        RangeData(out, "g_ymin", range->gYmin);
        RangeData(out, "g_xmax", range->gXmax);
        RangeData(out, "g_ymax", range->gYmax);
        out.put('\n');
    }
    // Records count from 1, so gNCount itself is a valid index.
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        out.literal("    <node id=\"n");
        out.integer(n.Num);
        out.literal("\">");
        for (const int k : kGraphNodeOrder) {
            const NodeExchangeField& f = kNodeTable[k];
            if (k == nodefield::Num)
                continue;
            if (!f.isText())
                IntData(out, keys.node[size_t(k)], f.integer(n));
            else if (!f.leftOutEmpty || !(n.*f.text).isEmpty())
                TextData(out, keys.node[size_t(k)], n.*f.text);
        }
        out.literal("</node>\n");
    }
    // Lines may share a number, edge ids may not: the first line of a number is e<num>, each
    // later one e<num>_<k>, which no e<num> can be. The number itself travels in num.
    std::vector<uint16_t> uses(65536, 0);
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out.literal("    <edge id=\"e");
            out.integer(l.Num);
            // Adding 32768 turns numbers from -32768 to 32767 into places 0 to 65535. Three lines
            // numbered 7 become e7, e7_2 and e7_3.
            if (const int k = ++uses[size_t(l.Num + 32768)]; k > 1) {
                out.put('_');
                out.integer(k);
            }
            out.literal("\" source=\"n");
            out.integer(from.Num);
            out.literal("\" target=\"n");
            out.integer(to.Num);
            out.literal("\">");
            for (size_t k = 0; k < size_t(linefield::Count); ++k) {
                const LineExchangeField& f = kLineTable[k];
                switch (f.type) {
                case FieldType::End:
                    // The ends are already written as source and target.
                    break;
                case FieldType::Text:
                    TextData(out, keys.edge[k], l.*f.text);
                    break;
                case FieldType::Weight:
                    // A label that yields no weight gets no data element at all, so the field
                    // reads as absent and not as zero.
                    if (const std::optional<float> weight = ExportedWeight(l.Label)) {
                        out.append(keys.edge[k]);
                        out.number(*weight);
                        out.literal("</data>");
                    }
                    break;
                case FieldType::Integer:
                case FieldType::Colour:
                    IntData(out, keys.edge[k], f.integer(l));
                    break;
                }
            }
            out.literal("</edge>\n");
        });
    out.literal("  </graph>\n</graphml>\n");
    return out.take();
}
