// Reading the CSV pair: a byte scanner over RFC 4180 records whose fields are views into the
// file (CsvTable.h), numbers read straight from those views, a QString made only for the texts a
// record keeps.
#include "exchange/CsvTables.h"

#include "exchange/CsvTable.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "model/ByteText.h"
#include "model/CsvText.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

using namespace csvtable;

// Whether every node id so far is a whole number, and where the first that is not stands.
struct IdKinds {
    bool allWhole = true;
    QString file;
    qsizetype line = 0;
    QString shown;

    void take(bool whole, const Table& t, QByteArrayView text)
    {
        if (!whole && allWhole) {
            allWhole = false;
            file = t.file;
            line = t.rowLine;
            shown = ShownText(text);
        }
    }
    void add(const IdKinds& later)
    {
        if (allWhole && !later.allWhole)
            *this = later;
    }
};

// A node as a message names it: its number, or its text.
QString NodeShown(const ImportedNode& node, bool whole)
{
    return whole ? QString::number(node.number) : QStringLiteral("\"%1\"").arg(ShownText(node.id));
}

// The cells of a row that go into the record as the exchange table says, but for own(k), the
// fields a reader takes with rules of their own: first the whole numbers, each refusing the table
// when it is none, then the colours, one that is none left out with a note, then the texts of
// cells that hold one. Walked at compile time: this is every row's work.
template <const auto& Fields, typename Record, typename Own>
bool TakeCells(Table& t, const char* owner, Record& r, Own own)
{
    bool ok = true;
    ForEachIndex<std::size(Fields)>([&](auto k) {
        constexpr const auto& f = Fields[k];
        if constexpr (!own(k) && f.type == FieldType::Integer)
            ok = ok && t.integer16(k, r.*f.small);
    });
    if (!ok)
        return false;
    ForEachIndex<std::size(Fields)>([&](auto k) {
        constexpr const auto& f = Fields[k];
        if constexpr (!own(k) && f.type == FieldType::Colour)
            t.colour(k, owner, r.*f.wide);
    });
    ForEachIndex<std::size(Fields)>([&](auto k) {
        constexpr const auto& f = Fields[k];
        if constexpr (!own(k) && f.isText())
            if (const QByteArrayView text = t.cell(k); !text.isEmpty())
                r.*f.text = TextOf(text);
    });
    return true;
}

Result ReadNodes(Table& t, ImportedDrawing& drawing, IdKinds& kinds)
{
    const NodeRecord defaults = DefaultNode();
    const auto rows = size_t(std::min<qsizetype>(t.rowsAtMost(), kMaxEntries + 1));
    drawing.nodes.reserve(rows);
    drawing.nodeRecords.reserve(rows + 1);
    for (bool done = false;;) {
        if (Result r = t.next(done); !r || done)
            return r;
        if (drawing.nodes.size() == size_t(kMaxEntries))
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("a drawing holds at most 32767 nodes"));
        ImportedNode& node = drawing.nodes.emplace_back();
        node.line = t.rowLine;
        NodeRecord& n = drawing.nodeRecords.emplace_back(defaults);
        bool whole = false;
        if (!t.id(nodefield::Num, drawing, node.id, node.number, whole))
            return t.refusal;
        kinds.take(whole, t, node.id);
        // A position needs both x and y; a node with neither, as a table without those columns
        // has it, is laid out.
        double* const axes[] = {&node.x, &node.y};
        FieldNumber position[2];
        for (const int axis : {nodefield::X, nodefield::Y}) {
            const QByteArrayView text = t.cell(axis);
            FieldNumber& p = position[axis - nodefield::X];
            if (const std::optional<int64_t> plain = PlainInteger(text))
                p = {FieldNumber::Number, double(*plain)};
            else if (p = ReadFieldNumber(text); p.refused())
                return ImportRefusal(
                    t.file, t.rowLine,
                    QStringLiteral("the %1 is \"%2\", %3")
                        .arg(QLatin1String(t.name(axis)), ShownText(text), FieldNumberFault(text)));
            *axes[axis - nodefield::X] = p.value;
        }
        if (!position[0] != !position[1])
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("node %1 has %2 but no %3 (a position needs both)")
                                     .arg(NodeShown(node, whole),
                                          QLatin1String(position[0] ? "an x" : "a y"),
                                          QLatin1String(position[0] ? "y" : "x")));
        node.positioned = bool(position[0]);
        // The number is the node's id, the position taken above.
        if (!TakeCells<kNodeTable>(t, "node", n, [](int k) {
                return k == nodefield::Num || k == nodefield::X || k == nodefield::Y;
            }))
            return t.refusal;
    }
}

