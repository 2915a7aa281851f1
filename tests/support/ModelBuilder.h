#pragma once

#include "model/GraphModel.h"

#include <QString>

// The one way tests build drawings: entries appended as the editor appends them, then given a
// label, a radius or the deleted mark, without the editing checks, so a test can hold what a
// file may hold: repeated lines, lines in both directions, loops, deleted entries.
struct NodeLook {
    int16_t radius = 5;
    CanvasAttributes pen{};
};

inline int16_t AddTestNode(GraphModel& m, int16_t x, int16_t y, const QString& label = {},
                           bool deleted = false, const NodeLook& look = {})
{
    AddNodeIntoArrayOfModel(m, x, y, look.pen);
    NodeRecord& node = m.gNArray[size_t(m.gNCount)];
    node.Radius = look.radius;
    node.Label = label;
    node.Deleted = deleted ? kTrue16 : kFalse16;
    return m.gNCount;
}

inline int16_t AddTestLine(GraphModel& m, int16_t from, int16_t to, const QString& label = {},
                           bool deleted = false, const CanvasAttributes& pen = {})
{
    AddLineIntogLArrayInModel(m, from, to, pen);
    LineRecord& line = m.gLArray[size_t(m.gLCount)];
    line.Label = label;
    line.Deleted = deleted ? kTrue16 : kFalse16;
    return m.gLCount;
}
