/*
 * Turns the attributes of one node or edge, gathered as texts, into the record of a drawing. A
 * reader fills an EntryTexts with name and value pairs, clears it between entries and hands it to
 * EntryBuilder, where the local Fields class reads each number, integer or colour and words the
 * refusal or note with the line it came from. Attributes come first, the format's markup next, and
 * the record's default last. Nodes and lines are appended to the shared ImportedDrawing beside
 * their records, so both arrays of a pair must grow together. The builder counts what deserves a
 * note over the whole file, which finish() reports after the last edge.
 */
#include "exchange/EntryFields.h"

#include "exchange/ExchangeFields.h"
#include "model/ByteText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{

// The field must be one of the exchange table's: from NName on, kNodeTableField holds -1, which is
// no index into kNodeTable.
constexpr const NodeExchangeField& TableField(NodeField field)
{
    return kNodeTable[kNodeTableField[field]];
}
constexpr const LineExchangeField& TableField(EdgeField field)
{
    return kLineTable[kEdgeTableField[field]];
}

// Worked out at compile time, as the question is asked for each value taken. Of the names outside
// the exchange table (index -1) just NName holds a text; the size and r, g, b are numbers, for
// which a blank value counts as absent.
constexpr auto kNodeHoldsText = [] {
    std::array<bool, kNodeFields> text{};
    for (int k = 0; k < kNodeFields; ++k)
        text[size_t(k)] =
            kNodeTableField[k] >= 0 ? kNodeTable[kNodeTableField[k]].isText() : k == NName;
    return text;
}();
constexpr auto kEdgeHoldsText = [] {
    std::array<bool, kEdgeFields> text{};
    for (int k = 0; k < kEdgeFields; ++k)
        text[size_t(k)] = kLineTable[kEdgeTableField[k]].isText();
    return text;
}();

// ASCII case only, as the field names are ASCII: every entry's every attribute is looked up
// here, so the lengths are compared before any byte.
bool SameNameAnyCase(QByteArrayView a, const char* b)
{
    // Setting bit 0x20 turns an upper case ASCII letter into its lower case one: 'X' is 0x58 and
    // becomes 0x78, 'x'. The empty name has to be turned away first, as it has no a[0].
    if (a.isEmpty() || char(a[0] | 0x20) != b[0]) // the names are lower case letters first
        return false;
    const size_t n = std::strlen(b);
    if (size_t(a.size()) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = a[qsizetype(i)];
        if (c != b[i] && (c < 'A' || c > 'Z' || char(c - 'A' + 'a') != b[i]))
            return false;
    }
    return true;
}

// Whether the text is empty or white space alone: nearly every value starts with something else,
// which tells without trimming it.
bool IsBlank(QByteArrayView text)
{
    if (text.isEmpty())
        return true;
    const char c = text[0];
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    return space && TrimmedBytes(text).isEmpty();
}

// The rules of one entry's fields (numbers by ReadFieldNumber, colours by ColourFieldValue, as
// in every graph reader), refusing with the field's line.
class Fields
{
public:
    // The entry is named by its id, or by its two ends (to), only when a message needs it.
    Fields(const EntryTexts& texts, const QString& file, ImportNotes& notes, QByteArrayView id,
           QByteArrayView to = {})
        : texts(texts), file(file), notes(notes), id(id), to(to)
    {
    }
    QString owner() const
    {
        return texts.kind() == EntryKind::Node ? QStringLiteral("node \"%1\"").arg(ShownText(id))
                                               : QStringLiteral("the edge from \"%1\" to \"%2\"")
                                                     .arg(ShownText(id), ShownText(to));
    }

