#pragma once

#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/Result.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What the graph formats that name their attributes freely (GEXF, node-link JSON, DOT, GML,
// Pajek) share: a node's or an edge's attributes gathered under the field names of
// ExchangeFields.h, in any case, then turned into its record with one set of rules and
// messages; what a format says in markup of its own (a position element, a size, a colour) is
// given beside them and counts where the attributes say nothing.

enum class EntryKind { Node, Edge };

// The fields an entry's attributes are found by, in any case: the fields of the exchange table
// (a node's number is its id, a line's ends its source and target), in the order a reader looks
// a name up (the label first, as most entries have one), then the names graph programs give
// beside them.
enum NodeField {
    NLabel,
    NX,
    NY,
    NRadius,
    NColor,
    NDrawStyle,
    NFillColor,
    NFillStyle,
    NExtra1,
    NExtra2,
    NExtra3,
    NExtra4,
    NName, // the label where there is no label
    NSize, // a diameter: the radius where there is no radius
    NRed,  // r, g, b: the fill colour where there is no fillcolor
    NGreen,
    NBlue,
    kNodeFields
};
enum EdgeField { ENum, ELabel, EWeight, EColor, EDrawStyle, ESpare1, ESpare2, kEdgeFields };

// The field of the exchange table that each entry field is; -1 for the names of graph programs.
inline constexpr int kNodeTableField[kNodeFields] = {nodefield::Label,
                                                     nodefield::X,
                                                     nodefield::Y,
                                                     nodefield::Radius,
                                                     nodefield::Color,
                                                     nodefield::DrawStyle,
                                                     nodefield::FillColor,
                                                     nodefield::FillStyle,
                                                     nodefield::Extra1,
                                                     nodefield::Extra2,
                                                     nodefield::Extra3,
                                                     nodefield::Extra4,
                                                     -1,
                                                     -1,
                                                     -1,
                                                     -1,
                                                     -1};
inline constexpr int kEdgeTableField[kEdgeFields] = {
    linefield::Num,       linefield::Label,  linefield::Weight, linefield::Color,
    linefield::DrawStyle, linefield::Spare1, linefield::Spare2};
inline constexpr const char* kNodeOtherNames[] = {"name", "size", "r", "g", "b"};

// The names of the entry fields, by their numbers.
template <size_t N> struct EntryFieldNames {
    const char* names[N];
};
inline constexpr EntryFieldNames<kNodeFields> kNodeFieldNameSet = [] {
    EntryFieldNames<kNodeFields> set{};
    for (int k = 0; k < kNodeFields; ++k)
        set.names[k] = kNodeTableField[k] >= 0 ? kNodeTable[kNodeTableField[k]].name
                                               : kNodeOtherNames[k - NName];
    return set;
}();
inline constexpr EntryFieldNames<kEdgeFields> kEdgeFieldNameSet = [] {
    EntryFieldNames<kEdgeFields> set{};
    for (int k = 0; k < kEdgeFields; ++k)
        set.names[k] = kLineTable[kEdgeTableField[k]].name;
    return set;
}();
inline constexpr const auto& kNodeFieldNames = kNodeFieldNameSet.names;
inline constexpr const auto& kEdgeFieldNames = kEdgeFieldNameSet.names;

// Whether the field holds a text, where an empty value is a text too; in every other field (a
// number or a colour) an empty value is an absent one.
bool HoldsText(EntryKind kind, int field);

// The texts one entry gives its fields, kept from entry to entry.
class EntryTexts
{
public:
    static constexpr int kFields = kNodeFields;
    explicit EntryTexts(EntryKind kind) : kind_(kind) {}

    void clear()
    {
        set_.fill(false);
        whole_.fill(false);
        hasString_.fill(false);
    }
    // Takes the value when the name is one of the entry's fields; false when it is none.
    bool take(QByteArrayView name, QByteArrayView value, qsizetype line);
    // The same, only for a field that holds nothing yet (a default that the entry may override).
    void takeUnset(QByteArrayView name, QByteArrayView value, qsizetype line);
    // The value of a field known by its number (NodeField or EdgeField, as the entry's kind).
    void takeField(int field, QByteArrayView value, qsizetype line);
    // The same, taking a long text's buffer and leaving value with the one it replaces (a short
    // one is copied); what value holds after is not to be relied on.
    void takeField(int field, std::string& value, qsizetype line);
    // The same for a whole number that the reader has already read as one: its text is what
    // the number's own rules read as that number, which they need not do again.
    void takeWhole(int field, int64_t number, QByteArrayView text, qsizetype line)
    {
        takeField(field, text, line);
        number_[size_t(field)] = double(number);
        whole_[size_t(field)] = true;
    }
    // The same for a text the reader already holds as a QString as well as in UTF-8, which the
    // record then shares rather than decoding the bytes again.
    void takeText(int field, const QString& text, QByteArrayView utf8, qsizetype line)
    {
        takeField(field, utf8, line);
        string_[size_t(field)] = text;
        hasString_[size_t(field)] = true;
    }
    // The field's text as a record keeps it.
    QString textOf(int field) const;
    // The number the field was given as a whole number, nullptr when it was given as a text.
    const double* whole(int field) const
    {
        return set_[size_t(field)] && whole_[size_t(field)] ? &number_[size_t(field)] : nullptr;
    }
    // True when the name is one of the entry's fields.
    bool isField(QByteArrayView name) const { return fieldOf(name) >= 0; }
    // The field's number (NodeField or EdgeField) for a name, -1 for none: for a reader that
    // meets one name again and again.
    int fieldOf(QByteArrayView name) const;

