#pragma once

#include "exchange/ImportNotes.h"
#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "model/Result.h"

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
    // The file gave the line's number (its record's Num, 0 included); else a Num of 0 gives the
    // line its position.
    bool numberGiven = false;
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
    std::optional<DrawingRange> range; // the range the file gives, as the drawing had it
    // Their records, laid out as the tables are (element 0 a placeholder), so that they become
    // the tables without a copy: nodes[i] describes nodeRecords[i + 1], lines[i] lineRecords[i +
    // 1]. A node record holds every field but Num, X and Y; a line record every field but Fnode and
    // Snode, and a Num of 0 that the file did not give (numberGiven) gives the line its position.
    std::vector<NodeRecord> nodeRecords = std::vector<NodeRecord>(1);
    std::vector<LineRecord> lineRecords = std::vector<LineRecord>(1);
};

// An import is refused with the message naming the file, the line and the reason.
Result ImportRefusal(const QString& file, qsizetype line, const QString& reason);

// The window that --fit names: positions are scaled (the same factor on both axes) and moved
// so that the drawing fills it, centred along the axis with room to spare.
struct FitWindow {
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

// Where the nodes of an import go when the file's positions are not to be taken as they are.
struct ImportPlacement {
    std::optional<FitWindow> fit; // every position scaled into this window
    bool flipY = false;           // the file's y grows downwards: turn it upwards first
    QString layout =
        {}; // a layout method (LayoutNames) for every node; empty: only when positions lack
    bool fitted = false; // the caller fitted the positions: nodes on one point get a note too
};

// The window that positions go into when the file gives none, or gives ones that rounding would
// spoil, and no window is named: the range of the blank template (templates/blank.xym), where a
// new drawing starts.
inline constexpr FitWindow kImportWindow{0, 0, 1000, 700};

// The tables: nodes in file order numbered by their positions, lines in file order with their
// ends turned into node positions. Refused, with the model untouched: duplicate node ids, a
// line naming a node that is not there, more than 32767 nodes or lines, a position outside the
// 16-bit range (unless fit is given), a text that a drawing cannot hold, a layout that failed. The
// records move into the tables: the drawing is spent. Whole-number positions are kept exactly.
// Positions that rounding to whole numbers would spoil (move a node by more than 1% of the larger
// side of their extent, or put two nodes at one point that were apart) are fitted into
// kImportWindow, with a note. Nodes without positions, or every node when placement names a layout,
// are laid out by LayOutGraph, with a note.
Result BuildDrawing(ImportedDrawing&& drawing, const ImportPlacement& placement, GraphModel& model,
                    ImportNotes& notes);
// The same with fit alone, and the notes left unsaid.
Result BuildDrawing(ImportedDrawing&& drawing, const std::optional<FitWindow>& fit,
                    GraphModel& model);
