/*
 * Holds the rules shared by the exchange formats for what a drawing's fields mean in a file. On
 * export it decides which lines can be placed, which text XML cannot hold and what weight a label
 * gives. On import it merges a label with a weight, reads colours and supplies default records.
 * The functions share no state; refusals and oddities go back to the caller as nullopt, a flag or
 * a ready-made note.
 */
#include "exchange/ExchangeFields.h"

#include "model/ByteText.h"
#include "model/NumberText.h"
#include "model/XmlText.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// A negative result means no unfit character was found; 0 is a position, so it counts as unfit.
bool FitsXml(const QString& text) { return FirstUnfitForXml(text) < 0; }

} // namespace

bool IsExportableLine(const GraphModel& model, const LineRecord& line)
{
    // The position checks must stay first: && stops there, so gNArray is never indexed with an end
    // that the model rejects.
    return model.isNodePosition(line.Fnode) && model.isNodePosition(line.Snode) &&
           !model.gNArray[size_t(line.Fnode)].isDeleted() &&
           !model.gNArray[size_t(line.Snode)].isDeleted();
}

QStringList LeftOutLineNotes(const GraphModel& model)
{
    QStringList notes;
    // Entries run from 1 to gLCount inclusive. The test is the one ForEachExportableLine skips by,
    // so notes and exports agree; deleted lines go without a note.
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
        // isText() has to come before the member access, since f.text is null for every other
        // field type.
        for (const NodeExchangeField& f : kNodeTable)
            if (f.isText() && !FitsXml(n.*f.text))
                return QStringLiteral("the %1 of node %2").arg(QLatin1String(f.name)).arg(n.Num);
    }
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& l = model.gLArray[size_t(i)];
        // Label is the only Text field in kLineTable, so lines need no walk over the table.
        if (!l.isDeleted() && !FitsXml(l.Label))
            return QStringLiteral("the label of line %1").arg(l.Num);
    }
    return {};
}

QString LineLabelWithWeight(std::optional<QByteArrayView> label,
                            std::optional<QByteArrayView> weight, bool& joined)
{
    // Cleared before any early return, so a caller's old value cannot pass for a join; only the
    // last return follows a join.
    joined = false;
    const QByteArrayView weightText = weight ? TrimmedBytes(*weight) : QByteArrayView();
    if (!label) // the weight's text, whether or not it is a number
        return TextOf(weightText);
    // As this program writes them, the weight is the label's own text, or 0 for an empty one.
    if (label && weight &&
        (SameBytes(*label, weightText) || (label->isEmpty() && SameBytes(weightText, "0"))))
        return TextOf(*label);
    // The comparison below is made in single precision, so label "7 Main" stays with weight "7.0".
    // A label without a leading number counts as 0, so "Main" stays with weight "0" too. A weight
    // beyond float's range skips the comparison.
    const std::optional<double> value =
        weight && !weightText.isEmpty() ? StrictNumber(weightText) : std::nullopt;
    if (!value) // a weight that is no number is still the only text a label-less line has
        return label ? TextOf(*label) : TextOf(weightText);
    // The number the graph check reads from the label (LineWeightFromLabel), from its bytes.
    if (label && std::fabs(*value) <= double(std::numeric_limits<float>::max()) &&
        float(LeadingNumber(*label).value_or(0.0)) == float(*value))
        return TextOf(*label);
    // An empty label gets this far only with a weight that is not 0 as a float.
    if (!label || label->isEmpty())
        return TextOf(weightText);
    joined = true;
    return TextOf(weightText) + u' ' + TextOf(*label);
}

// The forms are tried in turn: a leading '#', then a whole number, then a name. Text that starts
// with '#' never falls through to the later forms.
std::optional<int32_t> ColourFieldValue(QByteArrayView text)
{
    text = TrimmedBytes(text);
    if (text.isEmpty())
        return std::nullopt;
    if (text[0] == '#') {
        // The length includes the '#', so just 3 or 6 digits pass, and rgb never needs more than
        // 24 bits.
        if (text.size() != 4 && text.size() != 7)
            return std::nullopt;
        uint32_t rgb = 0;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            // #RGB is #RRGGBB with each digit doubled.
            rgb = text.size() == 4 ? rgb << 8 | uint32_t(digit * 17) : rgb << 4 | uint32_t(digit);
        }
        // Swaps red and blue, as the record keeps red in the low byte: "#F80" gives rgb 0xFF8800,
        // returned as 0x0088FF.
        return int32_t((rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
    }
    if (const FieldInteger value = ReadFieldInteger(text, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()))
        return value.value;
    // A name of letters alone: QColor also reads forms of its own ("#AARRGGBB", "transparent")
    // whose opacity the file's value cannot hold.
    if (!std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }) ||
        SameBytes(text.toByteArray().toLower(), "transparent"))
        return std::nullopt;
    // Only ASCII letters are left here, so a Latin-1 view reads the bytes exactly.
    const QColor colour = QColor::fromString(QLatin1StringView(text.data(), text.size()));
    if (!colour.isValid())
        return std::nullopt;
    // "green" is red 0, green 128, blue 0, which gives 128 << 8 = 32768.
    return int32_t(uint32_t(colour.red()) | uint32_t(colour.green()) << 8 |
                   uint32_t(colour.blue()) << 16);
}

QString ColourLeftOut(const char* owner, const char* field, QByteArrayView text)
{
    // The three texts go in through one arg call, so a "%1" inside the file's own text is not
    // replaced in turn.
    return QStringLiteral("ignored the %1 %2 \"%3\": a colour is a whole number, #RRGGBB, #RGB or "
                          "a colour name")
        .arg(QLatin1String(owner), QLatin1String(field), ShownText(TrimmedBytes(text)));
}

bool HasNoLength(const QString& label) { return !LeadingNumber(TrimSpaces(label)); }

// The plural is made by adding "s" to entries, so 3 and "row" give "3 rows have"; count is
// expected to be at least 1.
QString NoLengthNote(qsizetype count, const char* entries, const QString& firstLabel)
{
    const QString first =
        firstLabel.isEmpty()
            ? QStringLiteral("the first has no label")
            : QStringLiteral("the first: \"%1\"").arg(ShownText(firstLabel.toUtf8()));
    const QString have = count == 1
                             ? QStringLiteral("1 %1 has").arg(QLatin1String(entries))
                             : QStringLiteral("%1 %2s have").arg(count).arg(QLatin1String(entries));
    return have + QStringLiteral(" neither a weight nor a label that begins with a number (") +
           first + QStringLiteral("): each is a line of length 0, where graph libraries count 1");
}

// Members not set here keep the values NodeRecord itself starts with; DefaultLine does the same
// with LineRecord.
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

std::optional<float> ExportedWeight(const QString& label)
{
    const float weight = LineWeightFromLabel(label);
    // Only infinity and NaN give nullopt; a weight of 0 is finite and is returned as a value.
    return std::isfinite(weight) ? std::optional<float>(weight) : std::nullopt;
}
