#include "analysis/GraphCheck.h"

#include "model/NumberText.h"

#include <QHash>
#include <algorithm>
#include <cmath>

float DisMatrix::at(int i, int j) const
{
    if (i == j)
        return 0;
    const auto begin = column.begin() + rowStart[i];
    const auto end = column.begin() + rowStart[i + 1];
    const auto it = std::lower_bound(begin, end, int16_t(j));
    if (it == end || *it != j)
        return kNoConnection;
    return weight[it - column.begin()];
}

namespace
{

// The live entries of a 1-based table, in order, copied into a 1-based table of their own.
template <typename Record>
int16_t copyLive(const std::vector<Record>& table, int count, std::vector<Record>& live)
{
    live.assign(1, Record{});
    for (int i = 1; i <= count; ++i) {
        if (!table[size_t(i)].isDeleted())
            live.push_back(table[size_t(i)]);
    }
    return int16_t(live.size() - 1);
}

} // namespace

int16_t CopyLiveLines(const GraphModel& model, AnalysisState& state)
{
    return copyLive(model.gLArray, model.gLCount, state.gLLiveArray);
}

int16_t CopyLiveNodes(const GraphModel& model, AnalysisState& state)
{
    return copyLive(model.gNArray, model.gNCount, state.gNLiveArray);
}

namespace
{

// Node numbers are 16-bit: a flag or a list per possible number, indexed by its bit pattern.
constexpr int kNumberSlots = 65536;
inline int slotOf(int16_t number) { return uint16_t(number); }

} // namespace

bool HasIsolatedNode(const GraphModel& model)
{
    std::vector<bool> touched(kNumberSlots, false);
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[i];
        if (line.isDeleted())
            continue;
        touched[slotOf(line.Fnode)] = true;
        touched[slotOf(line.Snode)] = true;
    }
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[i];
        if (!node.isDeleted() && !touched[slotOf(node.Num)])
            return true;
    }
    return false;
}

bool HasRepeatedLabel(const AnalysisState& state)
{
    // Equal trimmed labels are a repeat, so a hash table of them finds the same answer as
    // comparing every pair. Open addressing over views of the labels: no label is copied.
    const int n = state.gNLiveCount;
    size_t size = 2;
    while (size < 2 * size_t(n))
        size <<= 1;
    std::vector<QStringView> labels(size_t(n) + 1);
    std::vector<int32_t> table(size, 0); // label indices; 0 for an empty slot
    for (int i = 1; i <= n; ++i) {
        const QStringView label = TrimmedSpaces(state.gNLiveArray[size_t(i)].Label);
        labels[size_t(i)] = label;
        size_t at = qHash(label) & (size - 1);
        for (; table[at] != 0; at = (at + 1) & (size - 1))
            if (labels[size_t(table[at])] == label)
                return true;
        table[at] = i;
    }
    return false;
}

