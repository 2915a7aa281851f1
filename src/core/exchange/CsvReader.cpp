// Reading the CSV pair: a byte scanner over RFC 4180 records whose fields are views into the
// file, numbers read straight from those views, a QString made only for the texts a record keeps.
#include "exchange/CsvTables.h"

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

constexpr int64_t kMin16 = -32768, kMax16 = 32767;
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(),
                  kMax32 = std::numeric_limits<int32_t>::max();

// A field of a table and the header names that give it, the first preferred; for a field of
// several names, what it holds, as a refusal names it.
struct Column {
    const char* names[3];
    const char* holds = nullptr;
};

const Column kNodeColumns[] = {
    {{"num", "id", "node"}, "the node ids"},
    {{"x"}},
    {{"y"}},
    {{"radius"}},
    {{"color"}},
    {{"drawstyle"}},
    {{"fillcolor"}},
    {{"fillstyle"}},
    {{"label", "name"}, "the labels"},
    {{"extra1"}},
    {{"extra2"}},
    {{"extra3"}},
    {{"extra4"}},
};
const Column kLineColumns[] = {
    {{"num"}},
    {{"from", "source"}, "the start of each line"},
    {{"to", "target"}, "the end of each line"},
    {{"label"}},
    {{"weight"}},
    {{"color"}},
    {{"drawstyle"}},
    {{"spare1"}},
    {{"spare2"}},
};
enum {
    NNum,
    NX,
    NY,
    NRadius,
    NColor,
    NDrawStyle,
    NFillColor,
    NFillStyle,
    NLabel,
    NExtra1,
    NExtra2,
    NExtra3,
    NExtra4,
    kNodeColumnCount
};
enum { LNum, LFrom, LTo, LLabel, LWeight, LColor, LDrawStyle, LSpare1, LSpare2, kLineColumnCount };

QString SeparatorName(char separator)
{
    return separator == '\t' ? QStringLiteral("tabs") : QStringLiteral("'%1'").arg(separator);
}

// The lines that the bytes before offset in row span beyond the row's first.
qsizetype LineBreaksBefore(QByteArrayView row, qsizetype offset)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < offset; ++i)
        breaks += row[i] == '\n' || (row[i] == '\r' && !(i + 1 < row.size() && row[i + 1] == '\n'));
    return breaks;
}

// A header name as the columns are found by: spaces around it ignored, ASCII case too.
bool SameName(QByteArrayView name, const char* known)
{
    const auto n = qsizetype(std::strlen(known));
    if (name.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != known[i])
            return false;
    }
    return true;
}

// Which of the field's names the header name is, or -1.
int NameRank(const Column& field, QByteArrayView name)
{
    for (int r = 0; r < 3 && field.names[r]; ++r)
        if (SameName(name, field.names[r]))
            return r;
    return -1;
}

// The names a refusal lists for a column the header lacks: "x", or "num, id or node".
QString WantedColumn(const Column& field)
{
    if (!field.names[1])
        return QStringLiteral("\"%1\"").arg(QLatin1String(field.names[0]));
    QString names = QLatin1String(field.names[0]);
    for (int r = 1; r < 3 && field.names[r]; ++r)
        names += (r + 1 < 3 && field.names[r + 1] ? QStringLiteral(", ") : QStringLiteral(" or ")) +
                 QLatin1String(field.names[r]);
    return QStringLiteral("for %1: %2").arg(QLatin1String(field.holds), names);
}