Result ReadLines(Table& t, ImportedDrawing& drawing, IdKinds& kinds)
{
    const LineRecord defaults = DefaultLine();
    qsizetype joined = 0, firstJoinedLine = 0, unweighed = 0, firstUnweighedLine = 0;
    QString firstJoined, firstUnweighed;
    const auto noteLabels = [&] {
        if (joined > 0)
            t.note(firstJoinedLine,
                   QStringLiteral("%1 a weight and a label that is not that number: the "
                                  "line's label is the weight, a space and the label (the "
                                  "first: \"%2\")")
                       .arg(joined == 1 ? QStringLiteral("1 row has")
                                        : QStringLiteral("%1 rows have").arg(joined),
                            ShownText(firstJoined.toUtf8())));
        if (unweighed > 0)
            t.note(firstUnweighedLine, NoLengthNote(unweighed, "row", firstUnweighed));
    };
    const auto rows = size_t(std::min<qsizetype>(t.rowsAtMost(), kMaxEntries + 1));
    drawing.lines.reserve(rows);
    drawing.lineRecords.reserve(rows + 1);
    for (bool done = false;;) {
        if (Result r = t.next(done); !r || done) {
            if (r)
                noteLabels();
            return r;
        }
        if (drawing.lines.size() == size_t(kMaxEntries))
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("a drawing holds at most 32767 lines"));
        ImportedLine& line = drawing.lines.emplace_back();
        line.line = t.rowLine;
        LineRecord& l = drawing.lineRecords.emplace_back(defaults);
        bool fromWhole = false, toWhole = false;
        if (!t.id(linefield::From, drawing, line.from, line.fromNumber, fromWhole) ||
            !t.id(linefield::To, drawing, line.to, line.toNumber, toWhole) ||
            // The label is joined with the weight below.
            !TakeCells<kLineTable>(t, "line", l, [](int k) { return k == linefield::Label; }))
            return t.refusal;
        kinds.take(fromWhole, t, line.from);
        kinds.take(toWhole, t, line.to);
        line.numberGiven = !TrimmedBytes(t.cell(linefield::Num)).isEmpty();
        // The weight is a number, or absent when its cell is empty, as in every reader.
        const QByteArrayView weightText = t.cell(linefield::Weight);
        const bool plainWeight = PlainInteger(weightText).has_value();
        const FieldNumber w =
            plainWeight ? FieldNumber{FieldNumber::Number, 0} : ReadFieldNumber(weightText);
        if (w.refused())
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("the weight is \"%1\", %2")
                                     .arg(ShownText(weightText), FieldNumberFault(weightText)));
        const std::optional<QByteArrayView> weight =
            w ? std::optional<QByteArrayView>(weightText) : std::nullopt;
        bool rowJoined = false;
        l.Label = LineLabelWithWeight(t.hasColumn(linefield::Label)
                                          ? std::optional<QByteArrayView>(t.cell(linefield::Label))
                                          : std::nullopt,
                                      weight, rowJoined);
        if (rowJoined && joined++ == 0) {
            firstJoinedLine = t.rowLine;
            firstJoined = l.Label;
        }
        if (!weight && HasNoLength(l.Label) && unweighed++ == 0) {
            firstUnweighedLine = t.rowLine;
            firstUnweighed = l.Label;
        }
    }
}

