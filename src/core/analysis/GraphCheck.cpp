#include "analysis/GraphCheck.h"

#include "model/NumberText.h"

#include <QSet>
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
    // Equal trimmed labels are a repeat, so a set of them finds the same answer as comparing
    // every pair.
    QSet<QString> seen;
    seen.reserve(state.gNLiveCount);
    for (int i = 1; i <= state.gNLiveCount; ++i) {
        const QString label = TrimSpaces(state.gNLiveArray[i].Label);
        if (seen.contains(label))
            return true;
        seen.insert(label);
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

    // The first live line for each (from, to) pair of numbers; later ones are hidden by it.
    struct Link {
        int16_t from, to;
        int32_t order;
    };
    std::vector<Link> links;
    links.reserve(state.gLLiveCount);
    for (int k = 1; k <= state.gLLiveCount; ++k) {
        const LineRecord& line = state.gLLiveArray[k];
        if (line.Fnode != line.Snode && firstOfNumber[slotOf(line.Fnode)] != 0 &&
            firstOfNumber[slotOf(line.Snode)] != 0)
            links.push_back({line.Fnode, line.Snode, k});
    }
    std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) {
        return std::tie(a.from, a.to, a.order) < std::tie(b.from, b.to, b.order);
    });

    struct Entry {
        int16_t row, col;
        float weight;
    };
    std::vector<Entry> entries;
    entries.reserve(links.size());
    for (size_t k = 0; k < links.size(); ++k) {
        if (k > 0 && links[k].from == links[k - 1].from && links[k].to == links[k - 1].to)
            continue;
        const float w = LineWeightFromLabel(state.gLLiveArray[links[k].order].Label);
        for (int i = firstOfNumber[slotOf(links[k].from)]; i != 0; i = nextOfNumber[i]) {
            for (int j = firstOfNumber[slotOf(links[k].to)]; j != 0; j = nextOfNumber[j]) {
                if (i != j)
                    entries.push_back({int16_t(i), int16_t(j), w});
            }
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.row, a.col) < std::tie(b.row, b.col);
    });

    m.column.reserve(entries.size());
    m.weight.reserve(entries.size());
    for (const Entry& e : entries) {
        // A line of length 1e9 is indistinguishable from no line; it is not listed.
        if (e.weight == kNoConnection)
            continue;
        m.rowStart[e.row + 1]++;
        m.column.push_back(e.col);
        m.weight.push_back(e.weight);
        if (e.weight < 0)
            m.hasNegative = true;
    }
    for (int i = 1; i <= n; ++i)
        m.rowStart[i + 1] += m.rowStart[i];
    m.rowStart[0] = 0;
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
