#pragma once

#include "model/FileLines.h"
#include "model/GraphModel.h"
#include "model/Result.h"

#include <QString>

class QIODevice;

// The drawing range: the world rectangle shown after New and Open.
struct DrawingRange {
    float gXmin = 0;
    float gYmin = 0;
    float gXmax = 0;
    float gYmax = 0;
    friend bool operator==(const DrawingRange&, const DrawingRange&) = default;
};

// Open: reads the whole drawing into fresh tables and swaps them in only on success, so a
// refused file leaves model and range exactly as they were. After loading, node numbers equal
// positions and line ends name the node that bore that number in the file: the first such node
// in file order when several did, 0 when none did. Input of any kind (a pipe, a device) is read
// only up to maxBytes and refused past it; running out of memory is a refusal too.
Result OpenDrawing(const QString& path, GraphModel& model, DrawingRange& range,
                   qsizetype maxBytes = kMaxFileBytes);
Result OpenDrawing(QIODevice& device, const QString& name, GraphModel& model, DrawingRange& range,
                   qsizetype maxBytes = kMaxFileBytes);

// New: only the range line of a template (or its copy) is read.
Result ReadDrawingRange(const QString& path, DrawingRange& range,
                        qsizetype maxBytes = kMaxFileBytes);

// Save (defined with the writer): the range becomes the node extent (kept as it is for a drawing
// with no node entries), then the file is replaced atomically. On failure the old file stays
// byte-identical and the range as it was.
Result WriteDrawingFile(const QString& path, const GraphModel& model, DrawingRange& range);
Result WriteDrawingFile(QIODevice& device, const GraphModel& model, DrawingRange& range);
// The same with the range as given, not the node extent: a drawing that comes back from another
// format with its range.
Result WriteDrawingFileWithRange(const QString& path, const GraphModel& model,
                                 const DrawingRange& range);

// The extent of all node entries, deleted ones included, widened by 10 on every side.
void GetNodeExtent(const GraphModel& model, float& xmin, float& ymin, float& xmax, float& ymax);

// The current drawing's path and the template chosen in the New dialog.
struct DocumentState {
    QString gCurFile;
    QString gTemplateFile;
};