// Reads one table through read(table), as UTF-8; a table that is not UTF-8 but GB18030 is read
// again whole from its UTF-8 form, with a note and without the notes of the first reading
// (read starts its part of the drawing afresh). used: the bytes the entries' views point into.
template <typename Read>
Result ReadTable(const QByteArray& bytes, const QString& file, ImportNotes& notes, QByteArray& used,
                 Read&& read)
{
    const ImportNotes before = notes;
    used = bytes;
    QByteArray recoded;
    qsizetype line = 0;
    {
        Table table(file, notes, used, true);
        Result r = read(table);
        if (r || !table.wantsRecoding())
            return r;
        recoded = std::move(table.recoded);
        line = table.recodedLine;
    }
    notes = before;
    notes.add(file, line, QStringLiteral("read as GB18030: the text is not UTF-8"));
    used = std::move(recoded);
    Table table(file, notes, used, false);
    return read(table);
}

Result ReadNodesTable(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                      ImportNotes& notes, IdKinds& kinds)
{
    return ReadTable(bytes, file, notes, drawing.source, [&](Table& t) {
        drawing.nodes.clear();
        drawing.nodeRecords.resize(1);
        kinds = {};
        if (Result r = t.open(kNodeColumns, {nodefield::Num}); !r)
            return r;
        // Without x and y the nodes are laid out; with one of them alone it is a fault.
        if (t.hasColumn(nodefield::X) != t.hasColumn(nodefield::Y))
            return t.missingColumn(t.hasColumn(nodefield::X) ? nodefield::Y : nodefield::X);
        return ReadNodes(t, drawing, kinds);
    });
}

Result ReadLinesTable(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                      ImportNotes& notes, QByteArray& used, IdKinds& kinds)
{
    return ReadTable(bytes, file, notes, used, [&](Table& t) {
        drawing.lines.clear();
        drawing.lineRecords.resize(1);
        kinds = {};
        if (Result r = t.open(kLineColumns, {linefield::From, linefield::To}); !r)
            return r;
        return ReadLines(t, drawing, kinds);
    });
}

// A view of the drawing's own copy of the text.
QByteArrayView Kept(ImportedDrawing& drawing, QByteArrayView text)
{
    return drawing.resolvedIds.emplace_back(text.data(), size_t(text.size()));
}

// Once every table is read, while the lines table's bytes are still there: the drawing is
// numbered by its ids when they are all whole numbers, else its ids are texts, kept in the
// drawing. Views that a numbered drawing does not use are let go.
void SettleIds(ImportedDrawing& drawing, const IdKinds& kinds)
{
    drawing.numbered = kinds.allWhole;
    for (ImportedLine& l : drawing.lines) {
        l.from = drawing.numbered ? QByteArrayView() : Kept(drawing, l.from);
        l.to = drawing.numbered ? QByteArrayView() : Kept(drawing, l.to);
    }
}

// A drawing whose ids are texts labels the nodes without a label by their ids, and says that
// the ids are not numbers.
void LabelByIds(ImportedDrawing& drawing, const IdKinds& kinds, ImportNotes& notes)
{
    if (drawing.numbered)
        return;
    notes.add(kinds.file, kinds.line,
              QStringLiteral("the node id \"%1\" is not a whole number: the nodes are numbered in "
                             "file order, and a node without a label takes its id as its label")
                  .arg(kinds.shown));
    for (size_t i = 0; i < drawing.nodes.size(); ++i)
        if (QString& label = drawing.nodeRecords[i + 1].Label; label.isEmpty())
            label = TextOf(drawing.nodes[i].id);
}

// The nodes of an edge list: each end the first time it comes, labelled by its id.
Result EndNodes(ImportedDrawing& drawing)
{
    const NodeRecord defaults = DefaultNode();
    QHash<QByteArrayView, bool> texts;
    std::unordered_map<int32_t, bool> numbers;
    for (const ImportedLine& l : drawing.lines)
        for (const auto& [id, number] :
             {std::pair(l.from, l.fromNumber), std::pair(l.to, l.toNumber)}) {
            bool added = false;
            if (drawing.numbered) {
                added = numbers.try_emplace(number, true).second;
            } else if (!texts.contains(id)) {
                texts.insert(id, true);
                added = true;
            }
            if (!added)
                continue;
            if (drawing.nodes.size() == size_t(kMaxEntries))
                return ImportRefusal(drawing.linesFile, l.line,
                                     QStringLiteral("a drawing holds at most 32767 nodes"));
            ImportedNode& node = drawing.nodes.emplace_back();
            node.id = id;
            node.number = number;
            node.line = l.line;
            node.positioned = false;
            drawing.nodeRecords.emplace_back(defaults).Label = TextOf(id);
        }
    return {};
}

} // namespace