    const std::string* text(int field) const
    {
        return set_[size_t(field)] ? &text_[size_t(field)] : nullptr;
    }
    qsizetype line(int field) const { return line_[size_t(field)]; }
    EntryKind kind() const { return kind_; }

private:
    EntryKind kind_;
    std::array<std::string, kFields> text_;
    std::array<qsizetype, kFields> line_{};
    std::array<bool, kFields> set_{};
    std::array<double, kFields> number_{};
    std::array<bool, kFields> whole_{};
    std::array<QString, kFields> string_;
    std::array<bool, kFields> hasString_{};
};

// What a format's own markup says of a node or an edge, taken where no attribute gives it.
struct EntryMarkup {
    std::optional<double> x, y;       // a position, y upwards
    std::optional<double> diameter;   // the radius is half of it
    std::optional<int32_t> fill;      // a solid fill, red in the low byte
    std::optional<int32_t> colour;    // a node's outline or an edge's colour
    std::optional<std::string> label; // UTF-8
    void clear()
    {
        x.reset();
        y.reset();
        diameter.reset();
        fill.reset();
        colour.reset();
        label.reset();
    }
};

// A number of a node's own markup (a coordinate of its position, a side of its size) by the rule
// of every numeric field: out unset when the text is blank. A part that is not one finite
// number is refused naming the attribute, the node and the whole value (part is the value
// itself, or one number of it); so is a size (sizeScale: the points of its unit, 0 for no size)
// below 0 or beyond the largest radius.
Result MarkupNumber(const QString& file, qsizetype line, QByteArrayView id, QByteArrayView name,
                    QByteArrayView value, QByteArrayView part, double sizeScale,
                    std::optional<double>& out);

// Makes nodes and lines of the entries of one file as they come, with the caps, the messages
// and the notes they all share. Each call that returns a failed Result has refused the file.
class EntryBuilder
{
public:
    EntryBuilder(const QString& file, ImportedDrawing& drawing, ImportNotes& notes);

    // The node of that id (UTF-8, copied), with its attributes and markup; the label falls back
    // to the id. A node without a position is laid out by the drawing.
    Result addNode(QByteArrayView id, const EntryTexts& texts, const EntryMarkup& markup,
                   qsizetype line);
    // The edge between two node ids: one line, or a line each way for an undirected one
    // (noted once).
    Result addEdge(QByteArrayView from, QByteArrayView to, bool directed, const EntryTexts& texts,
                   const EntryMarkup& markup, qsizetype line);
    // The refusal of a node or line past the 32767 a drawing holds, before it is read; the
    // count of lines an edge would add.
    Result roomForNode(qsizetype line) const;
    Result roomForEdge(bool twoLines, qsizetype line) const;
    // Room for the entries a file says it holds (no more than a drawing can), so that the
    // records are not moved as they grow.
    void reserve(qsizetype nodes, qsizetype edges);
    // The notes every file ends with: the edges whose weight joined their label, and those that
    // no number gives a length.
    void finish();

    const QString& file() const { return file_; }
    ImportNotes& notes() { return notes_; }

private:
    QByteArrayView kept(QByteArrayView id);
    QString shortText(QByteArrayView text);

    // Short ASCII texts made before, by their bytes: the labels of lines are mostly a few
    // weights again and again, and one shared text spares making each anew.
    struct ShortText {
        char bytes[8] = {};
        qsizetype size = -1; // none
        QString text;
    };
    std::array<ShortText, 256> shortTexts_;
    std::string* idChunk_ = nullptr; // the resolved ids' block that short ids are appended to

    QString file_;
    ImportedDrawing& drawing_;
    ImportNotes& notes_;
    bool undirectedNoted_ = false;
    qsizetype joinedEdges_ = 0;
    qsizetype firstJoinedLine_ = 0;
    QString firstJoined_;
    qsizetype unweighedEdges_ = 0; // edges without a weight whose label gives no length
    qsizetype firstUnweighedLine_ = 0;
    QString firstUnweighed_;
};