    const char* nameOf(int field) const
    {
        return texts.kind() == EntryKind::Node ? kNodeFieldNames[size_t(field)]
                                               : kEdgeFieldNames[size_t(field)];
    }
    // The field must hold a text, which the message quotes through the pointer that text()
    // returns; a caller with a value from the markup has to word its own refusal.
    Result refuse(int field, const QString& reason) const
    {
        return ImportRefusal(
            file, texts.line(field),
            QStringLiteral("the %1 of %2 is \"%3\", %4")
                .arg(QLatin1String(nameOf(field)), owner(), ShownText(*texts.text(field)), reason));
    }
    // An absent field is a success that leaves out as it was, so the record's default stays. The
    // bounds must fit T, since the value is cast to it after the range check alone.
    template <typename T> Result integer(int field, int64_t lo, int64_t hi, T& out) const
    {
        const std::string* text = texts.text(field);
        if (!text)
            return {};
        if (const FieldInteger value = ReadFieldInteger(*text, lo, hi)) {
            out = T(value.value);
            return {};
        }
        return refuse(field, FieldIntegerFault(*text, lo, hi));
    }
    // A number taken by takeWhole is used as it is, without reading its text again. When the field
    // has a text, this either sets out or refuses; out stays unset just for an absent field.
    Result number(int field, std::optional<double>& out) const
    {
        if (const double* whole = texts.whole(field)) {
            out = *whole;
            return {};
        }
        const std::string* text = texts.text(field);
        if (!text)
            return {};
        if (const FieldNumber value = ReadFieldNumber(*text)) {
            out = value.value;
            return {};
        }
        return refuse(field, FieldNumberFault(*text));
    }
    // The colour into out; one that is none is left out with a note. False when the field gave
    // none.
    bool colour(int field, int32_t& out) const
    {
        const std::string* text = texts.text(field);
        if (!text)
            return false;
        if (const std::optional<int32_t> value = ColourFieldValue(*text)) {
            out = *value;
            return true;
        }
        // A bad colour does not refuse the file: the false returned after the note lets the caller
        // fall back to the markup's colour, as if the attribute were absent.
        notes.add(
            file, texts.line(field),
            ColourLeftOut(texts.kind() == EntryKind::Node ? "node" : "edge", nameOf(field), *text));
        return false;
    }

    // References and views, not copies: a Fields must not outlive the arguments of the call that
    // made it.
    const EntryTexts& texts;
    const QString& file;
    ImportNotes& notes;
    QByteArrayView id, to;
};

} // namespace

Result MarkupNumber(const QString& file, qsizetype line, QByteArrayView id, QByteArrayView name,
                    QByteArrayView value, QByteArrayView part, double sizeScale,
                    std::optional<double>& out)
{
    // Reset first, so that a blank or refused part does not leave the number of an earlier call in
    // out.
    out.reset();
    const FieldNumber number = ReadFieldNumber(part);
    if (number.kind == FieldNumber::Absent)
        return {};
    // The checks run in order, and the size checks apply just when sizeScale is above 0. A size of
    // 2 in a unit of 72 points is a radius of 2 * 72 / 2 = 72. The upper bound is written as a
    // negated <=, so a product that is not a number fails it too.
    QString fault;
    if (!number)
        fault = FieldNumberFault(part);
    else if (sizeScale > 0 && number.value < 0)
        fault = QStringLiteral("a size below 0");
    else if (sizeScale > 0 &&
             !(RoundHalfEven(number.value * sizeScale / 2) <= double(TableField(NRadius).max())))
        fault = QStringLiteral("a size beyond a radius of %1").arg(TableField(NRadius).max());
    if (fault.isEmpty()) {
        out = number.value;
        return {};
    }
    return ImportRefusal(file, line,
                         QStringLiteral("the %1 of node \"%2\" is \"%3\", %4")
                             .arg(ShownText(name), ShownText(id), ShownText(value), fault));
}

// The result is a NodeField or an EdgeField by the entry's kind, and the two overlap: 0 is NLabel
// for a node but ENum for an edge. A cached number therefore belongs to one kind.
int EntryTexts::fieldOf(QByteArrayView name) const
{
    if (kind_ == EntryKind::Node) {
        for (size_t i = 0; i < size_t(kNodeFields); ++i)
            if (SameNameAnyCase(name, kNodeFieldNames[i]))
                return int(i);
    } else {
        for (size_t i = 0; i < size_t(kEdgeFields); ++i)
            if (SameNameAnyCase(name, kEdgeFieldNames[i]))
                return int(i);
    }
    return -1;
}

