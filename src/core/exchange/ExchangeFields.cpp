/*
 * Holds rules that exports and imports share: which lines can be exported, which texts XML cannot
 * hold, how a label and a weight merge into one label, and what a new record starts with. The
 * model checks walk the 1-based arrays up to and including the count and pass over deleted
 * records; the label merge compares raw bytes and makes a QString when it returns.
 */
#include "exchange/ExchangeFields.h"

#include "model/ByteText.h"
#include "model/NumberText.h"
#include "model/XmlText.h"

#include <cmath>
#include <limits>

namespace
{

bool FitsXml(const QString& text) { return FirstUnfitForXml(text) < 0; }

} // namespace

// The position checks come first because && stops there, so a bad Fnode or Snode does not index
// gNArray. The line's own deleted flag is not looked at; callers test it.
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
        // texts and names run in parallel and the loop's 5 is their length, so a new field means
        // changing all three.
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

// With weight "7", the label "road" becomes "7 road", while "7.0 road" stays because both read as
// 7. A label without a leading number counts as 0, so "road" with weight "0" stays too.
QString LineLabelWithWeight(std::optional<QByteArrayView> label,
                            std::optional<QByteArrayView> weight, bool& joined)
{
    joined = false;
    const QByteArrayView weightText = weight ? TrimmedBytes(*weight) : QByteArrayView();
    // As this program writes them, the weight is the label's own text, or 0 for an empty one.
    if (label && weight &&
        (SameBytes(*label, weightText) || (label->isEmpty() && SameBytes(weightText, "0"))))
        return TextOf(*label);
    // A value beyond float's range skips the comparison below, as converting it to float would be
    // undefined.
    const std::optional<double> value =
        weight && !weightText.isEmpty() ? StrictNumber(weightText) : std::nullopt;
    if (!value) // a weight that is no number is still the only text a label-less line has
        return label ? TextOf(*label) : TextOf(weightText);
    // The number the graph check reads from the label (LineWeightFromLabel), from its bytes.
    if (label && std::fabs(*value) <= double(std::numeric_limits<float>::max()) &&
        float(LeadingNumber(*label).value_or(0.0)) == float(*value))
        return TextOf(*label);
    // An empty label with weight "0" has already returned; with "7" it becomes "7", and joined
    // stays false.
    if (!label || label->isEmpty())
        return TextOf(weightText);
    joined = true;
    return TextOf(weightText) + u' ' + TextOf(*label);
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
