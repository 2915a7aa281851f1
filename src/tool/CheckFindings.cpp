/*
 * Words the details of a graph check that found something, by scanning the node and line copies in
 * the state again. Each scan counts every case but names only the first few, so the message stays
 * short on a large drawing while its total stays exact. The arrays are read from index 1, and the
 * small helpers share out the quoting, the plurals and the shortening.
 */
#include "tool/CheckFindings.h"

#include "model/ByteText.h"
#include "model/NumberText.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace
{

// How many findings, and how many nodes of one repeated label, the line names.
constexpr int kNamed = 10;
constexpr int kNumbersNamed = 5;

QString QuotedLabel(const QString& trimmed)
{
    return QLatin1Char('"') + ShownText(trimmed.toUtf8()) + QLatin1Char('"');
}

QString NodeName(const NodeRecord& node)
{
    const QString label = TrimSpaces(node.Label);
    if (label.isEmpty())
        return QStringLiteral("node %1").arg(node.Num);
    return QuotedLabel(label);
}

QString Counted(qsizetype count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The count is the full total and named holds the texts that were kept: 12 found with 10 kept
// gives "the first 10: ...", while 3 found gives just the three.
QString Listed(qsizetype count, const QStringList& named)
{
    if (count <= named.size())
        return named.join(QStringLiteral(", "));
    return QStringLiteral("the first %1: %2")
        .arg(named.size())
        .arg(named.join(QStringLiteral(", ")));
}

QString IsolatedNodes(const AnalysisState& state)
{
    // One flag for each 16-bit value. The casts to uint16_t turn a negative number into an index
    // that still fits, -1 into 65535, so no lookup can leave the vector.
    std::vector<bool> touched(65536, false);
    for (int i = 1; i <= state.gLLiveCount; ++i) {
        touched[uint16_t(state.gLLiveArray[size_t(i)].Fnode)] = true;
        touched[uint16_t(state.gLLiveArray[size_t(i)].Snode)] = true;
    }
    qsizetype count = 0;
    QStringList named;
    for (int i = 1; i <= state.gNLiveCount; ++i) {
        const NodeRecord& node = state.gNLiveArray[size_t(i)];
        if (touched[uint16_t(node.Num)])
            continue;
        // The count goes up before the comparison, so nodes past the tenth are still counted.
        if (++count <= kNamed)
            named << NodeName(node);
    }
    return QStringLiteral("%1 (touched by no line): %2")
        .arg(Counted(count, "isolated node", "isolated nodes"), Listed(count, named));
}

QString RepeatedLabels(const AnalysisState& state)
{
    // Labels in the order their first node comes, each with the numbers of its nodes.
    QHash<QString, qsizetype> indexOf;
    // The hash alone has no useful order, so it stores only each label's position in this vector.
    std::vector<std::pair<QString, std::vector<int16_t>>> labels;
    for (int i = 1; i <= state.gNLiveCount; ++i) {
        const NodeRecord& node = state.gNLiveArray[size_t(i)];
        const QString label = TrimSpaces(node.Label);
        auto it = indexOf.constFind(label);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(label, qsizetype(labels.size()));
            labels.push_back({label, {}});
        }
        labels[size_t(*it)].second.push_back(node.Num);
    }
    qsizetype count = 0;
    QStringList named;
    for (const auto& [label, numbers] : labels) {
        // The order of the two tests matters: a label with a single node must not raise the count,
        // and one past the tenth must raise it without being named.
        if (numbers.size() < 2 || ++count > kNamed)
            continue;
        QStringList shown;
        for (size_t k = 0; k < numbers.size() && k < size_t(kNumbersNamed); ++k)
            shown << QString::number(numbers[k]);
        // A label on seven nodes shows five numbers and then the dots.
        if (numbers.size() > size_t(kNumbersNamed))
            shown << QStringLiteral("...");
        // Labels that are blank after trimming all share the empty key, so several unlabelled
        // nodes count as one repeated label.
        const QString name = label.isEmpty() ? QStringLiteral("no label") : QuotedLabel(label);
        named << QStringLiteral("%1 (%2 nodes: %3)")
                     .arg(name)
                     .arg(numbers.size())
                     .arg(shown.join(QStringLiteral(", ")));
    }
    return QStringLiteral("%1: %2").arg(Counted(count, "label is carried by more than one node",
                                                "labels are carried by more than one node"),
                                        Listed(count, named));
}

} // namespace

QString CheckFindingDetail(CheckFinding finding, const AnalysisState& state)
{
    switch (finding) {
    case CheckFinding::IsolatedNode:
        return IsolatedNodes(state);
    case CheckFinding::RepeatedLabel:
        return RepeatedLabels(state);
    case CheckFinding::None:
        break;
    }
    return {};
}
