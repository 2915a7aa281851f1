/*
 * Builds the whole GML text in one buffer: the graph header, a block for each undeleted node, then
 * a block for each line that ForEachExportableLine hands over. The shared field tables drive both
 * kinds of block, so the fields' types choose the helper that writes them and GmlName chooses the
 * key. String escapes all text values on the way out.
 */
#include "exchange/GmlWriter.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <cmath>

namespace
{

// Works on whole code points, not UTF-16 units, so a character outside the basic plane becomes one
// escape: U+1F600 gives &#128512;, not two surrogate halves. Control characters are escaped too, a
// newline as &#10;, which keeps each value on its own line.
void String(ByteBuffer& out, const QString& text)
{
    out.put('"');
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '&') {
            out.put(char(c));
        } else {
            out.literal("&#");
            out.integer(c);
            out.put(';');
        }
    }
    out.put('"');
}

void Integer(ByteBuffer& out, const char* key, int64_t value)
{
    out.literal("    ");
    out.append(QByteArrayView(key));
    out.put(' ');
    out.integer(value);
    out.put('\n');
}

void Text(ByteBuffer& out, const char* key, const QString& text)
{
    out.literal("    ");
    out.append(QByteArrayView(key));
    out.put(' ');
    String(out, text);
    out.put('\n');
}

// GML's own names: a node's number is its id, a line's ends its source and target.
const char* GmlName(const NodeExchangeField& f)
{
    // Compares addresses, not names, so f must be a reference into the table itself; a copy of the
    // entry would get its plain name.
    return &f == &kNodeTable[nodefield::Num] ? "id" : f.name;
}
const char* GmlName(const LineExchangeField& f)
{
    return &f == &kLineTable[linefield::From] ? "source"
           : &f == &kLineTable[linefield::To] ? "target"
                                              : f.name;
}

} // namespace

QByteArray GmlDocument(const GraphModel& model)
{
    ByteBuffer out;
    out.literal("graph [\n  directed 1\n");
    // Node slots count from 1, so the loop includes gNCount and passes over slot 0.
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        out.literal("  node [\n");
        for (const int k : kGraphNodeOrder) {
            const NodeExchangeField& f = kNodeTable[k];
            if (!f.isText())
                Integer(out, GmlName(f), f.integer(n));
            else if (!f.leftOutEmpty || !(n.*f.text).isEmpty())
                Text(out, GmlName(f), n.*f.text);
        }
        out.literal("  ]\n");
    }
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out.literal("  edge [\n");
            // The ends first, as graph libraries write an edge.
            for (const LineExchangeField& f : kLineTable)
                if (f.type == FieldType::End)
                    Integer(out, GmlName(f), EndNumber(f, from, to));
            for (const LineExchangeField& f : kLineTable) {
                switch (f.type) {
                // Already written by the loop above; writing it here would repeat the key.
                case FieldType::End:
                    break;
                case FieldType::Text:
                    Text(out, GmlName(f), l.*f.text);
                    break;
                case FieldType::Weight:
                    // A label that yields no weight leaves the key out rather than writing a
                    // made-up 0.
                    if (const std::optional<float> weight = ExportedWeight(l.Label)) {
                        out.literal("    ");
                        out.append(QByteArrayView(GmlName(f)));
                        out.put(' ');
                        out.number(*weight);
                        out.put('\n');
                    }
                    break;
                case FieldType::Integer:
                case FieldType::Colour:
                    Integer(out, GmlName(f), f.integer(l));
                    break;
                }
            }
            out.literal("  ]\n");
        });
    out.literal("]\n");
    return out.take();
}
