/*
 * Writes single CSV fields and reads whole tables back as rows of texts. Writing tries a direct
 * copy of plain ASCII first and falls back to UTF-8 conversion and quoting. Reading checks the
 * encoding of all the bytes, takes off the file's mark, then alternates the scanner's startRow and
 * row, unquoting only the fields that the scanner flags. ParseCsv is the collecting form of
 * ForEachCsvRow, while FindCsvHeaderRow separately guesses where a table begins and what separates
 * its fields.
 */
#include "model/CsvText.h"

#include "model/ByteText.h"

#include <algorithm>

bool CsvNeedsQuotes(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

void PutCsvField(ByteBuffer& out, const QString& text)
{
    if (text.isEmpty())
        return; // most spare texts
    // Plain ASCII that needs no quotes (nearly every label) goes straight into the buffer.
    const qsizetype n = text.size();
    const QChar* chars = text.constData();
    bool plain = chars[0] != u' ' && chars[n - 1] != u' ';
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t c = chars[i].unicode();
        plain = c < 0x80 && c != u',' && c != u'"' && c != u'\r' && c != u'\n';
    }
    if (plain) {
        // One character is one byte here, so room for n is exact; commit must follow, as room
        // alone does not advance the buffer.
        char* to = out.room(n);
        for (qsizetype i = 0; i < n; ++i)
            to[i] = char(chars[i].unicode());
        out.commit(n);
        return;
    }
    const QByteArray bytes = Utf8(text);
    if (!CsvNeedsQuotes(text)) {
        out.append(bytes);
        return;
    }
    out.put('"');
    // Looking at bytes is enough: in UTF-8 no part of a multi-byte character equals a quote.
    for (const char c : bytes) {
        if (c == '"')
            out.put('"');
        out.put(c);
    }
    out.put('"');
}

QByteArray CsvField(const QString& text)
{
    // A UTF-16 unit takes at most three bytes in UTF-8 and a doubled quote two, so with the outer
    // quotes the buffer never has to grow.
    ByteBuffer out(text.size() * 3 + 2);
    PutCsvField(out, text);
    return out.take();
}

CsvHeaderRow FindCsvHeaderRow(QByteArrayView text)
{
    CsvHeaderRow header;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    for (;;) {
        const char* q = p;
        while (q < end && (*q == ',' || *q == ';' || *q == '\t'))
            ++q;
        if (q == end)
            p = q;
        if (q == end || (*q != '\r' && *q != '\n'))
            break;
        q += *q == '\r' && q + 1 < end && q[1] == '\n';
        p = q + 1;
        ++header.line;
    }
    header.offset = p - begin;
    qsizetype commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char* q = p; q < end; ++q) {
        const char c = *q;
        if (c == '"')
            quoted = !quoted; // a doubled quote turns it back
        else if (quoted)
            continue;
        else if (c == '\r' || c == '\n')
            break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    // Needs a strict lead over both others: two semicolons and two tabs leave the comma.
    if (semicolons > commas && semicolons > tabs)
        header.separator = ';';
    else if (tabs > commas && tabs > semicolons)
        header.separator = '\t';
    return header;
}

void CsvUnquote(QByteArrayView raw, std::string& out)
{
    out.clear();
    for (qsizetype k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (c == '"') {
            // Relies on raw being the inside of a quoted field as the scanner delimits it, where
            // quotes come only in pairs.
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

int ForEachCsvRow(const QByteArray& bytes,
                  const std::function<bool(int number, const QStringList& fields)>& row)
{
    if (const qsizetype bad = FirstBadUtf8(bytes); bad >= 0)
        return 1 + int(std::count(bytes.cbegin(), bytes.cbegin() + bad, '\n'));
    QByteArrayView text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3); // the file's mark, not a text's
    CsvScanner<kPairsDialect> scanner(text, ',');
    QStringList fields;
    std::string copy;
    const auto keep = [&](qsizetype, const char* start, qsizetype size, bool needsCopy) {
        if (!needsCopy) {
            fields << TextOf(QByteArrayView(start, size));
            return;
        }
        // copy is reused from field to field, so the QString must be made before the next one
        // overwrites it.
        CsvUnquote(QByteArrayView(start, size), copy);
        fields << TextOf(copy);
    };
    for (qsizetype line = 0; scanner.startRow(line);) {
        fields.clear();
        // errorLine is set when text follows a closing quote, perhaps lines below the row's start;
        // an unclosed quote leaves it 0, and the row's first line is reported.
        if (qsizetype count = 0; !scanner.row(keep, count))
            return int(scanner.errorLine > 0 ? scanner.errorLine : line);
        if (!row(int(line), fields))
            return 0;
    }
    return 0;
}

CsvParse ParseCsv(const QByteArray& bytes)
{
    CsvParse result;
    result.badRow = ForEachCsvRow(bytes, [&](int number, const QStringList& fields) {
        // fields is cleared and refilled for each row, so it has to be copied here.
        result.rows.push_back({number, fields});
        return true;
    });
    return result;
}
