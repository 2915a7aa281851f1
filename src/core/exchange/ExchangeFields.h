#pragma once

#include "model/GraphModel.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// What every exchange format carries, under the same names: the fields of a node and of a line
// below, declared once. Every reader and writer takes its fields from these tables; a format
// that names a field otherwise (a key id, a column it also reads under another name) maps the
// name in a small table of its own.

// How a field holds its value, which gives each format its rule for it:
// - Integer: a whole number of the record, read by the number rule of model/NumberText
//   (ReadFieldNumber) within the range of its record member;
// - Colour: the record's 32-bit colour, red in the low byte, read by ColourFieldValue (a format
//   may write it in a colour form of its own);
// - Text: a text of the record, UTF-8 in every format;
// - Weight: the number the graph check reads from a line's label (LineWeightFromLabel),
//   written for the tools that read weights; on import the label wins when present, and the
//   two are joined by LineLabelWithWeight;
// - End: one end of a line, written as that node's number.
enum class FieldType { Integer, Colour, Text, Weight, End };

template <typename Record> struct ExchangeField {
    const char* name;
    FieldType type;
    int16_t Record::*small = nullptr; // an Integer's member, or an End's node position
    int32_t Record::*wide = nullptr;  // a Colour's member
    QString Record::*text = nullptr;  // a Text's member
    // A number that names an entry (num, from, to), as a drawing's numbers start at 1.
    bool numbering = false;
    // A text that graph formats leave out when it is empty: a node or line without a label
    // takes its label from elsewhere (a name, its id, its weight) when read back, so a label is
    // always written.
    bool leftOutEmpty = false;

    constexpr bool isText() const { return type == FieldType::Text; }
    constexpr bool isWhole() const
    {
        return type == FieldType::Integer || type == FieldType::Colour || type == FieldType::End;
    }
    // The range of the record member a whole number goes into.
    constexpr int64_t min() const
    {
        return wide ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int16_t>::min();
    }
    constexpr int64_t max() const
    {
        return wide ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int16_t>::max();
    }
    // An Integer's or a Colour's value in the record, and the record given one in range.
    int64_t integer(const Record& r) const { return wide ? int64_t(r.*wide) : int64_t(r.*small); }
    void setInteger(Record& r, int64_t v) const
    {
        if (wide)
            r.*wide = int32_t(v);
        else
            r.*small = int16_t(v);
    }
};
using NodeExchangeField = ExchangeField<NodeRecord>;
using LineExchangeField = ExchangeField<LineRecord>;

// The fields by their place in the tables, in the order of a drawing file's records.
namespace nodefield
{
enum : int {
    Num,
    X,
    Y,
    Radius,
    Color,
    DrawStyle,
    FillColor,
    FillStyle,
    Label,
    Extra1,
    Extra2,
    Extra3,
    Extra4,
    Count
};
}
namespace linefield
{
enum : int { Num, From, To, Label, Weight, Color, DrawStyle, Spare1, Spare2, Count };
}

inline constexpr NodeExchangeField kNodeTable[nodefield::Count] = {
    {"num", FieldType::Integer, &NodeRecord::Num, nullptr, nullptr, true},
    {"x", FieldType::Integer, &NodeRecord::X},
    {"y", FieldType::Integer, &NodeRecord::Y},
    {"radius", FieldType::Integer, &NodeRecord::Radius},
    {"color", FieldType::Colour, nullptr, &NodeRecord::Color},
    {"drawstyle", FieldType::Integer, &NodeRecord::DrawStyle},
    {"fillcolor", FieldType::Colour, nullptr, &NodeRecord::FillColor},
    {"fillstyle", FieldType::Integer, &NodeRecord::FillStyle},
    {"label", FieldType::Text, nullptr, nullptr, &NodeRecord::Label},
    {"extra1", FieldType::Text, nullptr, nullptr, &NodeRecord::Extra1, false, true},
    {"extra2", FieldType::Text, nullptr, nullptr, &NodeRecord::Extra2, false, true},
    {"extra3", FieldType::Text, nullptr, nullptr, &NodeRecord::Extra3, false, true},
    {"extra4", FieldType::Text, nullptr, nullptr, &NodeRecord::Extra4, false, true},
};
inline constexpr LineExchangeField kLineTable[linefield::Count] = {
    {"num", FieldType::Integer, &LineRecord::Num, nullptr, nullptr, true},
    {"from", FieldType::End, &LineRecord::Fnode, nullptr, nullptr, true},
    {"to", FieldType::End, &LineRecord::Snode, nullptr, nullptr, true},
    {"label", FieldType::Text, nullptr, nullptr, &LineRecord::Label},
    {"weight", FieldType::Weight},
    {"color", FieldType::Colour, nullptr, &LineRecord::Color},
    {"drawstyle", FieldType::Integer, &LineRecord::DrawStyle},
    {"spare1", FieldType::Integer, &LineRecord::Spare1},
    {"spare2", FieldType::Integer, &LineRecord::Spare2},
};

