#pragma once

#include "model/ByteBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <string>
#include <vector>

// Comma-separated text, read and written one way for every table of the system: the exchange
// tables, the pairs file of routes and the batch outputs. UTF-8, CR LF after each row written,
// a field quoted when it holds a comma, a quote, CR or LF, or begins or ends with a space (which
// readers would otherwise be free to trim), its quotes doubled.

// True when text must be quoted to stay one field as it is.
bool CsvNeedsQuotes(QStringView text);
// The text as one field, at the end of out.
void PutCsvField(ByteBuffer& out, const QString& text);
// The UTF-8 bytes of text as one field.
QByteArray CsvField(const QString& text);

// How a table separates its fields and rows. A quote opens a quoted field only as the field's
// first byte; a quoted field may hold anything, a doubled quote for a quote, and nothing but a
// separator or a row end may follow its closing quote. Rows end at LF or CR LF. The two rules
// that tell the tables apart are fixed when the scanner is compiled, so that the exchange
// tables' scan pays nothing for the other.
struct CsvDialect {
    // A CR that no LF follows ends a row (as old spreadsheets write rows) or is a byte of its
    // field. Inside quotes it stands for a line feed either way.
    bool loneCrEndsRow = true;
    // Rows of nothing but separators (a spreadsheet's empty rows) are skipped, or are rows of
    // empty fields. Empty lines are skipped either way.
    bool skipsSeparatorRows = true;
};
// The exchange tables, and the pairs file of routes (which reads a row of bare commas as a row
// of empty fields, and a lone CR as a byte of its field).
constexpr CsvDialect kTableDialect{true, true};
constexpr CsvDialect kPairsDialect{false, false};

// Where a table's header row starts: the first row that holds anything but separators; its
// separator is the most frequent of comma, semicolon and tab outside quotes, the comma on a tie
// or when there is none (a table of one column).
struct CsvHeaderRow {
    qsizetype offset = 0; // into the text
    qsizetype line = 1;
    char separator = ',';
};
CsvHeaderRow FindCsvHeaderRow(QByteArrayView text);

// The text that the bytes of a field stand for, into out: a doubled quote for one, and a CR LF
// or a lone CR inside quotes for a line feed (texts of a drawing hold LF, never CR).
void CsvUnquote(QByteArrayView raw, std::string& out);

// Records over the bytes, one field at a time, so that a row of millions of fields costs no
// memory; the fields are views into the bytes.
template <CsvDialect Dialect> class CsvScanner
{
public:
    CsvScanner(QByteArrayView text, char separator, qsizetype offset = 0, qsizetype line = 1)
        : p(text.data() + offset), end(text.data() + text.size()), separator(separator),
          lineNumber(line)
    {
        endsField[uchar(separator)] = endsField[uchar('\r')] = endsField[uchar('\n')] = true;
    }

    // Goes to the start of the next row and gives its line; false at the end of the text.
    bool startRow(qsizetype& line)
    {
        for (;;) {
            while (p < end && (*p == '\n' || (*p == '\r' && (loneCrEndsRow || crLf(p)))))
                newline();
            if (p >= end)
                return false;
            if (*p != separator || !skipsSeparatorRows)
                break;
            const char* q = p;
            while (q < end && *q == separator)
                ++q;
            if (q < end && *q != '\r' && *q != '\n')
                break;
            p = q;
        }
        line = lineNumber;
        return true;
    }

    // The fields of the row begun, each given to keep(index, bytes, size, needsCopy) in turn
    // (needsCopy: CsvUnquote must make its text), and their count; false on an error, with the
    // reason in error (the row's line tells where, unless errorLine does). The position, the
    // separator and the table of bytes that end a field stay in locals while the row is
    // scanned, where no store through a byte pointer can make the compiler read them again.
    template <typename Keep> bool row(Keep&& keep, qsizetype& count)
    {
        const char* q = p;
        const char* const last = end;
        const char sep = separator;
        const bool* const ends = endsField.data();
        constexpr bool crEnds = loneCrEndsRow;
        qsizetype n = 0;
        for (;;) {
            const char* start = q;
            qsizetype size = 0;
            bool copy = false;
            if (q < last && *q == '"') {
                p = q;
                if (!quoted(start, size, copy))
                    return false;
                q = p;
                if (q < last && (!ends[uchar(*q)] || (!crEnds && loneCr(q)))) {
                    error = QStringLiteral("a quoted field goes on after its closing quote");
                    errorLine = lineNumber;
                    return false;
                }
            } else {
                while (q < last && !ends[uchar(*q)])
                    ++q;
                if constexpr (!crEnds)
                    while (q < last && loneCr(q))
                        for (++q; q < last && !ends[uchar(*q)];) // the CR is a byte of the field
                            ++q;
                size = q - start;
            }
            // The parts one by one: a view built in memory and read back whole would stall.
            keep(n++, start, size, copy);
            if (q < last && *q == sep) {
                ++q;
                continue;
            }
            if (q < last) {
                q += *q == '\r' && q + 1 < last && q[1] == '\n';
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
    bool crLf(const char* at) const { return *at == '\r' && at + 1 < end && at[1] == '\n'; }
    bool loneCr(const char* at) const { return *at == '\r' && !(at + 1 < end && at[1] == '\n'); }

    // The bytes a quoted field must look at: its quote and the line breaks.
    static constexpr std::array<bool, 256> kStopsQuoted = [] {
        std::array<bool, 256> stops{};
        stops[uchar('"')] = stops[uchar('\r')] = stops[uchar('\n')] = true;
        return stops;
    }();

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
                if (crLf(p) || !loneCrEndsRow)
                    continue; // the LF counts the line, or a lone CR does not end one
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
        p += crLf(p);
        ++p;
        ++lineNumber;
    }

    const char* p;
    const char* end;
    char separator;
    static constexpr bool loneCrEndsRow = Dialect.loneCrEndsRow;
    static constexpr bool skipsSeparatorRows = Dialect.skipsSeparatorRows;
    std::array<bool, 256> endsField{};
    qsizetype lineNumber = 1;
};

// The pairs file's reading: the rows of a CSV text that may end its lines with CR LF or LF
// alone and start with a byte order mark; empty lines are left out, a lone CR outside quotes is
// a byte of its field, and a row of bare commas is a row of empty fields. A text that begins
// with U+FEFF keeps it (only the file's own mark at its very start is taken off). Bytes that
// are not UTF-8 or a malformed quoted field make the text malformed, and badRow names the line
// where that happens (lines counted by their LF).
struct CsvRow {
    int number; // the line of the file it starts on, 1-based
    QStringList fields;
};
struct CsvParse {
    std::vector<CsvRow> rows;
    int badRow = 0; // when not 0, the rows are incomplete and this row is malformed
};
CsvParse ParseCsv(const QByteArray& bytes);

// The same rows one at a time, for a caller that keeps less of each row than its texts:
// row(number, fields) is called for each, and returning false stops the reading. The result is
// the malformed row as badRow, or 0; a stop by the caller is not one.
int ForEachCsvRow(const QByteArray& bytes,
                  const std::function<bool(int number, const QStringList& fields)>& row);
