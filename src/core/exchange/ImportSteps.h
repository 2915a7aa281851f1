#pragma once

// The steps of building an imported drawing that place its nodes and word the notes on them,
// apart from the building of records itself.

#include "exchange/ImportNotes.h"
#include "exchange/ImportedDrawing.h"
#include "model/NumberText.h"
#include "model/Records.h"
#include "model/Result.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace importsteps
{

// The position's value on the 16-bit grid, rounded halves to even, when it has one. Most
// positions are whole already, and a conversion tells so without the rounding call.
inline std::optional<int16_t> Grid16(double v)
{
    if (!(v > -32769 && v < 32768))
        return std::nullopt; // NaN too
    if (const auto whole = int32_t(v); double(whole) == v)
        return int16_t(whole);
    const double r = RoundHalfEven(v);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return int16_t(r);
}

// Turns y upwards, mirrored within the positions' extent.
void FlipY(std::vector<ImportedNode>& nodes);
// Whether rounding to whole numbers would spoil the positions.
bool RoundingSpoils(const std::vector<ImportedNode>& nodes);
// The note of positions fitted into window.
QString FittedNote(const std::vector<ImportedNode>& nodes, const FitWindow& window);
// Positions for every node of the tables built, from the layout of their lines.
Result LayOutNodes(ImportedDrawing& drawing, const ImportPlacement& placement, size_t positioned,
                   ImportNotes& notes);
// The note of nodes that share a point, or empty.
QString SharedPointsNote(const std::vector<NodeRecord>& records);
// The note of lines whose lengths the check and the search take as no line, or empty.
QString UnreachableLengthsNote(const std::vector<LineRecord>& records);

} // namespace importsteps
