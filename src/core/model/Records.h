#pragma once

#include <QString>
#include <cstdint>

// Booleans kept in records are 16-bit: 0 false, -1 true.
constexpr int16_t kFalse16 = 0;
constexpr int16_t kTrue16 = -1;

// One node. Field order and widths follow the drawing file's node record.
struct NodeRecord {
    int16_t Num = 0;
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Radius = 0;
    int32_t Color = 0;
    int16_t DrawStyle = 0;
    int32_t FillColor = 0;
    int16_t FillStyle = 0;
    QString Label;
    QString Extra1;
    QString Extra2;
    QString Extra3;
    QString Extra4;
    int16_t Deleted = kFalse16;

    bool isDeleted() const { return Deleted != kFalse16; }
    friend bool operator==(const NodeRecord&, const NodeRecord&) = default;
};

// One straight line from node Fnode to node Snode.
struct LineRecord {
    int16_t Num = 0;
    int32_t Color = 0;
    int16_t DrawStyle = 0;
    int16_t Spare1 = 0;
    int16_t Fnode = 0;
    int16_t Snode = 0;
    int16_t Spare2 = 0;
    QString Label;
    int16_t Deleted = kFalse16;

    bool isDeleted() const { return Deleted != kFalse16; }
    friend bool operator==(const LineRecord&, const LineRecord&) = default;
};
