#pragma once

// The table scanner of the CSV reader (CsvReader.cpp): the fields a table may hold and the names
// that give them, and one table read row by row, with the cell of each known field at hand.

#include "exchange/ExchangeFields.h"
#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/ByteText.h"
#include "model/CsvText.h"
#include "model/NumberText.h"
#include "model/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace csvtable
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

// The other names a header gives a field of the exchange table, as spreadsheets and graph
// libraries write them.
struct ColumnAlias {
    const char* field;
    const char* others[2];
    const char* holds;
};
inline constexpr ColumnAlias kNodeAliases[] = {{"num", {"id", "node"}, "the node ids"},
                                               {"label", {"name"}, "the labels"}};
inline constexpr ColumnAlias kLineAliases[] = {{"from", {"source"}, "the start of each line"},
                                               {"to", {"target"}, "the end of each line"}};

// The columns of the table's fields, in its order, with their aliases.
template <typename Field, size_t N, size_t M>
constexpr std::array<Column, N> ColumnsOf(const Field (&table)[N], const ColumnAlias (&aliases)[M])
{
    std::array<Column, N> columns{};
    for (size_t k = 0; k < N; ++k) {
        columns[k].names[0] = table[k].name;
        for (const ColumnAlias& alias : aliases)
            if (std::string_view(alias.field) == table[k].name) {
                columns[k].names[1] = alias.others[0];
                columns[k].names[2] = alias.others[1];
                columns[k].holds = alias.holds;
            }
    }
    return columns;
}

inline constexpr auto kNodeColumns = ColumnsOf(kNodeTable, kNodeAliases);
inline constexpr auto kLineColumns = ColumnsOf(kLineTable, kLineAliases);
constexpr int kNodeColumnCount = nodefield::Count, kLineColumnCount = linefield::Count;

QString SeparatorName(char separator);
// The lines that the bytes before offset in row span beyond the row's first.
qsizetype LineBreaksBefore(QByteArrayView row, qsizetype offset);
// A header name as the columns are found by: spaces around it ignored, ASCII case too.
bool SameName(QByteArrayView name, const char* known);
// Which of the field's names the header name is, or -1.
int NameRank(const Column& field, QByteArrayView name);
// The names a refusal lists for a column the header lacks: "x", or "num, id or node".
QString WantedColumn(const Column& field);
// The table's bytes read as GB18030 (the euro sign for a lone 0x80, as drawings read it), as
// UTF-8; nullopt when they are not GB18030 either. A leading U+FEFF is GB18030's byte order mark.
std::optional<QByteArray> Gb18030AsUtf8(QByteArrayView bytes);
// The first line of the bytes that is not GB18030 (no GB18030 sequence holds a line break).
qsizetype FirstLineNotGb18030(QByteArrayView bytes);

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

    template <size_t N>
    Result open(const std::array<Column, N>& fields, std::initializer_list<int> needed)
    {
        static_assert(N <= kMostColumns);
        known = fields.data();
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
    Result missingColumn(int field) const;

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
                                        int32_t& out) const;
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
                                       int32_t& out);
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
                                   int32_t& number, bool& whole) const;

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
    QString leftOut(size_t field, int rank) const;

    Result scannerRefusal() const;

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
    [[gnu::noinline]] void checkAhead(const char* rowEnd);
    // A table that is not UTF-8 is read again as GB18030, when it is that; the refusal says
    // where it is neither.
    [[gnu::noinline]] Result notUtf8(qsizetype line);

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

} // namespace csvtable
