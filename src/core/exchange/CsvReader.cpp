// Reading the CSV pair: a byte scanner over RFC 4180 records whose fields are views into the
// file, numbers read straight from those views, a QString made only for the texts a record keeps.
#include "exchange/CsvTables.h"

#include "exchange/ByteText.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int64_t kMin16 = -32768, kMax16 = 32767;
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min(),
                  kMax32 = std::numeric_limits<int32_t>::max();

const char* const kNodeColumns[] = {"num",       "x",         "y",         "radius", "color",
                                    "drawstyle", "fillcolor", "fillstyle", "label",  "extra1",
                                    "extra2",    "extra3",    "extra4"};
const char* const kLineColumns[] = {"num",   "from",      "to",     "label", "weight",
                                    "color", "drawstyle", "spare1", "spare2"};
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

// The bytes that end an unquoted field: the separator and the line breaks; and the bytes a
// quoted field must look at: its quote and the line breaks.
constexpr auto kEndsField = [] {
    std::array<bool, 256> ends{};
    ends[uchar(',')] = ends[uchar('\r')] = ends[uchar('\n')] = true;
    return ends;
}();
constexpr auto kStopsQuoted = [] {
    std::array<bool, 256> stops{};
    stops[uchar('"')] = stops[uchar('\r')] = stops[uchar('\n')] = true;
    return stops;
}();

// A field's whole number when it is only digits after an optional minus, as nearly every field
// of a table is; anything else goes the general way.
inline bool QuickWhole(QByteArrayView text, int64_t& value)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    p += negative;
    if (p == end || end - p > 12)
        return false;
    int64_t v = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(uchar(*p)) - '0';
        if (digit > 9)
            return false;
        v = v * 10 + digit;
    }
    value = negative ? -v : v;
    return true;
}

// A field as the scanner finds it is its bytes (inside the quotes, for a quoted field), and
// whether they must be copied to read as their text: a doubled quote stands for one, and a CR
// LF or a lone CR inside quotes for a line feed (a drawing's texts hold LF, never CR).

// The text that a field's bytes stand for, into out.
void Unquote(QByteArrayView raw, std::string& out)
{
    out.clear();
    for (qsizetype k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (c == '"') {
            ++k; // the second of the pair
        } else if (c == '\r') {
            if (k + 1 < raw.size() && raw[k + 1] == '\n')
                continue; // the LF stands for both
            out += '\n';
            continue;
        }
        out += c;
    }
}

// RFC 4180 records over the bytes, one field at a time, so that a row of millions of fields
// costs no memory; rows end at CR LF or LF (a lone CR too), blank rows are skipped, quoted
// fields may hold anything.
class CsvScanner
{
public:
    explicit CsvScanner(QByteArrayView text) : p(text.data()), end(text.data() + text.size()) {}

    // Goes to the start of the next row and gives its line; false at the end of the text.
    bool startRow(qsizetype& line)
    {
        while (p < end && (*p == '\n' || *p == '\r'))
            newline();
        if (p >= end)
            return false;
        line = lineNumber;
        return true;
    }

    // The fields of the row begun, each given to keep(index, field) in turn, and their count;
    // false on an error, with the reason in error (the row's line tells where, unless errorLine
    // does). The position stays in a local while the row is scanned, where no store through a
    // byte pointer can make the compiler read it again.
    template <typename Keep> bool row(Keep&& keep, qsizetype& count)
    {
        const char* q = p;
        qsizetype n = 0;
        for (;;) {
            const char* start = q;
            qsizetype size = 0;
            bool copy = false;
            if (q < end && *q == '"') {
                p = q;
                if (!quoted(start, size, copy))
                    return false;
                q = p;
                if (q < end && !kEndsField[uchar(*q)]) {
                    error = QStringLiteral("a quoted field goes on after its closing quote");
                    errorLine = lineNumber;
                    return false;
                }
            } else {
                while (q < end && !kEndsField[uchar(*q)])
                    ++q;
                size = q - start;
            }
            // The parts one by one: a view built in memory and read back whole would stall.
            keep(n++, start, size, copy);
            if (q < end && *q == ',') {
                ++q;
                continue;
            }
            if (q < end) {
                q += *q == '\r' && q + 1 < end && q[1] == '\n';
                ++q;
                ++lineNumber;
            }
            break;
        }
        p = q;
        count = n;
        return true;
    }

    const char* position() const { return p; }

