#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/GraphModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A drawing as two CSV tables (RFC 4180: header row, fields quoted where they must be, CR LF
// rows, UTF-8): the nodes table and the lines table, whose from and to columns hold node
// numbers. The pair shares one name: "roads.csv" stands for roads.nodes.csv and roads.lines.csv,
// and either of those names the pair too.
struct CsvPair {
    QString nodes;
    QString lines;
};
CsvPair CsvPairFor(const QString& path);

QByteArray CsvNodesTable(const GraphModel& model);
QByteArray CsvLinesTable(const GraphModel& model);

// Reads the pair, columns found by their header names in any order and case. Needed: num, x
// and y for nodes, from and to for lines; every other column of ExchangeFields.h is optional
// (a lines table without a label column takes the label from weight). Other columns are left
// out with a note. Refused with the file, the line and the reason: text that is not UTF-8, a
// quote left open, a row with more or fewer fields than the header, a number that is not one
// or does not fit its field.
ImportResult ReadCsvTables(const QByteArray& nodes, const QByteArray& lines, const CsvPair& files,
                           ImportedDrawing& drawing, ImportNotes& notes);