// The field must be a valid number for that kind, as it indexes the table unchecked.
bool HoldsText(EntryKind kind, int field)
{
    return kind == EntryKind::Node ? kNodeHoldsText[size_t(field)] : kEdgeHoldsText[size_t(field)];
}

// True says that the name is known, not that the value was kept: a blank number or colour is
// dropped by takeField and still gives true.
bool EntryTexts::take(QByteArrayView name, QByteArrayView value, qsizetype line)
{
    const int field = fieldOf(name);
    if (field < 0)
        return false;
    takeField(field, value, line);
    return true;
}

void EntryTexts::takeField(int field, std::string& value, qsizetype line)
{
    // Returning before anything is changed means a blank number neither sets the field nor wipes a
    // value taken earlier for the same entry.
    if (!HoldsText(kind_, field) && IsBlank(value))
        return;
    // A short text is copied within the string's own room; a long one changes buffers.
    if (value.size() < 16)
        text_[size_t(field)].assign(value);
    else
        std::swap(text_[size_t(field)], value);
    // A field given twice keeps the later value. Both flags below are lowered because a number or
    // QString from an earlier takeWhole or takeText would otherwise be used in place of the new
    // text; those two raise their flag again after this call.
    line_[size_t(field)] = line;
    set_[size_t(field)] = true;
    whole_[size_t(field)] = false;
    hasString_[size_t(field)] = false;
}

void EntryTexts::takeField(int field, QByteArrayView value, qsizetype line)
{
    // An empty number or colour is an absent value, as an empty cell of a table is.
    if (!HoldsText(kind_, field) && IsBlank(value))
        return;
    // The string keeps its buffer from entry to entry, as clear() resets the flags alone, so the
    // old bytes remain until they are overwritten here.
    text_[size_t(field)].assign(value.data(), size_t(value.size()));
    line_[size_t(field)] = line;
    set_[size_t(field)] = true;
    whole_[size_t(field)] = false;
    hasString_[size_t(field)] = false;
}

// Ask text(field) first: for an unset field this would decode whatever an earlier entry left in
// the buffer.
QString EntryTexts::textOf(int field) const
{
    return hasString_[size_t(field)] ? string_[size_t(field)] : TextOf(text_[size_t(field)]);
}

void EntryTexts::takeUnset(QByteArrayView name, QByteArrayView value, qsizetype line)
{
    // An empty label counts as set, so a default does not replace it; a blank number was not kept,
    // so there the default is taken.
    const int field = fieldOf(name);
    if (field >= 0 && !set_[size_t(field)])
        take(name, value, line);
}

EntryBuilder::EntryBuilder(const QString& file, ImportedDrawing& drawing, ImportNotes& notes)
    : file_(file), drawing_(drawing), notes_(notes)
{
    drawing_.nodesFile = drawing_.linesFile = file;
}

QByteArrayView EntryBuilder::kept(QByteArrayView id)
{
    // Ids are short: they are kept side by side in blocks, which never move as they are only
    // appended to within their room, rather than as a string each.
    constexpr size_t kBlock = size_t(64) * 1024;
    const auto n = size_t(id.size());
    // An id above 4096 bytes gets a string of its own. The others are small enough that a block is
    // left with less than 4096 bytes unused when the next one is started.
    if (n > kBlock / 16)
        return QByteArrayView(drawing_.resolvedIds.emplace_back(id.data(), n));
    // The room is checked before appending because growing past the capacity would move the buffer
    // and leave the views already given out dangling. For the same reason the strings in
    // resolvedIds must not be changed or removed while nodes and lines refer to them.
    if (!idChunk_ || idChunk_->capacity() - idChunk_->size() < n) {
        idChunk_ = &drawing_.resolvedIds.emplace_back();
        idChunk_->reserve(kBlock);
    }
    const size_t at = idChunk_->size();
    idChunk_->append(id.data(), n);
    return QByteArrayView(idChunk_->data() + at, qsizetype(n));
}

