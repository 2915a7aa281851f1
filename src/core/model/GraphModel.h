#pragma once

#include "model/Records.h"
#include "model/Result.h"

#include <QString>
#include <cstdint>
#include <vector>

// The most entries a table can hold, and the highest number a node or line can bear.
constexpr int kMaxEntries = 32767;

// Canvas attributes that a new node or line records: whatever the canvas holds at that moment.
struct CanvasAttributes {
    int32_t color = 0;
    int16_t drawStyle = 0;
    int32_t fillColor = 0;
    int16_t fillStyle = 1;
};

// The node and line tables with their counters. Both tables are 1-based: element 0 is a
// placeholder that is never read, so gNArray[i] is the node at position i for 1..gNCount.
struct GraphModel {
    std::vector<NodeRecord> gNArray = std::vector<NodeRecord>(1);
    int16_t gNCount = 0;
    int16_t gNMaxNum = 0;
    std::vector<LineRecord> gLArray = std::vector<LineRecord>(1);
    int16_t gLCount = 0;
    int16_t gLMaxNum = 0;

    // A node position that designates an existing entry (live or deleted).
    bool isNodePosition(int pos) const { return pos >= 1 && pos <= gNCount; }
    bool isLinePosition(int pos) const { return pos >= 1 && pos <= gLCount; }

    // Empties both tables and sets all four counters to 0, as New does.
    void reset();
};

// A refused append shows its message and changes nothing.
Result AddNodeIntoArrayOfModel(GraphModel& model, int16_t x, int16_t y,
                               const CanvasAttributes& canvas);
Result AddLineIntogLArrayInModel(GraphModel& model, int16_t Fnode, int16_t Snode,
                                 const CanvasAttributes& canvas);
void mDelLinegFromgLArrayInModel(GraphModel& model, int16_t pos);
// Marks the node deleted; the caller has checked IsNodeLinked first.
void DeleteNodeAt(GraphModel& model, int16_t pos);

bool IsNodeLinked(const GraphModel& model, int16_t n);
bool IsLineRepeated(const GraphModel& model, int16_t a, int16_t b);
bool IsNodeOverlap(const GraphModel& model, int32_t x, int32_t y);

// The model's standing promises: counts match the tables, node numbers equal positions, every
// live line joins two existing live nodes. Returns an empty string when they hold, else what broke.
QString CheckModelInvariants(const GraphModel& model);