    QString error;
    qsizetype errorLine = 0; // 0: the row's own line

private:
    bool quoted(const char*& bytes, qsizetype& size, bool& needsCopy)
    {
        const qsizetype opened = lineNumber;
        const char* start = ++p;
        bool copy = false;
        for (;; ++p) {
            while (p < end && !kStopsQuoted[uchar(*p)])
                ++p;
            if (p >= end) {
                error = QStringLiteral("the quote opened on line %1 is never closed").arg(opened);
                return false;
            }
            if (*p == '"') {
                if (p + 1 < end && p[1] == '"') {
                    copy = true;
                    ++p;
                    continue;
                }
                break;
            }
            if (*p == '\r') {
                copy = true;
                if (p + 1 < end && p[1] == '\n')
                    continue; // the LF counts the line
            }
            ++lineNumber;
        }
        bytes = start;
        size = p - start;
        needsCopy = copy;
        ++p; // the closing quote
        return true;
    }

    void newline()
    {
        if (*p == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
        ++p;
        ++lineNumber;
    }

    const char* p;
    const char* end;
    qsizetype lineNumber = 1;
};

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

constexpr size_t kMostColumns = std::max<size_t>(kNodeColumnCount, kLineColumnCount);

// One table: its rows after the header, with the cell of each known field in the row at hand.
// Only those cells are kept; every other field of a row is looked at once and forgotten.
class Table
{
public:
    Table(const QString& file, ImportNotes& notes) : file(file), notes(notes) {}

