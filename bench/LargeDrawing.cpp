/*
 * Builds drawings by placing labelled nodes row by row on a near-square grid, then joining them by
 * number. One builder jitters the grid and adds a chain plus seeded random neighbours; the other
 * closes a plain ring. Node numbers start at 1 and pass through int16_t, so they must stay within
 * 32767.
 */
#include "LargeDrawing.h"

#include <cmath>
#include <random>
#include <set>
#include <utility>

GraphModel MakeLargeDrawing(int nodes, int lines, uint32_t seed)
{
    GraphModel model;
    std::mt19937 rng(seed);
    const int columns = int(std::ceil(std::sqrt(double(nodes))));
    // 30 world units between grid points, jitter of at most 4: neighbours stay over 12.5 apart.
    std::uniform_int_distribution<int> jitter(-4, 4);
    for (int i = 0; i < nodes; ++i) {
        const int x = -30000 + (i % columns) * 30 + jitter(rng);
        const int y = -30000 + (i / columns) * 30 + jitter(rng);
        AddNodeIntoArrayOfModel(model, int16_t(x), int16_t(y), {0, 0, 0xFFFFFF, 1});
        model.gNArray[i + 1].Label = QStringLiteral("N%1").arg(i + 1);
    }
    std::set<std::pair<int, int>> used;
    const auto addLine = [&](int a, int b) {
        if (a == b || a < 1 || b < 1 || a > nodes || b > nodes)
            return false;
        // The smaller number goes first in the key, so 7-3 counts as a repeat of 3-7.
        if (used.count({std::min(a, b), std::max(a, b)}))
            return false;
        used.insert({std::min(a, b), std::max(a, b)});
        AddLineIntogLArrayInModel(model, int16_t(a), int16_t(b), {0, 0, 0, 1});
        // Labels draw from the generator that also picks pairs, so an extra draw here shifts the
        // random lines that follow.
        model.gLArray[model.gLCount].Label = QString::number(1 + int(rng() % 99));
        return true;
    };
    // A chain through all nodes first, so none is isolated, then random near neighbours.
    for (int i = 1; i < nodes && model.gLCount < lines; ++i)
        addLine(i, i + 1);
    std::uniform_int_distribution<int> pick(1, nodes);
    // With 100 columns, node 205 is offered 305, 306, 304, 207 or 105.
    const int offsets[] = {columns, columns + 1, columns - 1, 2, -columns};
    // Rejected pairs are redrawn, so lines must not exceed the distinct pairs available, or this
    // never ends.
    while (model.gLCount < lines) {
        const int a = pick(rng);
        addLine(a, a + offsets[rng() % 5]);
    }
    return model;
}

GraphModel MakeRingDrawing(int nodes)
{
    GraphModel model;
    const int columns = int(std::ceil(std::sqrt(double(nodes))));
    for (int i = 0; i < nodes; ++i) {
        AddNodeIntoArrayOfModel(model, int16_t(-30000 + (i % columns) * 30),
                                int16_t(-30000 + (i / columns) * 30), {0, 0, 0xFFFFFF, 1});
        model.gNArray[i + 1].Label = QStringLiteral("N%1").arg(i + 1);
    }
    static const char* const lengths[] = {"1.25", "2.5", "0.75", "3", "1.1"};
    for (int i = 1; i <= nodes; ++i) {
        // The modulo closes the ring: of 5 nodes, 4 leads to 5 and 5 to 1.
        AddLineIntogLArrayInModel(model, int16_t(i), int16_t(i % nodes + 1), {0, 0, 0, 1});
        model.gLArray[model.gLCount].Label = QString::fromLatin1(lengths[i % 5]);
    }
    return model;
}
