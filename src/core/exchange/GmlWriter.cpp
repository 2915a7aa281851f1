#include "exchange/GmlWriter.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <cmath>

namespace
{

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

} // namespace

QByteArray GmlDocument(const GraphModel& model)
{
    ByteBuffer out;
    out.literal("graph [\n  directed 1\n");
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        out.literal("  node [\n");
        Integer(out, "id", n.Num);
        Text(out, "label", n.Label);
        Integer(out, "x", n.X);
        Integer(out, "y", n.Y);
        Integer(out, "radius", n.Radius);
        Integer(out, "color", n.Color);
        Integer(out, "drawstyle", n.DrawStyle);
        Integer(out, "fillcolor", n.FillColor);
        Integer(out, "fillstyle", n.FillStyle);
        for (const auto& [key, text] :
             {std::pair{"extra1", &n.Extra1}, std::pair{"extra2", &n.Extra2},
              std::pair{"extra3", &n.Extra3}, std::pair{"extra4", &n.Extra4}})
            if (!text->isEmpty())
                Text(out, key, *text);
        out.literal("  ]\n");
    }
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out.literal("  edge [\n");
            Integer(out, "source", from.Num);
            Integer(out, "target", to.Num);
            Integer(out, "num", l.Num);
            Text(out, "label", l.Label);
            // A label whose number is beyond single precision has no weight to give.
            if (const float weight = LineWeightFromLabel(l.Label); std::isfinite(weight)) {
                out.literal("    weight ");
                out.number(weight);
                out.put('\n');
            }
            Integer(out, "color", l.Color);
            Integer(out, "drawstyle", l.DrawStyle);
            Integer(out, "spare1", l.Spare1);
            Integer(out, "spare2", l.Spare2);
            out.literal("  ]\n");
        });
    out.literal("]\n");
    return out.take();
}