Result ReadCsvTables(const QByteArray& nodes, const QByteArray& lines, const CsvPair& files,
                     ImportedDrawing& drawing, ImportNotes& notes)
{
    drawing.nodesFile = files.nodes;
    drawing.linesFile = files.lines;
    IdKinds kinds, lineKinds;
    if (Result r = ReadNodesTable(nodes, files.nodes, drawing, notes, kinds); !r)
        return r;
    QByteArray used;
    if (Result r = ReadLinesTable(lines, files.lines, drawing, notes, used, lineKinds); !r)
        return r;
    kinds.add(lineKinds);
    SettleIds(drawing, kinds);
    LabelByIds(drawing, kinds, notes);
    return {};
}

CsvTableKind CsvTableKindOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const CsvHeaderRow header = FindCsvHeaderRow(bytes);
    CsvScanner<kTableDialect> scanner(bytes, header.separator, header.offset, header.line);
    qsizetype line = 0, count = 0;
    if (!scanner.startRow(line))
        return CsvTableKind::Unknown;
    bool position = false, end = false;
    std::string copy;
    scanner.row(
        [&](qsizetype, const char* start, qsizetype size, bool needsCopy) {
            QByteArrayView name(start, size);
            if (needsCopy) {
                CsvUnquote(name, copy);
                name = copy;
            }
            name = TrimmedBytes(name);
            position = position || NameRank(kNodeColumns[nodefield::X], name) >= 0 ||
                       NameRank(kNodeColumns[nodefield::Y], name) >= 0;
            end = end || NameRank(kLineColumns[linefield::From], name) >= 0 ||
                  NameRank(kLineColumns[linefield::To], name) >= 0;
        },
        count);
    return position ? CsvTableKind::Nodes : end ? CsvTableKind::Lines : CsvTableKind::Unknown;
}

Result ReadCsvEdgeList(const QByteArray& lines, const QString& file, ImportedDrawing& drawing,
                       ImportNotes& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    IdKinds kinds;
    QByteArray used;
    if (Result r = ReadLinesTable(lines, file, drawing, notes, used, kinds); !r)
        return r;
    drawing.numbered = kinds.allWhole;
    if (!drawing.numbered)
        SettleIds(drawing, kinds); // the ends kept, before the nodes take their views
    if (Result r = EndNodes(drawing); !r)
        return r;
    if (drawing.numbered) {
        SettleIds(drawing, kinds);
        for (ImportedNode& n : drawing.nodes)
            n.id = {};
    }
    return {};
}

Result ReadCsvTable(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                    ImportNotes& notes)
{
    switch (CsvTableKindOf(bytes)) {
    case CsvTableKind::Lines:
        return ReadCsvEdgeList(bytes, file, drawing, notes);
    case CsvTableKind::Nodes: {
        drawing.nodesFile = drawing.linesFile = file;
        IdKinds kinds;
        if (Result r = ReadNodesTable(bytes, file, drawing, notes, kinds); !r)
            return r;
        SettleIds(drawing, kinds);
        LabelByIds(drawing, kinds, notes);
        return {};
    }
    case CsvTableKind::Unknown:
        break;
    }
    QByteArrayView text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const CsvHeaderRow header = FindCsvHeaderRow(text);
    if (header.offset == text.size())
        return ImportRefusal(file, 0, QStringLiteral("the table is empty: it has no header row"));
    return ImportRefusal(
        file, header.line,
        QStringLiteral("the header row (separated by %1) has the columns of neither a nodes table "
                       "(x and y) nor a lines table (from and to, or source and target)")
            .arg(SeparatorName(header.separator)));
}