QString EntryBuilder::shortText(QByteArrayView text)
{
    const qsizetype n = text.size();
    // Texts of 1 to 8 bytes fit a slot; the empty text and longer ones are decoded directly.
    if (n == 0 || n > qsizetype(sizeof(ShortText::bytes)))
        return TextOf(text);
    size_t hash = size_t(n);
    for (const char c : text) {
        // A byte from 0x80 up is part of a longer UTF-8 sequence, which fromLatin1 below would
        // turn into wrong characters.
        if (uchar(c) >= 0x80)
            return TextOf(text);
        hash = hash * 31 + uchar(c);
    }
    // The hash's top byte, spread by a multiplication: weights differ in their last digits.
    ShortText& made = shortTexts_[(hash * 0x9E3779B97F4A7C15ULL) >> 56];
    // Size and bytes are compared in full, as different texts may share a slot; the newcomer then
    // replaces the old one, which costs a new decoding but not a wrong label. An unused slot has
    // size -1 and matches no text.
    if (made.size != n || std::memcmp(made.bytes, text.data(), size_t(n)) != 0) {
        std::memcpy(made.bytes, text.data(), size_t(n));
        made.size = n;
        made.text = QString::fromLatin1(text);
    }
    return made.text;
}

Result EntryBuilder::roomForNode(qsizetype line) const
{
    if (drawing_.nodes.size() >= size_t(kMaxEntries))
        return ImportRefusal(file_, line, QStringLiteral("a drawing holds at most 32767 nodes"));
    return {};
}

Result EntryBuilder::roomForEdge(bool twoLines, qsizetype line) const
{
    // Counts the lines to be added, not the edges: with 32766 lines present, a directed edge still
    // fits but an undirected one between two nodes is refused whole, rather than leaving one
    // direction.
    if (drawing_.lines.size() + (twoLines ? 2 : 1) > size_t(kMaxEntries))
        return ImportRefusal(file_, line,
                             twoLines || undirectedNoted_
                                 ? QStringLiteral("a drawing holds at most 32767 lines, and each "
                                                  "undirected edge gives one line each way")
                                 : QStringLiteral("a drawing holds at most 32767 lines"));
    return {};
}

void EntryBuilder::reserve(qsizetype nodes, qsizetype edges)
{
    // The counts come from the file, so they are clamped: -5 reserves nothing and a million
    // reserves 32767. They are a hint, and the caps are enforced by roomForNode and roomForEdge.
    const auto room = [](qsizetype n) { return size_t(std::clamp<qsizetype>(n, 0, kMaxEntries)); };
    drawing_.nodes.reserve(room(nodes));
    drawing_.nodeRecords.reserve(room(nodes) + 1);
    drawing_.lines.reserve(room(edges));
    drawing_.lineRecords.reserve(room(edges) + 1);
}