// The node fields in the order the graph formats write them: the number and the label first,
// as graph programs show a node by its name, then the others as the table has them.
inline constexpr auto kGraphNodeOrder = [] {
    std::array<int, nodefield::Count> order{};
    size_t k = 0;
    order[k++] = nodefield::Num;
    order[k++] = nodefield::Label;
    for (int i = 0; i < nodefield::Count; ++i)
        if (i != nodefield::Num && i != nodefield::Label)
            order[k++] = i;
    return order;
}();

// Calls visit(std::integral_constant<size_t, K>) for K from 0 to N - 1: a writer that walks a
// table so sees each field as a constant and compiles to the code of a list written by hand,
// which the largest drawing's export measures (bench_exchange).
template <size_t N, typename Visit> void ForEachIndex(Visit&& visit)
{
    [&]<size_t... K>(std::index_sequence<K...>)
    {
        (visit(std::integral_constant<size_t, K>{}), ...);
    }
    (std::make_index_sequence<N>{});
}

// The node number of a line's end field (From or To), given the line's two end nodes.
inline int64_t EndNumber(const LineExchangeField& field, const NodeRecord& from,
                         const NodeRecord& to)
{
    return field.small == &LineRecord::Fnode ? from.Num : to.Num;
}

// The weight a line's label gives, when single precision holds it: a label whose number is
// beyond that has no weight to give.
std::optional<float> ExportedWeight(const QString& label);

// A line whose two ends are live nodes; any other cannot be placed and is left out of exports.
bool IsExportableLine(const GraphModel& model, const LineRecord& line);

// Calls visit(line, from, to) for each live, exportable line in file order, with its two end
// nodes; a visit that returns false stops the walk, and then the result is false.
template <typename Visit> bool ForEachExportableLine(const GraphModel& model, Visit&& visit)
{
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& l = model.gLArray[size_t(i)];
        if (l.isDeleted() || !IsExportableLine(model, l))
            continue;
        const NodeRecord& from = model.gNArray[size_t(l.Fnode)];
        const NodeRecord& to = model.gNArray[size_t(l.Snode)];
        if constexpr (std::is_void_v<decltype(visit(l, from, to))>)
            visit(l, from, to);
        else if (!visit(l, from, to))
            return false;
    }
    return true;
}

// One note per live line left out of an export, for the user.
QStringList LeftOutLineNotes(const GraphModel& model);

// The first text of a live entry that an XML document cannot hold unchanged (a control character
// other than tab and line feed, U+FFFE, U+FFFF, a half of a surrogate pair alone: see
// model/XmlText.h), named like "the label of node 3"; empty when there is none.
QString FirstTextUnfitForXml(const GraphModel& model);

// The label of a line whose file gives it a label (nullopt: none at all) and a weight (nullopt:
// none, or not a number). The graph check reads a line's length from the start of its label, so
// the label stays when it begins with the weight (as this program's own files have it) or when
// there is no weight; an empty or missing label takes the weight's text; any other gets the
// weight in front, so the length counts and the name stays ("13.2 桥"), and joined is set.
QString LineLabelWithWeight(std::optional<QByteArrayView> label,
                            std::optional<QByteArrayView> weight, bool& joined);

// A colour field as programs write it: the file's 32-bit value as a whole number (red in the low
// byte), "#RRGGBB", "#RGB" or an SVG colour name ("green", any case); nullopt for anything else,
// which a reader leaves out with ColourLeftOut as its note. White space around it is ignored.
std::optional<int32_t> ColourFieldValue(QByteArrayView text);
// "ignored the node color "teal-ish": a colour is ...": owner is what the field belongs to
// ("node", "edge", "line").
QString ColourLeftOut(const char* owner, const char* field, QByteArrayView text);

// The note of the lines that no number gives a length to: no weight, and a label that does not
// begin with one (the first of them quoted, or said to have none). The analysis counts each as 0,
// where a graph library counts an edge without a weight as 1. entries: "edge" or "row".
QString NoLengthNote(qsizetype count, const char* entries, const QString& firstLabel);
// Whether a line of this label, given no weight, has no number for the analysis to count.
bool HasNoLength(const QString& label);

// The node and line a drawing gets from a file that does not say: what the program gives a
// node or line drawn on a fresh canvas.
NodeRecord DefaultNode();
LineRecord DefaultLine();
