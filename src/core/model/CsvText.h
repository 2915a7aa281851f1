#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Comma-separated text as the batch commands read and write it: UTF-8, CR LF after each row,
// a field quoted when it holds a comma, a quote, CR or LF, its quotes doubled.

// True when text must be quoted to stay one field.
bool CsvNeedsQuotes(QStringView text);
// The UTF-8 bytes of text as one field.
QByteArray CsvField(const QString& text);

struct CsvRow {
    int number; // the line of the file it starts on, 1-based
    QStringList fields;
};

// The rows of a CSV text that may end its lines with CR LF or LF alone and start with a byte
// order mark; empty lines are left out. Inside quotes a CR LF or a lone CR is a line feed, as a
// label holds it; a text that begins with U+FEFF keeps it (only the file's own mark at its very
// start is taken off). A quote left open or bytes that are not UTF-8 make the text malformed,
// and badRow names the line where that happens.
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