// The table's bytes read as GB18030 (the euro sign for a lone 0x80, as drawings read it), as
// UTF-8; nullopt when they are not GB18030 either. A leading U+FEFF is GB18030's byte order mark.
std::optional<QByteArray> Gb18030AsUtf8(QByteArrayView bytes)
{
    FileTextCodec codec;
    QString text = codec.decode(bytes);
    if (codec.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

// The first line of the bytes that is not GB18030 (no GB18030 sequence holds a line break).
qsizetype FirstLineNotGb18030(QByteArrayView bytes)
{
    qsizetype line = 1, start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool ends = i == bytes.size() || bytes[i] == '\n' ||
                          (bytes[i] == '\r' && !(i + 1 < bytes.size() && bytes[i + 1] == '\n'));
        if (!ends)
            continue;
        const QByteArrayView text = bytes.sliced(start, i - start);
        if (!IsAscii(text) && !FileTextCodec::isDecodable(text))
            return line;
        ++line;
        start = i + 1;
    }
    return 0;
}

constexpr size_t kMostColumns = std::max<size_t>(kNodeColumnCount, kLineColumnCount);

// One table: its rows after the header, with the cell of each known field in the row at hand.
// Only those cells are kept; every other field of a row is looked at once and forgotten.
class Table
{
public:
    // bytes: the whole table; it may be read as GB18030 when it is not UTF-8 (unless it is
    // that GB18030 read as UTF-8 already).
    Table(const QString& file, ImportNotes& notes, QByteArrayView bytes, bool mayRecode)
        : file(file), notes(notes), bytes(bytes), mayRecode(mayRecode)
    {
    }

    template <size_t N> Result open(const Column (&fields)[N], std::initializer_list<int> needed)
    {
        static_assert(N <= kMostColumns);
        known = fields;
        QByteArrayView text = bytes;
        if (text.startsWith("\xEF\xBB\xBF")) {
            text = text.sliced(3); // the file's byte order mark, not a text's
            mayRecode = false;     // and the file says it is UTF-8
        }
        // A row takes two bytes at least; room reserved is only touched as rows come.
        rows = text.size() / 2 + 1;
        const CsvHeaderRow header = FindCsvHeaderRow(text);
        scanner.emplace(text, header.separator, header.offset, header.line);
        qsizetype headerLine = header.line;
        if (!scanner->startRow(headerLine))
            return ImportRefusal(file, 0,
                                 QStringLiteral("the table is empty: it has no header row"));
        rowLine = headerLine;
        columns.fill(-1);
        const char* rowStart = scanner->position();
        checkedTo = rowStart; // what comes before is separators and line breaks
        textEnd = text.data() + text.size();
        firstBad = nullptr;
        std::string copy, lastUnknown;
        qsizetype unnamed = 0, repeats = 0;
        // Columns left out for another of the field's names, by name, told once the header is
        // read: until then a column of a name listed before may still come and take the field.
        std::array<std::array<qsizetype, 3>, kMostColumns> pending{};
        const auto noteUnknown = [&] {
            if (repeats > 0)
                notes.add(file, headerLine,
                          QStringLiteral("ignored the column \"%1\": a drawing has no field for it")
                              .arg(ShownText(lastUnknown)),
                          repeats);
            repeats = 0;
        };
        const auto headerField = [&](qsizetype, const char* start, qsizetype size, bool needsCopy) {
            QByteArrayView name(start, size);
            if (needsCopy) {
                CsvUnquote(name, copy);
                name = copy;
            }
            name = TrimmedBytes(name);
            const qsizetype column = width++;
            size_t k = 0;
            int rank = -1;
            while (k < N && (rank = NameRank(fields[k], name)) < 0)
                ++k;
            if (k < N && columns[k] < 0) {
                columns[k] = column;
                ranks[k] = rank;
            } else if (k < N && rank < ranks[k]) {
                ++pending[k][size_t(ranks[k])]; // the column taken so far is left out
                columns[k] = column;
                ranks[k] = rank;
            } else if (k < N && ranks[k] > 0) {
                ++pending[k][size_t(rank)];
            } else if (k < N) {
                noteUnknown(); // the notes in the order of their columns
                notes.add(file, headerLine, leftOut(k, rank));
            } else if (name.isEmpty()) {
                ++unnamed;
            } else if (repeats > 0 && SameBytes(name, lastUnknown)) {
                ++repeats;
            } else {
                noteUnknown();
                lastUnknown.assign(name.data(), size_t(name.size()));
                repeats = 1;
            }
        };
        if (qsizetype count = 0; !scanner->row(headerField, count))
            return scannerRefusal();
        noteUnknown();
        for (size_t k = 0; k < N; ++k)
            for (int rank = 0; rank < 3; ++rank)
                if (pending[k][size_t(rank)] > 0)
                    notes.add(file, headerLine, leftOut(k, rank), pending[k][size_t(rank)]);
        notes.add(file, headerLine,
                  QStringLiteral("ignored a column without a name: a drawing has no field for it"),
                  unnamed);
        if (Result r = checkText(rowStart); !r)
            return r;
        for (size_t k = 0; k < N; ++k)
            if (columns[k] >= 0) {
                if (size_t(columns[k]) >= fieldOf.size())
                    fieldOf.resize(size_t(columns[k]) + 1, -1);
                fieldOf[size_t(columns[k])] = int(k);
            }
        separator = header.separator;
        headerRow = headerLine;
        for (const int k : needed)
            if (columns[size_t(k)] < 0)
                return missingColumn(k);
        return {};
    }

    // The refusal of a header row that lacks the field's column.
    Result missingColumn(int field) const
    {
        return ImportRefusal(file, headerRow,
                             QStringLiteral("the header row (separated by %1) has no column %2")
                                 .arg(SeparatorName(separator), WantedColumn(known[field])));
    }

    // An upper bound of the rows to come, for reserving.
    qsizetype rowsAtMost() const { return rows; }

    // The next row; ok with done set at the end.
    Result next(bool& done)
    {
        done = !scanner->startRow(rowLine);
        if (done)
            return {};
        const char* rowStart = scanner->position();
        qsizetype count = 0;
        // The field of each column in locals, as the scanner's position: the copies store bytes.
        const int* const fields = fieldOf.data();
        const qsizetype columnsKept = qsizetype(fieldOf.size());
        const auto keep = [&](qsizetype index, const char* start, qsizetype size, bool needsCopy) {
            if (index >= columnsKept || fields[index] < 0)
                return;
            const auto k = size_t(fields[index]);
            if (needsCopy) [[unlikely]] {
                CsvUnquote(QByteArrayView(start, size), copies[k]);
                cells[k] = copies[k];
            } else {
                cells[k] = QByteArrayView(start, size);
            }
        };
        if (!scanner->row(keep, count))
            return scannerRefusal();
        if (Result r = checkText(rowStart); !r)
            return r;
        if (count != width)
            return ImportRefusal(
                file, rowLine,
                QStringLiteral("the row has %1 %2 where the header has %3")
                    .arg(count)
                    .arg(count == 1 ? QStringLiteral("field") : QStringLiteral("fields"))
                    .arg(width));
        return {};
    }

    // The cell of a field in this row; empty when the column is absent (no row sets its cell)
    // or the cell empty.
    QByteArrayView cell(int field) const { return cells[size_t(field)]; }
    bool hasColumn(int field) const { return columns[size_t(field)] >= 0; }
    // The name of the header that gives the field ("id" for the node ids of such a header).
    const char* name(int field) const
    {
        return known[field].names[columns[size_t(field)] < 0 ? 0 : ranks[size_t(field)]];
    }

    // The cell's whole number into out, when it holds one; an empty cell leaves out as it is.
    // False with the refusal kept when the cell holds anything else.
    bool integer(int field, int64_t lo, int64_t hi, int32_t& out) const
    {
        const QByteArrayView text = cell(field);
        if (text.isEmpty())
            return true;
        if (const std::optional<int64_t> whole = PlainInteger(text);
            whole && *whole >= lo && *whole <= hi) {
            out = int32_t(*whole);
            return true;
        }
        return otherInteger(text, field, lo, hi, out);
    }
    // The general way, for the few numbers that are not plain digits, and the refusals.
    [[gnu::noinline]] bool otherInteger(QByteArrayView text, int field, int64_t lo, int64_t hi,
                                        int32_t& out) const
    {
        const FieldInteger value = ReadFieldInteger(text, lo, hi);
        if (value.refused())
            return refuse(QStringLiteral("the %1 is \"%2\", %3")
                              .arg(QLatin1String(name(field)), ShownText(text),
                                   FieldIntegerFault(text, lo, hi)));
        if (value)
            out = value.value;
        return true;
    }
    // A colour cell into out, when it holds one; one that holds no colour is left out with a
    // note, as the nodes and lines of a table of colour names may well have some.
    void colour(int field, const char* owner, int32_t& out)
    {
        const QByteArrayView text = cell(field);
        if (text.isEmpty())
            return;
        if (const std::optional<int64_t> whole = PlainInteger(text);
            whole && *whole >= kMin32 && *whole <= kMax32) {
            out = int32_t(*whole);
            return;
        }
        otherColour(text, field, owner, out);
    }
    [[gnu::noinline]] void otherColour(QByteArrayView text, int field, const char* owner,
                                       int32_t& out)
    {
        if (const std::optional<int32_t> value = ColourFieldValue(text))
            out = *value;
        else if (!TrimmedBytes(text).isEmpty())
            note(rowLine, ColourLeftOut(owner, name(field), text));
    }
    bool integer16(int field, int16_t& out) const
    {
        int32_t value = out;
        const bool ok = integer(field, kMin16, kMax16, value);
        out = int16_t(value);
        return ok;
    }

    // A node id as the lines table and the nodes table both name it, never empty: its text,
    // and whole with its number when it reads as a whole number that fits 32 bits. Spaces
    // around the text are not part of it; a text that needed a copy is kept in the drawing.
    bool id(int field, ImportedDrawing& drawing, QByteArrayView& text, int32_t& number,
            bool& whole) const
    {
        text = cell(field);
        if (const std::optional<int64_t> value = PlainInteger(text);
            value && *value >= kMin32 && *value <= kMax32) {
            number = int32_t(*value);
            whole = true;
            // Digits alone never needed a copy; the spaces around them are not part of the id.
            if (text.front() == ' ' || text.back() == ' ')
                text = TrimmedBytes(text);
            return true;
        }
        return otherId(field, drawing, text, number, whole);
    }
    [[gnu::noinline]] bool otherId(int field, ImportedDrawing& drawing, QByteArrayView& text,
                                   int32_t& number, bool& whole) const
    {
        const bool copied = text.data() == copies[size_t(field)].data();
        text = TrimmedBytes(text);
        if (text.isEmpty())
            return refuse(QStringLiteral("the %1 is empty").arg(QLatin1String(name(field))));
        const std::optional<double> value = PositionNumber(text);
        whole = value && *value == std::trunc(*value) && *value >= double(kMin32) &&
                *value <= double(kMax32);
        if (whole)
            number = int32_t(*value);
        if (copied)
            text = drawing.resolvedIds.emplace_back(text.data(), size_t(text.size()));
        return true;
    }

    bool refuse(const QString& reason) const
    {
        refusal = ImportRefusal(file, rowLine, reason);
        return false;
    }

    // After a refusal: whether the table is to be read again from recoded, its text read as
    // GB18030 (it is not UTF-8 from line recodedLine on, and it is GB18030).
    bool wantsRecoding() const { return !recoded.isNull(); }

    mutable Result refusal;
    const QString& file;
    void note(qsizetype line, const QString& what) { notes.add(file, line, what); }
    qsizetype rowLine = 0;
    QByteArray recoded;
    qsizetype recodedLine = 0;

private:
    // The note for a column left out for the column of the field's name taken.
    QString leftOut(size_t field, int rank) const
    {
        const char* const taken = known[field].names[ranks[field]];
        const char* const left = known[field].names[rank];
        if (rank == ranks[field])
            return QStringLiteral("ignored another column named \"%1\": the first one gives the "
                                  "field")
                .arg(QLatin1String(left));
        return QStringLiteral("ignored the column \"%1\": the column \"%2\" gives the field")
            .arg(QLatin1String(left), QLatin1String(taken));
    }

    Result scannerRefusal() const
    {
        return ImportRefusal(file, scanner->errorLine > 0 ? scanner->errorLine : rowLine,
                             scanner->error);
    }

    // The row just read, from rowStart on, is UTF-8. The text is checked ahead of the rows in
    // stretches of whole lines, not row by row: a call per row would cost more than its bytes,
    // and a stretch stays short, so that a table refused at a row is not read far beyond it.
    // The first byte that is not UTF-8 is the same either way, since no sequence holds a line
    // break and every row ends at one or at the end of the text.
    Result checkText(const char* rowStart)
    {
        const char* const rowEnd = scanner->position();
        if (rowEnd > checkedTo) [[unlikely]]
            checkAhead(rowEnd);
        if (!firstBad || firstBad >= rowEnd) [[likely]]
            return {};
        const QByteArrayView row(rowStart, rowEnd - rowStart);
        return notUtf8(rowLine + LineBreaksBefore(row, firstBad - rowStart));
    }
    [[gnu::noinline]] void checkAhead(const char* rowEnd)
    {
        constexpr qsizetype kStretch = qsizetype(64) * 1024;
        const char* to = textEnd - checkedTo > kStretch ? checkedTo + kStretch : textEnd;
        if (to < rowEnd)
            to = rowEnd;
        if (to < textEnd) {
            const void* lineEnd = std::memchr(to, '\n', size_t(textEnd - to));
            to = lineEnd ? static_cast<const char*>(lineEnd) + 1 : textEnd;
        }
        if (const qsizetype bad = FirstBadUtf8(QByteArrayView(checkedTo, to - checkedTo));
            bad >= 0) {
            firstBad = checkedTo + bad;
            to = textEnd; // nothing beyond it is read
        }
        checkedTo = to;
    }
    // A table that is not UTF-8 is read again as GB18030, when it is that; the refusal says
    // where it is neither.
    [[gnu::noinline]] Result notUtf8(qsizetype line)
    {
        if (!mayRecode)
            return ImportRefusal(file, line, QStringLiteral("the text is not UTF-8"));
        std::optional<QByteArray> utf8 = Gb18030AsUtf8(bytes);
        if (!utf8) {
            const qsizetype other = FirstLineNotGb18030(bytes);
            return ImportRefusal(
                file, line,
                other == line || other == 0
                    ? QStringLiteral("the text is neither UTF-8 nor GB18030")
                    : QStringLiteral("the text is not UTF-8, and line %1 is not GB18030")
                          .arg(other));
        }
        recoded = std::move(*utf8);
        recodedLine = line;
        return {false, QString()};
    }

    ImportNotes& notes;
    QByteArrayView bytes;
    bool mayRecode;
    const Column* known = nullptr;
    std::optional<CsvScanner<kTableDialect>> scanner;
    const char* textEnd = nullptr;
    const char* checkedTo = nullptr; // the text is UTF-8 up to here, or up to firstBad
    const char* firstBad = nullptr;
    qsizetype width = 0;
    qsizetype rows = 0;
    char separator = ',';
    qsizetype headerRow = 0;
    std::array<qsizetype, kMostColumns> columns{}; // of each known field; -1: absent
    std::array<int, kMostColumns> ranks{};         // which of its names gives it
    std::vector<int> fieldOf; // of each column up to the last known one; -1: none
    std::array<QByteArrayView, kMostColumns> cells{}; // of the row at hand
    std::array<std::string, kMostColumns> copies;     // cells that needed a copy
};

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
        if (!t.id(NNum, drawing, node.id, node.number, whole))
            return t.refusal;
        kinds.take(whole, t, node.id);
        // A position needs both x and y; a node with neither, as a table without those columns
        // has it, is laid out.
        double* const axes[] = {&node.x, &node.y};
        FieldNumber position[2];
        for (const int axis : {NX, NY}) {
            const QByteArrayView text = t.cell(axis);
            FieldNumber& p = position[axis - NX];
            if (const std::optional<int64_t> plain = PlainInteger(text))
                p = {FieldNumber::Number, double(*plain)};
            else if (p = ReadFieldNumber(text); p.refused())
                return ImportRefusal(
                    t.file, t.rowLine,
                    QStringLiteral("the %1 is \"%2\", %3")
                        .arg(QLatin1String(t.name(axis)), ShownText(text), FieldNumberFault(text)));
            *axes[axis - NX] = p.value;
        }
        if (!position[0] != !position[1])
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("node %1 has %2 but no %3 (a position needs both)")
                                     .arg(NodeShown(node, whole),
                                          QLatin1String(position[0] ? "an x" : "a y"),
                                          QLatin1String(position[0] ? "y" : "x")));
        node.positioned = bool(position[0]);
        if (!t.integer16(NRadius, n.Radius) || !t.integer16(NDrawStyle, n.DrawStyle) ||
            !t.integer16(NFillStyle, n.FillStyle))
            return t.refusal;
        t.colour(NColor, "node", n.Color);
        t.colour(NFillColor, "node", n.FillColor);
        const std::pair<int, QString*> texts[] = {{NLabel, &n.Label},
                                                  {NExtra1, &n.Extra1},
                                                  {NExtra2, &n.Extra2},
                                                  {NExtra3, &n.Extra3},
                                                  {NExtra4, &n.Extra4}};
        for (const auto& [field, target] : texts)
            if (const QByteArrayView text = t.cell(field); !text.isEmpty())
                *target = TextOf(text);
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
        if (!t.id(LFrom, drawing, line.from, line.fromNumber, fromWhole) ||
            !t.id(LTo, drawing, line.to, line.toNumber, toWhole) || !t.integer16(LNum, l.Num) ||
            !t.integer16(LDrawStyle, l.DrawStyle) || !t.integer16(LSpare1, l.Spare1) ||
            !t.integer16(LSpare2, l.Spare2))
            return t.refusal;
        t.colour(LColor, "line", l.Color);
        kinds.take(fromWhole, t, line.from);
        kinds.take(toWhole, t, line.to);
        line.numberGiven = !TrimmedBytes(t.cell(LNum)).isEmpty();
        // The weight is a number, or absent when its cell is empty, as in every reader.
        const QByteArrayView weightText = t.cell(LWeight);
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
        l.Label = LineLabelWithWeight(
            t.hasColumn(LLabel) ? std::optional<QByteArrayView>(t.cell(LLabel)) : std::nullopt,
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
        if (Result r = t.open(kNodeColumns, {NNum}); !r)
            return r;
        // Without x and y the nodes are laid out; with one of them alone it is a fault.
        if (t.hasColumn(NX) != t.hasColumn(NY))
            return t.missingColumn(t.hasColumn(NX) ? NY : NX);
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
        if (Result r = t.open(kLineColumns, {LFrom, LTo}); !r)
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
    // Every CR inside quotes becomes a line feed, outside quotes it ends a field, and the text
    // is UTF-8, which holds no half of a surrogate pair.
    drawing.textsFit = true;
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
            position = position || NameRank(kNodeColumns[NX], name) >= 0 ||
                       NameRank(kNodeColumns[NY], name) >= 0;
            end = end || NameRank(kLineColumns[LFrom], name) >= 0 ||
                  NameRank(kLineColumns[LTo], name) >= 0;
        },
        count);
    return position ? CsvTableKind::Nodes : end ? CsvTableKind::Lines : CsvTableKind::Unknown;
}

Result ReadCsvEdgeList(const QByteArray& lines, const QString& file, ImportedDrawing& drawing,
                       ImportNotes& notes)
{
    drawing.nodesFile = drawing.linesFile = file;
    drawing.textsFit = true;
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
        drawing.textsFit = true;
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
