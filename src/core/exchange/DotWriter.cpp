// Writing DOT: the statements in the drawing's order (cgraph's own writer groups edges by their
// tail and moves nodes ahead of it, so a drawing would not come back in its order), each name
// and value quoted by cgraph.
#include "exchange/DotFormat.h"

#include "exchange/LayoutModule.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <cmath>

namespace
{

using Quote = QByteArray (*)(const QByteArray&);

void Attribute(QByteArray& out, Quote quoted, bool& first, const char* name,
               const QByteArray& value)
{
    out += first ? " [" : ", ";
    first = false;
    out += name;
    out += '=';
    out += quoted(value);
}

QByteArray Number(double v) { return QByteArray::number(v, 'g', 9); }

// A record's colour as Graphviz reads colours where it is one (red in the low byte), else its
// whole number.
QByteArray Colour(int32_t c)
{
    if (c < 0 || c > 0xFFFFFF)
        return QByteArray::number(c);
    const uint32_t rgb = uint32_t(c & 0xFF) << 16 | uint32_t(c & 0xFF00) | uint32_t(c) >> 16;
    return '#' + QByteArray::number(rgb, 16).rightJustified(6, '0');
}

} // namespace

Result DotDocument(const GraphModel& model, QByteArray& document)
{
    QString problem;
    const auto* module = LoadModuleTable<LayoutModuleTable>(kLayoutModule, problem);
    if (!module)
        return Result::MissingModule(problem);
    const Quote quoted = module->quoteDot;
    QByteArray out = "digraph drawing {\n"
                     "  node [label=\"\\N\", shape=circle, fixedsize=true];\n";
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        out += "  ";
        out += quoted('n' + QByteArray::number(n.Num));
        bool first = true;
        Attribute(out, quoted, first, "pos",
                  QByteArray::number(n.X) + ',' + QByteArray::number(n.Y) + '!');
        const QByteArray side = Number(2.0 * n.Radius / 72);
        Attribute(out, quoted, first, "width", side);
        Attribute(out, quoted, first, "height", side);
        Attribute(out, quoted, first, "label", n.Label.toUtf8());
        Attribute(out, quoted, first, "radius", QByteArray::number(n.Radius));
        Attribute(out, quoted, first, "color", Colour(n.Color));
        Attribute(out, quoted, first, "drawstyle", QByteArray::number(n.DrawStyle));
        Attribute(out, quoted, first, "fillcolor", Colour(n.FillColor));
        Attribute(out, quoted, first, "fillstyle", QByteArray::number(n.FillStyle));
        if (n.FillStyle == 0)
            Attribute(out, quoted, first, "style", "filled");
        for (const auto& [name, text] :
             {std::pair{"extra1", &n.Extra1}, std::pair{"extra2", &n.Extra2},
              std::pair{"extra3", &n.Extra3}, std::pair{"extra4", &n.Extra4}})
            if (!text->isEmpty())
                Attribute(out, quoted, first, name, text->toUtf8());
        out += "];\n";
    }
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out += "  ";
            out += quoted('n' + QByteArray::number(from.Num));
            out += " -> ";
            out += quoted('n' + QByteArray::number(to.Num));
            bool first = true;
            Attribute(out, quoted, first, "num", QByteArray::number(l.Num));
            if (!l.Label.isEmpty()) {
                Attribute(out, quoted, first, "label", l.Label.toUtf8());
                // A label whose number is beyond single precision has no weight to give.
                if (const float weight = LineWeightFromLabel(l.Label); std::isfinite(weight)) {
                    ByteBuffer text;
                    text.number(weight);
                    Attribute(out, quoted, first, "weight", text.take());
                }
            }
            Attribute(out, quoted, first, "color", Colour(l.Color));
            Attribute(out, quoted, first, "drawstyle", QByteArray::number(l.DrawStyle));
            Attribute(out, quoted, first, "spare1", QByteArray::number(l.Spare1));
            Attribute(out, quoted, first, "spare2", QByteArray::number(l.Spare2));
            out += "];\n";
        });
    out += "}\n";
    document = std::move(out);
    return {};
}
