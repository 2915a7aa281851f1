// Reading the CSV pair: a byte scanner over RFC 4180 records whose fields are views into the
// file, numbers read straight from those views, a QString made only for the texts a record keeps.
#include "exchange/CsvTables.h"

#include "exchange/ByteText.h"
#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "model/NumberText.h"

#include <algorithm>
#include <array>
#include <limits>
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

// The bytes that end an unquoted field: the separator and the line breaks.
constexpr auto kEndsField = [] {
    std::array<bool, 256> ends{};
    ends[uchar(',')] = ends[uchar('\r')] = ends[uchar('\n')] = true;
    return ends;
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

// RFC 4180 records over the bytes; rows end at CR LF or LF (a lone CR too), blank rows are
// skipped, quoted fields may hold anything. A field is a view into the file, or, for a quoted
// field with doubled quotes, into the row's own unquoted copy.
class CsvScanner
{
public:
    explicit CsvScanner(QByteArrayView text) : p(text.data()), end(text.data() + text.size()) {}

    // The next row and the line it starts on; false at the end or on an error (error set).
    bool next(std::vector<QByteArrayView>& fields, qsizetype& line, QString& error)
    {
        fields.clear();
        unquoted.clear();
        while (p < end && (*p == '\n' || *p == '\r'))
            newline();
        if (p >= end)
            return false;
        line = lineNumber;
        for (;;) {
            if (p < end && *p == '"') {
                if (!quoted(fields, error))
                    return false;
                if (p < end && *p != ',' && *p != '\r' && *p != '\n') {
                    error = QStringLiteral("a quoted field goes on after its closing quote");
                    line = lineNumber;
                    return false;
                }
            } else {
                const char* start = p;
                while (p < end && !kEndsField[uchar(*p)])
                    ++p;
                fields.emplace_back(start, p - start);
            }
            if (p < end && *p == ',') {
                ++p;
                continue;
            }
            if (p < end)
                newline();
            return true;
        }
    }

private:
    bool quoted(std::vector<QByteArrayView>& fields, QString& error)
    {
        const qsizetype opened = lineNumber;
        const char* start = ++p;
        bool doubled = false;
        for (;; ++p) {
            if (p >= end) {
                error = QStringLiteral("the quote opened on line %1 is never closed").arg(opened);
                return false;
            }
            if (*p == '"') {
                if (p + 1 < end && p[1] == '"') {
                    doubled = true;
                    ++p;
                    continue;
                }
                break;
            }
            if (*p == '\n' || (*p == '\r' && !(p + 1 < end && p[1] == '\n')))
                ++lineNumber;
        }
        const QByteArrayView raw(start, p - start);
        ++p; // the closing quote
        if (!doubled) {
            fields.push_back(raw);
            return true;
        }
        // Reserved once for all the bytes from here on, so the copy never moves while views
        // into it are held: no row's unquoted fields can be longer.
        if (unquoted.capacity() < size_t(end - start))
            unquoted.reserve(size_t(end - start));
        const size_t at = unquoted.size();
        for (qsizetype k = 0; k < raw.size(); ++k) {
            unquoted += raw[k];
            if (raw[k] == '"')
                ++k;
        }
        fields.emplace_back(unquoted.data() + at, qsizetype(unquoted.size() - at));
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
    std::string unquoted;
};

// One table: its rows after the header, with the column of each known field (-1: absent).
class Table
{
public:
    Table(const QString& file, ImportNotes& notes) : file(file), notes(notes) {}

    template <size_t N>
    ImportResult open(const QByteArray& bytes, const char* const (&names)[N],
                      std::initializer_list<int> needed)
    {
        if (const qsizetype bad = FirstBadUtf8(bytes); bad >= 0)
            return ImportRefusal(file, 1 + std::count(bytes.begin(), bytes.begin() + bad, '\n'),
                                 QStringLiteral("the text is not UTF-8"));
        QByteArrayView text(bytes);
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        // A row takes two bytes at least; room reserved is only touched as rows come.
        rows = text.size() / 2 + 1;
        scanner.emplace(text);
        std::vector<QByteArrayView> header;
        qsizetype line = 1;
        QString error;
        if (!scanner->next(header, line, error))
            return error.isEmpty()
                       ? ImportRefusal(file, 0,
                                       QStringLiteral("the table is empty: it has no header row"))
                       : ImportRefusal(file, line, error);
        width = qsizetype(header.size());
        columns.assign(N, -1);
        for (qsizetype i = 0; i < width; ++i) {
            const QString name = TextOf(header[size_t(i)]).trimmed().toLower();
            bool known = false;
            for (size_t k = 0; k < N; ++k)
                if (name == QLatin1String(names[k])) {
                    if (columns[k] < 0)
                        columns[k] = int(i);
                    known = true;
                }
            if (!known)
                notes.add(file, 1,
                          QStringLiteral("ignored the column \"%1\": a drawing has no field for it")
                              .arg(TextOf(header[size_t(i)])));
        }
        for (const int k : needed)
            if (columns[size_t(k)] < 0)
                return ImportRefusal(file, 1,
                                     QStringLiteral("the header row has no column \"%1\"")
                                         .arg(QLatin1String(names[k])));
        return {};
    }

    // An upper bound of the rows to come, for reserving.
    qsizetype rowsAtMost() const { return rows; }

    // The next row; ok with done set at the end.
    ImportResult next(bool& done)
    {
        QString error;
        if (!scanner->next(row, rowLine, error)) {
            done = true;
            return error.isEmpty() ? ImportResult{} : ImportRefusal(file, rowLine, error);
        }
        done = false;
        if (qsizetype(row.size()) != width)
            return ImportRefusal(file, rowLine,
                                 QStringLiteral("the row has %1 fields where the header has %2")
                                     .arg(row.size())
                                     .arg(width));
        return {};
    }

    // The cell of a field in this row; empty when the column is absent or the cell empty.
    QByteArrayView cell(int field) const
    {
        const int c = columns[size_t(field)];
        return c < 0 ? QByteArrayView() : row[size_t(c)];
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
                              .arg(QLatin1String(name), TextOf(text))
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
    ImportNotes& notes;
    std::optional<CsvScanner> scanner;
    std::vector<QByteArrayView> row;
    qsizetype width = 0;
    qsizetype rows = 0;
    std::vector<int> columns;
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
            const std::optional<double> value = PositionNumber(text);
            if (!value)
                return ImportRefusal(t.file, t.rowLine,
                                     QStringLiteral("the %1 is \"%2\", not a number")
                                         .arg(QLatin1String(kNodeColumns[axis]), TextOf(text)));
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
