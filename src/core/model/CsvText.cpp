#include "model/CsvText.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <string>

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
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return (u'"' + quoted + u'"').toUtf8();
}

namespace
{

// The line of the first byte that is not UTF-8, or 0 when every byte is.
int FirstLineNotUtf8(const QByteArray& bytes)
{
    if (QByteArrayView(bytes).isValidUtf8())
        return 0;
    // Line by line, so that the bytes at fault are reported on their line.
    int line = 1;
    for (qsizetype begin = 0; begin < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', begin);
        end = end < 0 ? bytes.size() : end + 1;
        if (!QByteArrayView(bytes).sliced(begin, end - begin).isValidUtf8())
            return line;
        begin = end;
    }
    return 1;
}

// The text of a field's UTF-8 bytes; a leading U+FEFF is part of it, where Qt's plain
// conversion would take it for a byte order mark and drop it.
QString FieldText(const std::string& utf8)
{
    if (utf8.size() >= 3 && utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // Not the U+FEFF and a plain conversion of the rest: that would drop a second one.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

int ForEachCsvRow(const QByteArray& bytes,
                  const std::function<bool(int number, const QStringList& fields)>& row)
{
    if (const int bad = FirstLineNotUtf8(bytes); bad != 0)
        return bad;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        p += 3; // the file's mark, not a text's

    QStringList fields;
    std::string field;       // the UTF-8 bytes of the field at hand
    bool quoted = false;     // inside a quoted field
    bool rowHasText = false; // anything at all since the row began
    int line = 1;
    int rowStart = 1;
    bool stopped = false;
    const auto endRow = [&] {
        if (rowHasText) {
            fields << FieldText(field);
            stopped = !row(rowStart, fields);
        }
        fields.clear();
        field.clear();
        rowHasText = false;
        rowStart = ++line;
    };
    for (; p < end && !stopped; ++p) {
        const char c = *p;
        if (quoted) {
            if (c == '"') {
                if (p + 1 < end && p[1] == '"') {
                    field += '"';
                    ++p;
                } else {
                    quoted = false;
                }
            } else if (c == '\r') {
                // A line break inside quotes is a line feed, whichever way the file ends lines.
                field += '\n';
                if (p + 1 < end && p[1] == '\n') {
                    ++p;
                    ++line; // lines are counted by their LF, as the text check counts them
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            rowHasText = true;
        } else if (c == ',') {
            fields << FieldText(field);
            field.clear();
            rowHasText = true;
        } else if (c == '\n') {
            endRow();
        } else if (c == '\r' && p + 1 < end && p[1] == '\n') {
            continue; // the LF ends the row
        } else {
            field += c;
            rowHasText = true;
        }
    }
    if (stopped)
        return 0;
    if (quoted)
        return rowStart;
    endRow();
    return 0;
}

CsvParse ParseCsv(const QByteArray& bytes)
{
    CsvParse result;
    result.badRow = ForEachCsvRow(bytes, [&](int number, const QStringList& fields) {
        result.rows.push_back({number, fields});
        return true;
    });
    return result;
}
