#pragma once

#include "model/DrawingFile.h"
#include "model/FileLines.h"
#include "model/Records.h"
#include "model/Result.h"
#include "model/TextCodec.h"

#include <QString>
#include <cstdint>
#include <vector>

// Every reading below ends ok, or BadInput whose message says what is wrong, after the 1-based
// line at fault where there is one: "line 14: the x "a" is not a number". It is written to
// follow the file's name in a message about the file.
Result LineFault(qsizetype line, const QString& reason);

// The records of a file in file order, appended to 1-based tables (element 0 already there).
struct RecordTables {
    std::vector<NodeRecord>& nodes;
    std::vector<LineRecord>& lines;
    int16_t highestLineNum = 0; // raised to the highest line number read
};

// One pass from the first line to the last: a line whose first five bytes, with ASCII letters
// upper-cased, are "*NODE" or "*LINE" starts a record, and the 13 or 8 lines after it are that
// record's fields. A text field takes whatever its line holds, so a label that begins with a
// marker stays a label; a number field that holds a marker means the record was cut short by
// the next one, and the file is refused. Every other line between records is skipped. Texts go
// through codec; the caller checks codec.hasError().
Result ReadRecords(const FileLines& lines, FileTextCodec& codec, RecordTables& tables);

// One record whose marker the cursor has just passed: its fields from the following lines.
Result ReadNodeRecord(LineCursor& cursor, FileTextCodec& codec, NodeRecord& node);
Result ReadLineRecord(LineCursor& cursor, FileTextCodec& codec, LineRecord& line);

// The drawing range from the second line, whatever the first holds: the leading numbers of its
// first four comma-separated parts, unrounded, in single precision. Further parts are ignored.
// A file of one line that holds line feeds is refused for ending its lines in LF only.
Result mGetDrawingRange(const FileLines& lines, DrawingRange& range);

// The line number of the first record text (label or spare text) that is not valid GB18030.
qsizetype FirstUndecodableText(const FileLines& lines);