    template <size_t N>
    ImportResult open(const QByteArray& bytes, const char* const (&names)[N],
                      std::initializer_list<int> needed)
    {
        static_assert(N <= kMostColumns);
        QByteArrayView text(bytes);
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3); // the file's byte order mark, not a text's
        // A row takes two bytes at least; room reserved is only touched as rows come.
        rows = text.size() / 2 + 1;
        scanner.emplace(text);
        qsizetype headerLine = 1;
        if (!scanner->startRow(headerLine))
            return ImportRefusal(file, 0,
                                 QStringLiteral("the table is empty: it has no header row"));
        rowLine = headerLine;
        columns.fill(-1);
        const char* rowStart = scanner->position();
        std::string copy, lastUnknown;
        qsizetype unnamed = 0, repeats = 0;
        const auto noteUnknown = [&] {
            if (repeats > 0)
                notes.add(file, headerLine,
                          QStringLiteral("ignored the column \"%1\": a drawing has no field for it")
                              .arg(ShownText(lastUnknown)),
                          repeats);
            repeats = 0;
        };
        const auto headerField = [&](qsizetype, const char* bytes, qsizetype size, bool needsCopy) {
            QByteArrayView name(bytes, size);
            if (needsCopy) {
                Unquote(name, copy);
                name = copy;
            }
            name = TrimmedBytes(name);
            const qsizetype column = width++;
            size_t k = 0;
            while (k < N && !SameName(name, names[k]))
                ++k;
            if (k < N && columns[k] < 0) {
                columns[k] = column;
            } else if (k < N) {
                noteUnknown(); // the notes in the order of their columns
                notes.add(file, headerLine,
                          QStringLiteral("ignored another column named \"%1\": the first one "
                                         "gives the field")
                              .arg(QLatin1String(names[k])));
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
        notes.add(file, headerLine,
                  QStringLiteral("ignored a column without a name: a drawing has no field for it"),
                  unnamed);
        if (ImportResult r = checkText(rowStart); !r)
            return r;
        for (size_t k = 0; k < N; ++k)
            if (columns[k] >= 0)
                wanted.push_back({columns[k], int(k)});
        std::sort(wanted.begin(), wanted.end());
        for (const int k : needed)
            if (columns[size_t(k)] < 0)
                return ImportRefusal(file, headerLine,
                                     QStringLiteral("the header row has no column \"%1\"")
                                         .arg(QLatin1String(names[k])));
        return {};
    }

    // An upper bound of the rows to come, for reserving.
    qsizetype rowsAtMost() const { return rows; }

    // The next row; ok with done set at the end.
    ImportResult next(bool& done)
    {
        done = !scanner->startRow(rowLine);
        if (done)
            return {};
        const char* rowStart = scanner->position();
        qsizetype count = 0;
        // The wanted columns in locals, as the scanner's position: the copies store bytes.
        const std::pair<qsizetype, int>* want = wanted.data();
        const std::pair<qsizetype, int>* const wantEnd = want + wanted.size();
        qsizetype nextWanted = want < wantEnd ? want->first : -1;
        const auto keep = [&](qsizetype index, const char* bytes, qsizetype size, bool needsCopy) {
            if (index != nextWanted)
                return;
            const auto k = size_t(want->second);
            if (needsCopy) {
                Unquote(QByteArrayView(bytes, size), copies[k]);
                cells[k] = copies[k];
            } else {
                cells[k] = QByteArrayView(bytes, size);
            }
            nextWanted = ++want < wantEnd ? want->first : -1;
        };
        if (!scanner->row(keep, count))
            return scannerRefusal();
        if (ImportResult r = checkText(rowStart); !r)
            return r;
        if (count != width)
            return ImportRefusal(file, rowLine,
                                 QStringLiteral("the row has %1 fields where the header has %2")
                                     .arg(count)
                                     .arg(width));
        return {};
    }

    // The cell of a field in this row; empty when the column is absent or the cell empty.
    QByteArrayView cell(int field) const
    {
        return columns[size_t(field)] < 0 ? QByteArrayView() : cells[size_t(field)];
    }
    bool hasColumn(int field) const { return columns[size_t(field)] >= 0; }

    // The cell's whole number into out, when it holds one; an empty cell leaves out as it is.
    // False with the refusal kept when the cell holds anything else.
    bool integer(int field, const char* name, int64_t lo, int64_t hi, int32_t& out) const
    {
        const QByteArrayView text = cell(field);
        if (text.isEmpty())
            return true;
        if (int64_t whole = 0; QuickWhole(text, whole) && whole >= lo && whole <= hi) {
            out = int32_t(whole);
            return true;
        }
        return otherInteger(text, name, lo, hi, out);
    }
    // The general way, for the few numbers that are not plain digits, and the refusals.
    [[gnu::noinline]] bool otherInteger(QByteArrayView text, const char* name, int64_t lo,
                                        int64_t hi, int32_t& out) const
    {
        const std::optional<int32_t> value = StrictInteger(text, lo, hi);
        if (!value)
            return refuse(QStringLiteral("the %1 is \"%2\", not a whole number from %3 to %4")
                              .arg(QLatin1String(name), ShownText(text))
                              .arg(lo)
                              .arg(hi));
        out = *value;
        return true;
    }
    bool integer16(int field, const char* name, int16_t& out) const
    {
        int32_t value = out;
        const bool ok = integer(field, name, kMin16, kMax16, value);
        out = int16_t(value);
        return ok;
    }
    // A node number as the lines table and the nodes table both name it.
    bool nodeNumber(int field, const char* name, int32_t& number) const
    {
        if (cell(field).isEmpty())
            return refuse(QStringLiteral("the %1 is empty").arg(QLatin1String(name)));
        return integer(field, name, kMin32, kMax32, number);
    }
    bool refuse(const QString& reason) const
    {
        refusal = ImportRefusal(file, rowLine, reason);
        return false;
    }

    mutable ImportResult refusal;
    const QString& file;
    qsizetype rowLine = 0;

private:
    ImportResult scannerRefusal() const
    {
        return ImportRefusal(file, scanner->errorLine > 0 ? scanner->errorLine : rowLine,
                             scanner->error);
    }

    // The row just read, from rowStart on, is UTF-8 (checked a row at a time, so that a table
    // refused at a row is not read beyond it).
    ImportResult checkText(const char* rowStart) const
    {
        const QByteArrayView row(rowStart, scanner->position() - rowStart);
        const qsizetype bad = FirstBadUtf8(row);
        if (bad < 0)
            return {};
        return ImportRefusal(file, rowLine + LineBreaksBefore(row, bad),
                             QStringLiteral("the text is not UTF-8"));
    }

    ImportNotes& notes;
    std::optional<CsvScanner> scanner;
    qsizetype width = 0;
    qsizetype rows = 0;
    std::array<qsizetype, kMostColumns> columns{};    // of each known field; -1: absent
    std::vector<std::pair<qsizetype, int>> wanted;    // (column, field), by column
    std::array<QByteArrayView, kMostColumns> cells{}; // of the row at hand
    std::array<std::string, kMostColumns> copies;     // cells that needed a copy
};

ImportResult ReadNodes(Table& t, ImportedDrawing& drawing)
{
    const NodeRecord defaults = DefaultNode();
    const auto rows = size_t(std::min<qsizetype>(t.rowsAtMost(), kMaxEntries + 1));
    drawing.nodes.reserve(rows);
    drawing.nodeRecords.reserve(rows + 1);
    for (bool done = false;;) {
        if (ImportResult r = t.next(done); !r || done)
            return r;
        if (drawing.nodes.size() == size_t(kMaxEntries))
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("a drawing holds at most 32767 nodes"));
        ImportedNode& node = drawing.nodes.emplace_back();
        node.line = t.rowLine;
        NodeRecord& n = drawing.nodeRecords.emplace_back(defaults);
        if (!t.nodeNumber(NNum, "num", node.number))
            return t.refusal;
        for (const int axis : {NX, NY}) {
            const QByteArrayView text = t.cell(axis);
            if (text.isEmpty())
                return ImportRefusal(
                    t.file, t.rowLine,
                    QStringLiteral("node %1 has no position (x and y)").arg(node.number));
            int64_t whole = 0;
            const std::optional<double> value =
                QuickWhole(text, whole) ? double(whole) : PositionNumber(text);
            if (!value)
                return ImportRefusal(
                    t.file, t.rowLine,
                    (IsBeyondRange(text) ? QStringLiteral("the %1 is \"%2\", a number out of range")
                                         : QStringLiteral("the %1 is \"%2\", not a number"))
                        .arg(QLatin1String(kNodeColumns[axis]), ShownText(text)));
            (axis == NX ? node.x : node.y) = *value;
        }
        if (!t.integer16(NRadius, "radius", n.Radius) ||
            !t.integer(NColor, "color", kMin32, kMax32, n.Color) ||
            !t.integer16(NDrawStyle, "drawstyle", n.DrawStyle) ||
            !t.integer(NFillColor, "fillcolor", kMin32, kMax32, n.FillColor) ||
            !t.integer16(NFillStyle, "fillstyle", n.FillStyle))
            return t.refusal;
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

ImportResult ReadLines(Table& t, ImportedDrawing& drawing)
{
    const LineRecord defaults = DefaultLine();
    const auto rows = size_t(std::min<qsizetype>(t.rowsAtMost(), kMaxEntries + 1));
    drawing.lines.reserve(rows);
    drawing.lineRecords.reserve(rows + 1);
    for (bool done = false;;) {
        if (ImportResult r = t.next(done); !r || done)
            return r;
        if (drawing.lines.size() == size_t(kMaxEntries))
            return ImportRefusal(t.file, t.rowLine,
                                 QStringLiteral("a drawing holds at most 32767 lines"));
        ImportedLine& line = drawing.lines.emplace_back();
        line.line = t.rowLine;
        LineRecord& l = drawing.lineRecords.emplace_back(defaults);
        if (!t.nodeNumber(LFrom, "from", line.fromNumber) ||
            !t.nodeNumber(LTo, "to", line.toNumber) || !t.integer16(LNum, "num", l.Num) ||
            !t.integer(LColor, "color", kMin32, kMax32, l.Color) ||
            !t.integer16(LDrawStyle, "drawstyle", l.DrawStyle) ||
            !t.integer16(LSpare1, "spare1", l.Spare1) || !t.integer16(LSpare2, "spare2", l.Spare2))
            return t.refusal;
        if (const QByteArrayView label = t.cell(LLabel); !label.isEmpty())
            l.Label = TextOf(label);
        else if (!t.hasColumn(LLabel))
            l.Label = TextOf(t.cell(LWeight)).trimmed(); // the check reads lengths from labels
    }
}

} // namespace

ImportResult ReadCsvTables(const QByteArray& nodes, const QByteArray& lines, const CsvPair& files,
                           ImportedDrawing& drawing, ImportNotes& notes)
{
    drawing.nodesFile = files.nodes;
    drawing.linesFile = files.lines;
    drawing.numbered = true;
    // Every CR inside quotes becomes a line feed, outside quotes it ends a field, and the text
    // is UTF-8, which holds no half of a surrogate pair.
    drawing.textsFit = true;
    Table nodeTable(files.nodes, notes);
    if (ImportResult r = nodeTable.open(nodes, kNodeColumns, {NNum, NX, NY}); !r)
        return r;
    if (ImportResult r = ReadNodes(nodeTable, drawing); !r)
        return r;
    Table lineTable(files.lines, notes);
    if (ImportResult r = lineTable.open(lines, kLineColumns, {LFrom, LTo}); !r)
        return r;
    return ReadLines(lineTable, drawing);
}
