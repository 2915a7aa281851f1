#pragma once

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/GraphModel.h"

#include <QByteArray>
#include <QByteArrayView>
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

// Reads the pair. The columns are found by their header names in any order and ASCII case, the
// separator (comma, semicolon or tab) by the header row. Needed: the node ids (num, id or node),
// the two ends (from or source, to or target) for lines; every other column of ExchangeFields.h
// is optional (label or name gives the node labels; a lines table without a label column takes
// the label from weight). A nodes table without x and y (or a row with both empty) gives nodes
// without positions, which the drawing lays out. Every number field follows ReadFieldNumber:
// an empty cell is absent. A colour that is none of ColourFieldValue's forms is left out with a
// note. Where several names of one field are columns, the first of its names gives it. Other
// columns are left out with a note, and so are rows of bare separators; rows that no number
// gives a length are counted in a note. When every node id and every line end is a whole number
// that fits 32 bits, the drawing is numbered by them; else every id is a text (a node without a
// label takes its id as label), with a note. A table that is not UTF-8 is read as GB18030, with a
// note. Refused with the file, the line and the reason: text that is neither, a quote left open,
// a row with more or fewer fields than the header, one of x and y without the other, a number
// that is not one or does not fit its field.
Result ReadCsvTables(const QByteArray& nodes, const QByteArray& lines, const CsvPair& files,
                     ImportedDrawing& drawing, ImportNotes& notes);

// What a single table is by its header row: a nodes table has a column x or y, a lines table
// (failing that) a column for either end of a line. Only the header row is looked at.
enum class CsvTableKind { Nodes, Lines, Unknown };
CsvTableKind CsvTableKindOf(QByteArrayView bytes);

// A lines table alone, an edge list: its nodes are the ends in order of first appearance,
// without positions (ImportedNode::positioned false, x and y 0) and labelled with their ids.
// Otherwise read as ReadCsvTables reads the lines table; messages about nodes name file too.
Result ReadCsvEdgeList(const QByteArray& lines, const QString& file, ImportedDrawing& drawing,
                       ImportNotes& notes);

// A single table of either kind, as CsvTableKindOf tells: a nodes table makes a drawing without
// lines, a lines table an edge list; a table of neither kind is refused, naming the columns that
// would make it one.
Result ReadCsvTable(const QByteArray& bytes, const QString& file, ImportedDrawing& drawing,
                    ImportNotes& notes);
