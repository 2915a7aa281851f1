/*
 * Quotes single fields for CSV output and parses whole CSV texts back into rows. ParseCsv makes
 * two passes: it checks the UTF-8 line by line, then walks the decoded text once with a flag for
 * being inside quotes. A failure in either pass returns early with badRow set.
 */
#include "analysis/CsvText.h"

#include <QStringDecoder>

bool CsvNeedsQuotes(QStringView text)
{
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

QByteArray CsvField(const QString& text)
{
    if (!CsvNeedsQuotes(text))
        return text.toUtf8();
    QString quoted = text;
    // Doubled before the outer quotes are added, which must stay single: a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return (u'"' + quoted + u'"').toUtf8();
}

CsvParse ParseCsv(const QByteArray& bytes)
{
    CsvParse result;
    // Line by line, so that bytes that are not UTF-8 are reported on their line.
    int line = 1;
    for (qsizetype begin = 0; begin < bytes.size(); ++line) {
        // An LF byte is never part of a longer UTF-8 sequence, so this cut splits no character.
        qsizetype end = bytes.indexOf('\n', begin);
        end = end < 0 ? bytes.size() : end + 1;
        QStringDecoder probe(QStringDecoder::Utf8);
        const QString decoded = probe.decode(QByteArrayView(bytes).sliced(begin, end - begin));
        if (probe.hasError()) {
            result.badRow = line;
            return result;
        }
        begin = end;
    }
    QString text = QString::fromUtf8(bytes);
    int row = 1;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QStringList fields;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool rowHasText = false; // anything at all since the row began
    int rowStart = 1;
    const auto endRow = [&] {
        // A line holding just "" still gives a row with one empty field; an empty line gives none.
        if (rowHasText) {
            fields << field;
            result.rows.push_back({rowStart, fields});
        }
        fields.clear();
        field.clear();
        rowHasText = false;
        rowStart = ++row;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++row;
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            rowHasText = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
            rowHasText = true;
        } else if (c == u'\n') {
            endRow();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue; // the LF ends the row
        } else {
            field += c;
            rowHasText = true;
        }
    }
    if (quoted) {
        result.badRow = rowStart;
        return result;
    }
    // Ends a last row without a line feed; after a final line feed it adds nothing.
    endRow();
    return result;
}
