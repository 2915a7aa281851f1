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
        // The position is pos, the number the node's name.
        for (const int k : kGraphNodeOrder) {
            const NodeExchangeField& f = kNodeTable[k];
            if (k == nodefield::Num || k == nodefield::X || k == nodefield::Y)
                continue;
            if (f.isText()) {
                if (!f.leftOutEmpty || !(n.*f.text).isEmpty())
                    Attribute(out, quoted, first, f.name, (n.*f.text).toUtf8());
            } else {
                Attribute(out, quoted, first, f.name,
                          f.type == FieldType::Colour ? Colour(int32_t(f.integer(n)))
                                                      : QByteArray::number(f.integer(n)));
            }
            if (k == nodefield::FillStyle && n.FillStyle == 0)
                Attribute(out, quoted, first, "style", "filled");
        }
        out += "];\n";
    }
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out += "  ";
            out += quoted('n' + QByteArray::number(from.Num));
            out += " -> ";
            out += quoted('n' + QByteArray::number(to.Num));
            bool first = true;
            for (const LineExchangeField& f : kLineTable) {
                switch (f.type) {
                case FieldType::End:
                    break;
                // An edge without a label is drawn without one, and has no weight to give.
                case FieldType::Text:
                    if (!(l.*f.text).isEmpty())
                        Attribute(out, quoted, first, f.name, (l.*f.text).toUtf8());
                    break;
                case FieldType::Weight:
                    if (const std::optional<float> weight = ExportedWeight(l.Label);
                        weight && !l.Label.isEmpty()) {
                        ByteBuffer text;
                        text.number(*weight);
                        Attribute(out, quoted, first, f.name, text.take());
                    }
                    break;
                case FieldType::Colour:
                    Attribute(out, quoted, first, f.name, Colour(int32_t(f.integer(l))));
                    break;
                case FieldType::Integer:
                    Attribute(out, quoted, first, f.name, QByteArray::number(f.integer(l)));
                    break;
                }
            }
            out += "];\n";
        });
    out += "}\n";
    document = std::move(out);
    return {};
}