Result EntryBuilder::addNode(QByteArrayView id, const EntryTexts& v, const EntryMarkup& markup,
                             qsizetype line)
{
    if (id.isEmpty())
        return ImportRefusal(file_, line, QStringLiteral("a node has no id"));
    if (Result r = roomForNode(line); !r)
        return r;
    // From here on everything is built in locals and appended at the end, so a refused node leaves
    // no half entry in the drawing.
    const Fields f(v, file_, notes_, id);
    ImportedNode node;
    node.line = line;
    NodeRecord r = DefaultNode();
    // Position attributes win over the markup, but half a pair is refused even if the markup has a
    // whole one. Both fields have a text when they are read, so number() has set x and y by the
    // time they are dereferenced. A markup with just one coordinate counts as no position.
    if (v.text(NX) || v.text(NY)) {
        if (!v.text(NX) || !v.text(NY))
            return ImportRefusal(file_, line,
                                 QStringLiteral("node \"%1\" has %2 but no %3 (a position needs "
                                                "both)")
                                     .arg(ShownText(id), QLatin1String(v.text(NX) ? "an x" : "a y"),
                                          QLatin1String(v.text(NX) ? "y" : "x")));
        std::optional<double> x, y;
        if (Result e = f.number(NX, x); !e)
            return e;
        if (Result e = f.number(NY, y); !e)
            return e;
        node.x = *x;
        node.y = *y;
    } else if (markup.x && markup.y) {
        node.x = *markup.x;
        node.y = *markup.y;
    } else {
        node.positioned = false;
    }
    for (const NodeField field : {NRadius, NDrawStyle, NFillStyle}) {
        const NodeExchangeField& t = TableField(field);
        if (Result e = f.integer(field, t.min(), t.max(), r.*t.small); !e)
            return e;
    }
    const bool lineColour = f.colour(NColor, r.*TableField(NColor).wide);
    const bool fillColour = f.colour(NFillColor, r.*TableField(NFillColor).wide);
    // With a radius given, the size is not even read, so a bad one does not refuse the file.
    if (!v.text(NRadius)) {
        std::optional<double> size;
        if (Result e = f.number(NSize, size); !e)
            return e;
        if (!size)
            size = markup.diameter;
        if (size && *size < 0) // a radius of its own may be below 0, a diameter is not
            return v.text(NSize) ? f.refuse(NSize, QStringLiteral("a size below 0"))
                                 : ImportRefusal(file_, line,
                                                 QStringLiteral("the size of %1 is a diameter "
                                                                "below 0")
                                                     .arg(f.owner()));
        if (size) {
            // The half is rounded to even and raised to at least 1: a size of 25 gives 12.5 and a
            // radius of 12, 27 gives 13.5 and 14, and 0 gives 1. The upper bound is tested before
            // the cast to int16_t.
            const double radius = RoundHalfEven(*size / 2);
            if (!(radius <= double(TableField(NRadius).max())))
                return ImportRefusal(file_, v.text(NSize) ? v.line(NSize) : line,
                                     QStringLiteral("the size of %1 is a diameter beyond twice "
                                                    "the largest radius, 32767")
                                         .arg(f.owner()));
            r.Radius = int16_t(std::max(1.0, radius));
        }
    }
    if (!lineColour && markup.colour)
        r.Color = *markup.colour;
    // Reached also when the fillcolor was no colour. One of r, g, b is enough, the others counting
    // as 0: r=255 and g=128 give 255 + 128 * 256 = 33023, red in the low byte. NRed + c relies on
    // the three being neighbours in the enum. A fill found here also makes the style solid unless
    // the entry gives its own; a fillcolor attribute does not.
    if (!fillColour) {
        bool filled = false;
        if (v.text(NRed) || v.text(NGreen) || v.text(NBlue)) {
            int32_t rgb[3] = {0, 0, 0};
            for (int c = 0; c < 3; ++c)
                if (Result e = f.integer(NRed + c, 0, 255, rgb[c]); !e)
                    return e;
            r.FillColor = rgb[0] | rgb[1] << 8 | rgb[2] << 16;
            filled = true;
        } else if (markup.fill) {
            r.FillColor = *markup.fill;
            filled = true;
        }
        if (filled && !v.text(NFillStyle))
            r.FillStyle = 0; // solid
    }
    for (const NodeField field : {NExtra1, NExtra2, NExtra3, NExtra4})
        if (v.text(field))
            r.*TableField(field).text = v.textOf(field);
    // The first that is given wins: label, name, the markup's label, then the id. An empty label
    // is given, so it does not fall through to the name.
    if (v.text(NLabel) || v.text(NName))
        r.Label = v.textOf(v.text(NLabel) ? NLabel : NName);
    else if (markup.label)
        r.Label = TextOf(*markup.label);
    else
        r.Label = TextOf(id);
    // The id is copied once no refusal can follow, and the node and its record are appended
    // together so that they share an index.
    node.id = kept(id);
    drawing_.nodes.push_back(node);
    drawing_.nodeRecords.push_back(std::move(r));
    return {};
}

