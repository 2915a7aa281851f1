#pragma once

#include <cstdint>

// Tool mode codes chosen from the drawing and zoom menus.
enum ToolMode : int32_t {
    kToolNone = 0,
    kToolLine = 1,
    kToolNode = 2,
    kToolMoveNode = 51,
    kToolMoveLine = 52,
    kToolDelNode = 61,
    kToolDelLine = 62,
    kToolNodeLabel = 71,
    kToolLineLabel = 72,
    kToolZoomIn = 101,
    kToolZoomOut = 102,
    kToolPan = 103,
    kToolZoomAll = 104,
    kToolZoomWin = 105,
};

// The mouse protocol's shared state: one dispatcher owns it, each tool reads and writes it.
struct ToolState {
    ToolMode gToolMode = kToolNone;
    int16_t mStep = 0;
    int32_t mAnchorX = 0, mAnchorY = 0;
    int32_t mRubberX = 0, mRubberY = 0;
    int32_t mPressX = 0, mPressY = 0;
    int32_t mWinX = 0, mWinY = 0;
    int16_t mFromNode = 0, mToNode = 0;
    int16_t mPickedLine = 0, mPickedEnd = 0, mFixedNode = 0;
};
