// The pairs file of routes: every input ends in rows or a malformed row, the rows numbered in
// order; rows written again as CSV read back as the same fields; the reading one row at a time
// agrees with the whole; and each field is looked up as routes looks up a label.
#include "model/CsvText.h"
#include "model/NumberText.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <cstdlib>

namespace
{

volatile unsigned gTouched = 0;

// Every field written quoted, so that an empty field or a row of one stays what it was, after
// a byte order mark, so that a first field beginning with U+FEFF keeps it.
QByteArray Written(const std::vector<CsvRow>& rows)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const CsvRow& row : rows) {
        for (qsizetype i = 0; i < row.fields.size(); ++i) {
            QString quoted = row.fields[i];
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out += (i ? ",\"" : "\"") + quoted.toUtf8() + '"';
        }
        out += "\r\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CsvParse parsed = ParseCsv(bytes);
    if (parsed.badRow < 0)
        std::abort();

    static const QHash<QString, int16_t> labels = {
        {QStringLiteral("甲"), 1}, {QStringLiteral("a b"), 2}, {QStringLiteral("x,\"y\""), 3}};
    unsigned sum = 0;
    int previous = 0;
    for (const CsvRow& row : parsed.rows) {
        if (row.number <= previous || row.fields.isEmpty())
            std::abort();
        previous = row.number;
        for (const QString& field : row.fields) {
            for (const QChar c : field)
                sum += c.unicode();
            sum += unsigned(labels.value(TrimSpaces(field), 0));
        }
    }
    gTouched = gTouched + sum;

    // One row at a time gives the same rows, and a stop after the first stops there.
    size_t seen = 0;
    const int bad = ForEachCsvRow(bytes, [&](int number, const QStringList& fields) {
        if (seen >= parsed.rows.size() || parsed.rows[seen].number != number ||
            parsed.rows[seen].fields != fields)
            std::abort();
        ++seen;
        return true;
    });
    if (bad != parsed.badRow || seen != parsed.rows.size())
        std::abort();
    seen = 0;
    if (ForEachCsvRow(bytes, [&](int, const QStringList&) { return ++seen < 1; }) != 0 && seen != 0)
        std::abort();

    if (parsed.badRow != 0)
        return 0;
    // A lone CR outside quotes stays in its field; written inside quotes it reads as LF, and
    // with an LF after it as that LF.
    std::vector<CsvRow> expected = parsed.rows;
    for (CsvRow& row : expected)
        for (QString& field : row.fields)
            field.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const CsvParse again = ParseCsv(Written(parsed.rows));
    if (again.badRow != 0 || again.rows.size() != expected.size())
        std::abort();
    for (size_t i = 0; i < expected.size(); ++i)
        if (again.rows[i].fields != expected[i].fields)
            std::abort();
    return 0;
}