Result EntryBuilder::addEdge(QByteArrayView from, QByteArrayView to, bool directed,
                             const EntryTexts& v, const EntryMarkup& markup, qsizetype line)
{
    if (from.isEmpty() || to.isEmpty())
        return ImportRefusal(file_, line,
                             QStringLiteral("an edge needs both a source and a target"));
    // An undirected loop is one line, as its reverse would be the same line again; it needs room
    // for one.
    const bool loop = SameBytes(from, to);
    if (Result r = roomForEdge(!directed && !loop, line); !r)
        return r;
    const Fields f(v, file_, notes_, from, to);
    LineRecord r = DefaultLine();
    ImportedLine edge;
    edge.from = kept(from);
    edge.to = loop ? edge.from : kept(to);
    edge.line = line;
    for (const EdgeField field : {ENum, EDrawStyle, ESpare1, ESpare2}) {
        const LineExchangeField& t = TableField(field);
        if (Result e = f.integer(field, t.min(), t.max(), r.*t.small); !e)
            return e;
    }
    edge.numberGiven = v.text(ENum) != nullptr;
    if (!f.colour(EColor, r.*TableField(EColor).wide) && markup.colour)
        r.Color = *markup.colour;
    // The value itself goes unused: reading it refuses a weight that is no number. The record
    // carries the weight in its label, from the attribute's text.
    std::optional<double> weight;
    if (Result e = f.number(EWeight, weight); !e)
        return e;
    const auto view = [](const std::string* text) {
        return text ? std::optional<QByteArrayView>(QByteArrayView(*text)) : std::nullopt;
    };
    const std::string* label = v.text(ELabel);
    if (!label && markup.label)
        label = &*markup.label;
    bool joined = false;
    // Without a label, the weight's text is the label, whatever it says.
    r.Label = label
                  ? LineLabelWithWeight(view(label), view(v.text(EWeight)), joined)
                  : shortText(v.text(EWeight) ? TrimmedBytes(*v.text(EWeight)) : QByteArrayView());
    // The counter rises just for joined edges, and the first one's line and label are kept for the
    // note in finish(). The unweighed edges below are counted the same way.
    if (joined && joinedEdges_++ == 0) {
        firstJoinedLine_ = line;
        firstJoined_ = r.Label;
    }
    if (!v.text(EWeight) && HasNoLength(r.Label) && unweighedEdges_++ == 0) {
        firstUnweighedLine_ = line;
        firstUnweighed_ = r.Label;
    }
    if (!directed) {
        if (!undirectedNoted_) {
            notes_.add(file_, line,
                       QStringLiteral("the graph is undirected: each edge became a line each way"));
            undirectedNoted_ = true;
        }
        r.Num = 0; // numbered by position, as the reverse line is
        edge.numberGiven = false;
        // The edge from a to b is stored first, then its ends are swapped and the common code
        // below stores b to a, with a copy of the same record.
        if (!loop) {
            drawing_.lines.push_back(edge);
            drawing_.lineRecords.push_back(r);
            std::swap(edge.from, edge.to);
        }
    }
    drawing_.lines.push_back(edge);
    drawing_.lineRecords.push_back(std::move(r));
    return {};
}

// Call it once, after the last edge: the counts are not reset, so a second call would add the same
// notes again.
void EntryBuilder::finish()
{
    if (unweighedEdges_ > 0)
        notes_.add(file_, firstUnweighedLine_,
                   NoLengthNote(unweighedEdges_, "edge", firstUnweighed_));
    if (joinedEdges_ > 0)
        notes_.add(file_, firstJoinedLine_,
                   QStringLiteral("%1 a weight and a label that is not that number: the line's "
                                  "label is the weight, a space and the label (the first: \"%2\")")
                       .arg(joinedEdges_ == 1 ? QStringLiteral("1 edge has")
                                              : QStringLiteral("%1 edges have").arg(joinedEdges_),
                            ShownText(firstJoined_.toUtf8())));
}
