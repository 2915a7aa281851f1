#pragma once

#include "model/ByteBuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // end and the separator stay in locals while the row is scanned, where no store through a
    // byte pointer (keep's copies) can make the compiler read them again; nothing of a plain
    // field has its address taken, so that it stays in registers.
    template <typename Keep> [[gnu::always_inline]] bool row(Keep&& keep, qsizetype& count)
    {
        const char* q = p;
        const char* const last = end;
        const char sep = separator;
        FieldEnds fieldEnds(q, last, sep);
        qsizetype n = 0;
        for (;;) {
            const char* start = q;
            qsizetype size = 0;
            bool copy = false;
            if (q < last && *q == '"') [[unlikely]] {
                const Quoted field = quoted(q);
                if (!field.after)
                    return false;
                start = q + 1;
                size = field.closing - start;
                copy = field.copy;
                q = field.after;
                if (q < last && (!endsField(*q, sep) || (!loneCrEndsRow && loneCr(q)))) {
                    error = QStringLiteral("a quoted field goes on after its closing quote");
                    errorLine = lineNumber;
                    return false;
                }
            } else {
                q = fieldEnds.from(q);
                if constexpr (!loneCrEndsRow)
                    while (q < last && loneCr(q))
                        q = fieldEnds.from(q + 1); // the CR is a byte of the field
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
    static bool endsField(char c, char sep) { return c == sep || c == '\r' || c == '\n'; }

    // Where the fields of a row end: one bit for each of the 64 bytes from base on that is the
    // separator, CR or LF. The bits of a block are found at once and the fields then read off
    // them, so that a field costs a few operations on a word instead of a loop over its bytes
    // whose end the processor would have to guess.
    class FieldEnds
    {
    public:
        FieldEnds(const char* from, const char* last, char sep)
            : base(from), last(last), sep(sep), bits(blockBits())
        {
        }

        // The first byte from q on (q never before an earlier q) that ends a field, or last.
        [[gnu::always_inline]] const char* from(const char* q)
        {
            for (;;) {
                const qsizetype offset = q - base;
                if (offset < 64) {
                    if (const uint64_t ahead = bits & (~uint64_t(0) << offset); ahead != 0)
                        return base + std::countr_zero(ahead);
                    base += 64; // nothing in the rest of the block
                    if (q < base)
                        q = base;
                } else {
                    base = q; // a quoted field went past the block
                }
                if (base >= last)
                    return last;
                bits = blockBits();
            }
        }

    private:
        uint64_t blockBits() const
        {
            uint64_t found = 0;
            int k = 0;
#if defined(__SSE2__)
            const __m128i seps = _mm_set1_epi8(sep);
            const __m128i crs = _mm_set1_epi8('\r');
            const __m128i lfs = _mm_set1_epi8('\n');
            for (; k < 64 && last - base >= k + 16; k += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + k));
                const __m128i hits = _mm_or_si128(
                    _mm_cmpeq_epi8(bytes, seps),
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, crs), _mm_cmpeq_epi8(bytes, lfs)));
                found |= uint64_t(unsigned(_mm_movemask_epi8(hits))) << k;
            }
#endif
            // The end of the text (or a processor without the wide compares), byte by byte.
            for (; k < 64 && k < last - base; ++k)
                found |= uint64_t(endsField(base[k], sep)) << k;
            return found;
        }

        const char* base;
        const char* const last;
        const char sep;
        uint64_t bits;
    };

    bool crLf(const char* at) const { return *at == '\r' && at + 1 < end && at[1] == '\n'; }
    bool loneCr(const char* at) const { return *at == '\r' && !(at + 1 < end && at[1] == '\n'); }

    // The bytes a quoted field must look at: its quote and the line breaks.
    static constexpr std::array<bool, 256> kStopsQuoted = [] {
        std::array<bool, 256> stops{};
        stops[uchar('"')] = stops[uchar('\r')] = stops[uchar('\n')] = true;
        return stops;
    }();

    // A quoted field from its opening quote at q: where its closing quote stands, the byte
    // after it (nullptr when the quote is never closed), and whether its text needs a copy.
    // Given back by value, so that the plain fields of the row around it keep their registers.
    struct Quoted {
        const char* closing = nullptr;
        const char* after = nullptr;
        bool copy = false;
    };
    [[gnu::noinline]] Quoted quoted(const char* q)
    {
        const qsizetype opened = lineNumber;
        Quoted field;
        for (++q;; ++q) {
            while (q < end && !kStopsQuoted[uchar(*q)])
                ++q;
            if (q >= end) {
                error = QStringLiteral("the quote opened on line %1 is never closed").arg(opened);
                return {};
            }
            if (*q == '"') {
                if (q + 1 < end && q[1] == '"') {
                    field.copy = true;
                    ++q;
                    continue;
                }
                break;
            }
            if (*q == '\r') {
                field.copy = true;
                if (crLf(q) || !loneCrEndsRow)
                    continue; // the LF counts the line, or a lone CR does not end one
            }
            ++lineNumber;
        }
        field.closing = q;
        field.after = q + 1;
        return field;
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
