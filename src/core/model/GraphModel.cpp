/*
 * Changes and examines the node and line tables: appending, marking as deleted, the questions a
 * caller asks before an edit, and a consistency check. Deletion only sets a flag, so positions and
 * counts stay put and line ends keep pointing at the same nodes. Loops therefore run from 1 to the
 * count and skip deleted entries where these must not matter.
 */
#include "model/GraphModel.h"

#include <cmath>

// Each table keeps its placeholder at element 0, so its size stays the count plus 1.
void GraphModel::reset()
{
    gNArray.assign(1, NodeRecord{});
    gLArray.assign(1, LineRecord{});
    gNCount = gNMaxNum = gLCount = gLMaxNum = 0;
}

Result AddNodeIntoArrayOfModel(GraphModel& model, int16_t x, int16_t y,
                               const CanvasAttributes& canvas)
{
    // Checked before anything changes, so a refusal leaves the model as it was and neither int16_t
    // counter can pass 32767.
    if (model.gNCount >= kMaxEntries || model.gNMaxNum >= kMaxEntries)
        return Result::BadInput(QStringLiteral("The drawing cannot hold more than 32767 nodes."));
    // Both counters rise together with the push_back below: with three nodes in a consistent
    // model, the new one gets number 4 and lands at position 4.
    model.gNCount += 1;
    model.gNMaxNum += 1;
    NodeRecord node;
    node.Num = model.gNMaxNum;
    node.X = x;
    node.Y = y;
    node.Radius = 5;
    node.Color = canvas.color;
    node.DrawStyle = canvas.drawStyle;
    node.FillColor = canvas.fillColor;
    node.FillStyle = canvas.fillStyle;
    model.gNArray.push_back(std::move(node));
    return {};
}

// The two ends are stored as given; whether they exist or are already joined is not tested here.
Result AddLineIntogLArrayInModel(GraphModel& model, int16_t Fnode, int16_t Snode,
                                 const CanvasAttributes& canvas)
{
    // gLMaxNum may be ahead of gLCount, so the numbers can run out while the table still has room.
    if (model.gLCount >= kMaxEntries || model.gLMaxNum >= kMaxEntries)
        return Result::BadInput(QStringLiteral("The drawing cannot hold more than 32767 lines."));
    model.gLCount += 1;
    model.gLMaxNum += 1;
    LineRecord line;
    line.Num = model.gLMaxNum;
    line.Color = canvas.color;
    line.DrawStyle = canvas.drawStyle;
    line.Spare1 = 0;
    line.Fnode = Fnode;
    line.Snode = Snode;
    line.Spare2 = 1;
    model.gLArray.push_back(std::move(line));
    return {};
}

// A position outside the table is ignored. The entry stays in place and is still counted.
void mDelLinegFromgLArrayInModel(GraphModel& model, int16_t pos)
{
    if (model.isLinePosition(pos))
        model.gLArray[pos].Deleted = kTrue16;
}

// Lines that end at the node are left alone, so deleting a linked node would break the rule that
// CheckModelInvariants tests.
void DeleteNodeAt(GraphModel& model, int16_t pos)
{
    if (model.isNodePosition(pos))
        model.gNArray[pos].Deleted = kTrue16;
}

bool IsNodeLinked(const GraphModel& model, int16_t n)
{
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[i];
        if (line.isDeleted())
            continue;
        if (line.Fnode == n || line.Snode == n)
            return true;
    }
    return false;
}

// Direction does not matter: a live line from 2 to 5 makes both 2, 5 and 5, 2 repeated.
bool IsLineRepeated(const GraphModel& model, int16_t a, int16_t b)
{
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[i];
        if (line.isDeleted())
            continue;
        if (line.Fnode == a && line.Snode == b)
            return true;
        if (line.Snode == a && line.Fnode == b)
            return true;
    }
    return false;
}

bool IsNodeOverlap(const GraphModel& model, int32_t x, int32_t y)
{
    // Deleted entries count too: their circles may still be on the canvas until a redraw.
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[i];
        const double dx = double(x) - double(node.X);
        const double dy = double(y) - double(node.Y);
        // Distance between centres: offsets of 10 and 7 give about 12.2 and overlap, 10 and 8 give
        // about 12.8 and do not.
        if (std::sqrt(dx * dx + dy * dy) < 12.5)
            return true;
    }
    return false;
}

QString CheckModelInvariants(const GraphModel& model)
{
    // The sign is tested first because a count of -1 cast to size_t, plus 1, wraps to 0 and would
    // match an empty table.
    if (model.gNCount < 0 || size_t(model.gNCount) + 1 != model.gNArray.size())
        return QStringLiteral("node count does not match the node table");
    if (model.gLCount < 0 || size_t(model.gLCount) + 1 != model.gLArray.size())
        return QStringLiteral("line count does not match the line table");
    if (model.gNMaxNum != model.gNCount)
        return QStringLiteral("highest node number differs from the node count");
    // Lines, unlike nodes, may have gaps in their numbers, so the highest may exceed the count.
    if (model.gLMaxNum < model.gLCount)
        return QStringLiteral("highest line number is below the line count");
    for (int i = 1; i <= model.gNCount; ++i)
        if (model.gNArray[i].Num != i)
            return QStringLiteral("node %1 bears number %2").arg(i).arg(model.gNArray[i].Num);
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[i];
        if (line.isDeleted())
            continue;
        for (int end : {int(line.Fnode), int(line.Snode)}) {
            // 0 marks an end that named no node in its file: such a line touches nothing.
            if (end == 0)
                continue;
            // Must come before the deleted test, which uses end as an index into the table.
            if (!model.isNodePosition(end))
                return QStringLiteral("line %1 names missing node %2").arg(i).arg(end);
            if (model.gNArray[end].isDeleted())
                return QStringLiteral("line %1 names deleted node %2").arg(i).arg(end);
        }
    }
    return {};
}