void BuildDisMatrix(AnalysisState& state)
{
    const int n = state.gNLiveCount;
    DisMatrix& m = state.gDisMatrix;
    m = DisMatrix{};
    m.n = n;
    m.rowStart.assign(n + 2, 0);

    // Node indices by number: normally one per number, but nothing here relies on that.
    std::vector<int32_t> firstOfNumber(kNumberSlots, 0);
    std::vector<int32_t> nextOfNumber(n + 1, 0);
    for (int i = n; i >= 1; --i) {
        const int slot = slotOf(state.gNLiveArray[i].Num);
        nextOfNumber[i] = firstOfNumber[slot];
        firstOfNumber[slot] = i;
    }
    const auto joins = [&](const LineRecord& line) {
        return line.Fnode != line.Snode && firstOfNumber[slotOf(line.Fnode)] != 0 &&
               firstOfNumber[slotOf(line.Snode)] != 0;
    };

    // The lines that join two nodes, listed under every node their start number names, in line
    // order: a counting sort, one pass to count and one to place, instead of sorting them all.
    std::vector<int32_t> rowLinesStart(size_t(n) + 2, 0);
    for (int k = 1; k <= state.gLLiveCount; ++k) {
        const LineRecord& line = state.gLLiveArray[k];
        if (joins(line))
            for (int i = firstOfNumber[slotOf(line.Fnode)]; i != 0; i = nextOfNumber[i])
                ++rowLinesStart[size_t(i) + 1];
    }
    for (int i = 1; i <= n; ++i)
        rowLinesStart[size_t(i) + 1] += rowLinesStart[size_t(i)];
    std::vector<int32_t> rowLines(static_cast<size_t>(rowLinesStart[size_t(n) + 1]));
    {
        std::vector<int32_t> placed(rowLinesStart.begin(), rowLinesStart.end() - 1);
        for (int k = 1; k <= state.gLLiveCount; ++k) {
            const LineRecord& line = state.gLLiveArray[k];
            if (joins(line))
                for (int i = firstOfNumber[slotOf(line.Fnode)]; i != 0; i = nextOfNumber[i])
                    rowLines[size_t(placed[size_t(i)]++)] = k;
        }
    }

    // Row by row: the first line to each end number hides the later ones; its weight goes to
    // every node of that number, columns ascending.
    struct Entry {
        int16_t col;
        float weight;
    };
    std::vector<Entry> row;
    std::vector<int32_t> rowOfEnd(kNumberSlots, 0); // the last row that took a line to a number
    m.column.reserve(rowLines.size());
    m.weight.reserve(rowLines.size());
    for (int i = 1; i <= n; ++i) {
        row.clear();
        for (int32_t p = rowLinesStart[size_t(i)]; p < rowLinesStart[size_t(i) + 1]; ++p) {
            const LineRecord& line = state.gLLiveArray[size_t(rowLines[size_t(p)])];
            int32_t& taken = rowOfEnd[slotOf(line.Snode)];
            if (taken == i)
                continue;
            taken = i;
            const float w = LineWeightFromLabel(line.Label);
            // A line of length 1e9 is indistinguishable from no line; it is not listed.
            if (w == kNoConnection)
                continue;
            for (int j = firstOfNumber[slotOf(line.Snode)]; j != 0; j = nextOfNumber[j])
                if (i != j)
                    row.push_back({int16_t(j), w});
        }
        std::sort(row.begin(), row.end(),
                  [](const Entry& a, const Entry& b) { return a.col < b.col; });
        for (const Entry& e : row) {
            m.column.push_back(e.col);
            m.weight.push_back(e.weight);
            if (e.weight < 0)
                m.hasNegative = true;
        }
        m.rowStart[size_t(i) + 1] = int32_t(m.column.size());
    }
}

QString CheckStatusText(const AnalysisState& state)
{
    return QStringLiteral("Lines:%1 Nodes: %2").arg(state.gLLiveCount).arg(state.gNLiveCount);
}

namespace
{

// The rest of the check once the copies are made: the findings in order, then the matrix.
CheckFinding checkCopies(bool isolated, AnalysisState& state)
{
    if (isolated)
        return CheckFinding::IsolatedNode;
    if (HasRepeatedLabel(state))
        return CheckFinding::RepeatedLabel;
    BuildDisMatrix(state);
    state.snapshotComplete = true;
    return CheckFinding::None;
}

// The live entries of a 1-based table, in order, as a 1-based table of their own.
template <typename Record>
int16_t MoveLive(std::vector<Record>& table, int count, std::vector<Record>& live)
{
    table.resize(size_t(count) + 1);
    const auto kept = std::remove_if(table.begin() + 1, table.end(),
                                     [](const Record& r) { return r.isDeleted(); });
    table.erase(kept, table.end());
    table[0] = Record{};
    live = std::move(table);
    table.assign(1, Record{});
    return int16_t(live.size() - 1);
}

} // namespace

CheckFinding RunGraphCheck(const GraphModel& model, AnalysisState& state)
{
    state.snapshotComplete = false;
    state.gLLiveCount = CopyLiveLines(model, state);
    state.gNLiveCount = CopyLiveNodes(model, state);
    return checkCopies(HasIsolatedNode(model), state);
}

CheckFinding RunGraphCheck(GraphModel&& model, AnalysisState& state)
{
    state.snapshotComplete = false;
    const bool isolated = HasIsolatedNode(model);
    state.gLLiveCount = MoveLive(model.gLArray, model.gLCount, state.gLLiveArray);
    state.gNLiveCount = MoveLive(model.gNArray, model.gNCount, state.gNLiveArray);
    model.reset();
    return checkCopies(isolated, state);
}
