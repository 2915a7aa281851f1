#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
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
// order mark; empty lines are left out. A quote left open or bytes that are not UTF-8 make the
// text malformed, and badRow names the line where that happens.
struct CsvParse {
    std::vector<CsvRow> rows;
    int badRow = 0; // when not 0, the rows are incomplete and this row is malformed
};
CsvParse ParseCsv(const QByteArray& bytes);
