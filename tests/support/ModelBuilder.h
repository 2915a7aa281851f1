#pragma once

#include "model/GraphModel.h"

#include <QString>

// Builds tables directly, without the editing checks, so tests can hold what a file may hold:
// repeated lines, lines in both directions, loops, deleted entries.
inline int16_t AddTestNode(GraphModel& m, int16_t x, int16_t y, const QString& label,
                           bool deleted = false)
{
    NodeRecord node;
    node.Num = int16_t(m.gNCount + 1);
    node.X = x;
    node.Y = y;
    node.Radius = 5;
    node.FillStyle = 1;
    node.Label = label;
    node.Deleted = deleted ? kTrue16 : kFalse16;
    m.gNArray.push_back(node);
    m.gNCount = node.Num;
    m.gNMaxNum = node.Num;
    return node.Num;
}

inline int16_t AddTestLine(GraphModel& m, int16_t from, int16_t to, const QString& label,
                           bool deleted = false)
{
    LineRecord line;
    line.Num = int16_t(m.gLCount + 1);
    line.Fnode = from;
    line.Snode = to;
    line.Label = label;
    line.Deleted = deleted ? kTrue16 : kFalse16;
    m.gLArray.push_back(line);
    m.gLCount = line.Num;
    m.gLMaxNum = line.Num;
    return line.Num;
}
