#include "exchange/ExchangeFields.h"

#include "model/XmlText.h"

namespace
{

bool FitsXml(const QString& text) { return FirstUnfitForXml(text) < 0; }

} // namespace

bool IsExportableLine(const GraphModel& model, const LineRecord& line)
{
    return model.isNodePosition(line.Fnode) && model.isNodePosition(line.Snode) &&
           !model.gNArray[size_t(line.Fnode)].isDeleted() &&
           !model.gNArray[size_t(line.Snode)].isDeleted();
}

QStringList LeftOutLineNotes(const GraphModel& model)
{
    QStringList notes;
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[size_t(i)];
        if (!line.isDeleted() && !IsExportableLine(model, line))
            notes << QStringLiteral(
                         "line %1 was left out: it does not join two nodes of the drawing")
                         .arg(line.Num);
    }
    return notes;
}

QString FirstTextUnfitForXml(const GraphModel& model)
{
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& n = model.gNArray[size_t(i)];
        if (n.isDeleted())
            continue;
        const QString* texts[] = {&n.Label, &n.Extra1, &n.Extra2, &n.Extra3, &n.Extra4};
        static const char* const names[] = {"label", "extra1", "extra2", "extra3", "extra4"};
        for (int k = 0; k < 5; ++k)
            if (!FitsXml(*texts[k]))
                return QStringLiteral("the %1 of node %2").arg(QLatin1String(names[k])).arg(n.Num);
    }
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& l = model.gLArray[size_t(i)];
        if (!l.isDeleted() && !FitsXml(l.Label))
            return QStringLiteral("the label of line %1").arg(l.Num);
    }
    return {};
}

NodeRecord DefaultNode()
{
    NodeRecord node;
    node.Radius = 5;
    node.FillStyle = 1; // transparent, as a fresh canvas
    return node;
}

LineRecord DefaultLine()
{
    LineRecord line;
    line.Spare2 = 1;
    return line;
}
