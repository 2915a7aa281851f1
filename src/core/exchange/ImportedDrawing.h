#pragma once

#include "model/GraphModel.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// A drawing as a foreign file describes it, before it becomes tables: nodes named by the file's
// ids with positions that may not fit yet, lines naming their ends by those ids. Each entry
// keeps the file and line it came from for the messages. A numbered drawing (the CSV tables)
// names its nodes by whole numbers, kept as numbers; any other by texts.
struct ImportedNode {
    QByteArrayView id; // UTF-8: into the drawing's source, or into its resolved ids
    int32_t number = 0;
    double x = 0;
    double y = 0;
    qsizetype line = 0;
    bool positioned = true; // false: the file gave no position, the importer lays it out
};

struct ImportedLine {
    QByteArrayView from;
    QByteArrayView to;
    int32_t fromNumber = 0;
    int32_t toNumber = 0;
    qsizetype line = 0;
};

struct ImportedDrawing {
    QString nodesFile;
    QString linesFile;
    bool numbered = false;
    // Set by a reader whose texts cannot hold what a drawing cannot (a CR, half a surrogate
    // pair), so that the drawing need not look at every text again; unset, it does.
    bool textsFit = false;
    QByteArray source;                   // the document that the text ids lie in
    std::deque<std::string> resolvedIds; // ids that needed their entities resolved
    std::vector<ImportedNode> nodes;
    std::vector<ImportedLine> lines;
    // Their records, laid out as the tables are (element 0 a placeholder), so that they become
    // the tables without a copy: nodes[i] describes nodeRecords[i + 1], lines[i] lineRecords[i +
    // 1]. A node record holds every field but Num, X and Y; a line record every field but Fnode and
    // Snode, and Num 0 gives the line its position.
    std::vector<NodeRecord> nodeRecords = std::vector<NodeRecord>(1);
    std::vector<LineRecord> lineRecords = std::vector<LineRecord>(1);
};

// Outcome of an import: ok, or the message naming the file, the line and the reason. Notes say
// what the file held that a drawing has no place for; they never stop an import.
struct ImportResult {
    bool ok = true;
    QString message;
    explicit operator bool() const { return ok; }
};

ImportResult ImportRefusal(const QString& file, qsizetype line, const QString& reason);
QString ImportNote(const QString& file, qsizetype line, const QString& what);

// The window that --fit names: positions are scaled (the same factor on both axes) and moved
// so that the drawing fills it, centred along the axis with room to spare.
struct FitWindow {
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// The tables: nodes in file order numbered by their positions, lines in file order with their
// ends turned into node positions. Refused, with the model untouched: duplicate node ids, a
// line naming a node that is not there, more than 32767 nodes or lines, a position outside the
// 16-bit range (unless fit is given), a text that a drawing cannot hold. The records move into the
// tables: the drawing is spent.
ImportResult BuildDrawing(ImportedDrawing&& drawing, const std::optional<FitWindow>& fit,
                          GraphModel& model);
