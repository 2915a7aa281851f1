#pragma once

#include "model/DrawingFile.h"
#include "model/FileLines.h"
#include "model/Records.h"
#include "model/TextCodec.h"

#include <QString>
#include <cstdint>
#include <vector>

// Why a file was refused: the 1-based line at fault and what is wrong with it.
struct ParseFailure {
    qsizetype line = 0;
    QString reason;
};

// Where each record begins: the line numbers of its marker line, in file order.
struct RecordStarts {
    std::vector<uint32_t> nodes;
    std::vector<uint32_t> lines;
};

// One pass from the first line to the last: a line whose first five characters, upper-cased,
// are "*NODE" or "*LINE" starts a record, and the 13 or 8 lines after it are that record's
// fields whatever they hold, so a label that begins with a marker stays a label. Every other
// line between records is skipped.
bool ScanRecords(const FileLines& lines, RecordStarts& starts, ParseFailure& failure);

// Appends to nodes, in file order, the node records found by ScanRecords.
bool ReadNodeRecords(const FileLines& lines, const std::vector<uint32_t>& starts,
                     FileTextCodec& codec, std::vector<NodeRecord>& nodes, ParseFailure& failure);

// Appends to records, in file order; highestNum is raised to the highest line number seen.
bool ReadLineRecords(const FileLines& lines, const std::vector<uint32_t>& starts,
                     FileTextCodec& codec, std::vector<LineRecord>& records, int16_t& highestNum,
                     ParseFailure& failure);

// The drawing range from the second line, whatever the first holds: the leading numbers of its
// first four comma-separated parts, unrounded, in single precision. Further parts are ignored.
bool mGetDrawingRange(const FileLines& lines, DrawingRange& range, ParseFailure& failure);
