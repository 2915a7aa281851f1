// Writing DOT: the statements in the drawing's order (cgraph's own writer groups edges by their
// tail and moves nodes ahead of it, so a drawing would not come back in its order), each name
// and value quoted by cgraph.
#include "dot/DotFormat.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteBuffer.h"
#include "model/NumberText.h"

#include <graphviz/cgraph.h>

#include <cmath>
#include <mutex>

namespace
{

std::mutex gQuoteLock; // cgraph quotes into a buffer of its own

void Quoted(QByteArray& out, const QByteArray& text)
{
    const std::lock_guard lock(gQuoteLock);
    QByteArray copy = text;
    out += agcanon(copy.data(), 0);
}

void Attribute(QByteArray& out, bool& first, const char* name, const QByteArray& value)
{
    out += first ? " [" : ", ";
    first = false;
    out += name;
    out += '=';
    Quoted(out, value);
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

QByteArray DotDocument(const GraphModel& model)
{
    QByteArray out = "digraph drawing {\n"
                     "  node [label=\"\\N\", shape=circle, fixedsize=true];\n";
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        out += "  ";
        Quoted(out, 'n' + QByteArray::number(n.Num));
        bool first = true;
        Attribute(out, first, "pos", QByteArray::number(n.X) + ',' + QByteArray::number(n.Y) + '!');
        const QByteArray side = Number(2.0 * n.Radius / 72);
        Attribute(out, first, "width", side);
        Attribute(out, first, "height", side);
        Attribute(out, first, "label", n.Label.toUtf8());
        Attribute(out, first, "radius", QByteArray::number(n.Radius));
        Attribute(out, first, "color", Colour(n.Color));
        Attribute(out, first, "drawstyle", QByteArray::number(n.DrawStyle));
        Attribute(out, first, "fillcolor", Colour(n.FillColor));
        Attribute(out, first, "fillstyle", QByteArray::number(n.FillStyle));
        if (n.FillStyle == 0)
            Attribute(out, first, "style", "filled");
        for (const auto& [name, text] :
             {std::pair{"extra1", &n.Extra1}, std::pair{"extra2", &n.Extra2},
              std::pair{"extra3", &n.Extra3}, std::pair{"extra4", &n.Extra4}})
            if (!text->isEmpty())
                Attribute(out, first, name, text->toUtf8());
        out += "];\n";
    }
    ForEachExportableLine(
        model, [&](const LineRecord& l, const NodeRecord& from, const NodeRecord& to) {
            out += "  ";
            Quoted(out, 'n' + QByteArray::number(from.Num));
            out += " -> ";
            Quoted(out, 'n' + QByteArray::number(to.Num));
            bool first = true;
            Attribute(out, first, "num", QByteArray::number(l.Num));
            if (!l.Label.isEmpty()) {
                Attribute(out, first, "label", l.Label.toUtf8());
                // A label whose number is beyond single precision has no weight to give.
                if (const float weight = LineWeightFromLabel(l.Label); std::isfinite(weight)) {
                    ByteBuffer text;
                    text.number(weight);
                    Attribute(out, first, "weight", text.take());
                }
            }
            Attribute(out, first, "color", Colour(l.Color));
            Attribute(out, first, "drawstyle", QByteArray::number(l.DrawStyle));
            Attribute(out, first, "spare1", QByteArray::number(l.Spare1));
            Attribute(out, first, "spare2", QByteArray::number(l.Spare2));
            out += "];\n";
        });
    out += "}\n";
    return out;
}

namespace
{

Result ReadDotFile(std::span<const QByteArray> bytes, const QStringList& files,
                   ImportedDrawing& drawing, ImportNotes& notes)
{
    return ReadDot(bytes[0], files[0], drawing, notes);
}

bool WriteDot(const ExportSource& source, std::vector<QByteArray>& bytes, QString&)
{
    bytes = {DotDocument(source.model)};
    return true;
}

const ExchangeFormat kDotFormats[] = {
    {"dot", "DOT", {"dot", "gv"}, 0, &OneFile, &ReadDotFile, &WriteDot},
};

} // namespace

std::span<const ExchangeFormat> DotFormats() { return kDotFormats; }
