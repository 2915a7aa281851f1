// Where imported nodes are put: y turned upwards, the fit and when rounding calls for it, the
// layout of nodes without positions, and the notes that say what was placed how.
#include "exchange/ImportSteps.h"

#include "exchange/GraphLayout.h"
#include "model/ByteText.h"

#include <algorithm>
#include <cmath>

namespace importsteps
{

namespace
{

// The extent of the positions the file gave; empty (lowest above highest) when it gave none.
struct Extent {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

    explicit Extent(const std::vector<ImportedNode>& nodes)
    {
        for (const ImportedNode& n : nodes) {
            if (!n.positioned)
                continue;
            x0 = std::min(x0, n.x);
            x1 = std::max(x1, n.x);
            y0 = std::min(y0, n.y);
            y1 = std::max(y1, n.y);
        }
    }
};

} // namespace

// Turns y upwards, mirrored within the positions' extent: they stay where they were, and whole
// numbers stay whole. An extent too large for a double is negated instead; such positions are
// fitted or refused, and neither cares where they lie.
void FlipY(std::vector<ImportedNode>& nodes)
{
    const Extent e(nodes);
    const bool mirror = std::isfinite(e.y1 - e.y0);
    for (ImportedNode& n : nodes)
        if (n.positioned)
            n.y = mirror ? e.y0 + (e.y1 - n.y) : -n.y;
}

// Whether rounding to whole numbers would spoil the positions: move a node by more than 1% of
// the larger side of their extent (a layout computed in -1..1), or put two nodes at one point
// that were apart. Positions that are whole, or all at one point, have nothing to lose.
bool RoundingSpoils(const std::vector<ImportedNode>& nodes)
{
    if (std::all_of(nodes.begin(), nodes.end(), [](const ImportedNode& n) {
            return std::floor(n.x) == n.x && std::floor(n.y) == n.y;
        }))
        return false;
    const Extent e(nodes);
    const double side = std::max(e.x1 - e.x0, e.y1 - e.y0);
    if (!(side > 0))
        return false;
    const double limit = side / 100;
    std::unordered_map<uint64_t, size_t> first; // the first node at each whole point
    first.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ImportedNode& n = nodes[i];
        const double rx = RoundHalfEven(n.x), ry = RoundHalfEven(n.y);
        if (std::hypot(n.x - rx, n.y - ry) > limit)
            return true;
        if (!(std::abs(rx) < 2147483648.0 && std::abs(ry) < 2147483648.0))
            continue; // far outside the drawing's range, which refuses it
        const uint64_t key = (uint64_t(int64_t(rx)) << 32) ^ uint32_t(int32_t(ry));
        const auto [it, added] = first.try_emplace(key, i);
        if (!added && (nodes[it->second].x != n.x || nodes[it->second].y != n.y))
            return true;
    }
    return false;
}

static QString WindowText(const FitWindow& w)
{
    return QStringLiteral("%1,%2,%3,%4").arg(w.xmin).arg(w.ymin).arg(w.xmax).arg(w.ymax);
}

QString FittedNote(const std::vector<ImportedNode>& nodes, const FitWindow& window)
{
    const Extent e(nodes);
    return QStringLiteral("the positions are not whole numbers, and rounding them would move or "
                          "merge nodes: positions between %1 and %2 were fitted into %3 (--fit "
                          "names another window)")
        .arg(QString::number(std::min(e.x0, e.y0), 'g', 6),
             QString::number(std::max(e.x1, e.y1), 'g', 6), WindowText(window));
}

static QString LayoutNote(size_t count, size_t positioned, const ImportPlacement& placement,
                          const GraphLayoutResult& result, const FitWindow& window)
{
    QString note;
    if (positioned == 0)
        note = QStringLiteral("the file gives no positions");
    else if (!placement.layout.isEmpty())
        note = QStringLiteral("--layout %1 replaced the file's positions").arg(placement.layout);
    else
        note = QStringLiteral("only %1 of %2 nodes had positions").arg(positioned).arg(count);
    const QString where = WindowText(window);
    if (count == 1)
        return note + QStringLiteral(": the position was computed (%1) in %2")
                          .arg(result.algorithm, where);
    if (positioned > 0 && placement.layout.isEmpty() && result.fixedKept)
        return note + QStringLiteral(": the other %1 were laid out by %2 in %3")
                          .arg(count - positioned)
                          .arg(result.algorithm, where);
    return note +
           QStringLiteral(": every node was laid out by %1 in %2").arg(result.algorithm, where);
}

// Positions for every node of the tables built, from the layout of their lines.
Result LayOutNodes(ImportedDrawing& drawing, const ImportPlacement& placement, size_t positioned,
                   ImportNotes& notes)
{
    const FitWindow window = placement.fit.value_or(kImportWindow);
    GraphLayoutInput input;
    input.nodeCount = int(drawing.nodes.size());
    input.edges.reserve(drawing.lines.size());
    for (size_t i = 1; i < drawing.lineRecords.size(); ++i)
        input.edges.emplace_back(drawing.lineRecords[i].Fnode - 1,
                                 drawing.lineRecords[i].Snode - 1);
    // Positions the file gave are the layout's to keep, unless a layout was asked for instead.
    if (positioned > 0 && placement.layout.isEmpty())
        for (const ImportedNode& n : drawing.nodes)
            input.fixed.push_back(n.positioned ? std::optional(LayoutPoint{n.x, n.y})
                                               : std::nullopt);
    // The blank template's window grows with the graph; a window the user named stays.
    const GraphLayoutResult result =
        LayOutGraph(input,
                    {double(window.xmin), double(window.ymin), double(window.xmax),
                     double(window.ymax), !placement.fit},
                    placement.layout);
    if (result.status.kind == ResultKind::MissingModule)
        return result.status; // its message names the module and the package to install
    if (!result.status) {
        QString reason = result.status.message;
        reason[0] = reason[0].toLower();
        if (reason.endsWith(u'.'))
            reason.chop(1);
        Result refused = ImportRefusal(drawing.nodesFile, 0, reason);
        refused.kind = result.status.kind;
        return refused;
    }
    for (size_t i = 0; i < result.positions.size(); ++i) {
        NodeRecord& record = drawing.nodeRecords[i + 1];
        // Inside the window, which lies inside the drawing's range.
        record.X = Grid16(result.positions[i].x).value_or(int16_t(0));
        record.Y = Grid16(result.positions[i].y).value_or(int16_t(0));
    }
    const FitWindow used{int(result.window.xmin), int(result.window.ymin), int(result.window.xmax),
                         int(result.window.ymax)};
    QString note = LayoutNote(drawing.nodes.size(), positioned, placement, result, used);
    if (used.xmin != window.xmin || used.ymin != window.ymin || used.xmax != window.xmax ||
        used.ymax != window.ymax)
        note += QStringLiteral(" (%1 grown to keep the nodes %2 units apart)")
                    .arg(WindowText(window))
                    .arg(kLayoutSpacing);
    notes.add(drawing.nodesFile, 0, note);
    return {};
}

// The note for nodes that a layout or a fit placed on a point another node holds too (the window
// too small to keep them apart); empty when every node has its own.
QString SharedPointsNote(const std::vector<NodeRecord>& records)
{
    std::unordered_map<uint32_t, int> holders;
    holders.reserve(records.size());
    for (size_t i = 1; i < records.size(); ++i)
        ++holders[(uint32_t(uint16_t(records[i].X)) << 16) | uint16_t(records[i].Y)];
    size_t nodes = 0, points = 0;
    for (const auto& [point, count] : holders)
        if (count > 1) {
            nodes += size_t(count);
            ++points;
        }
    if (nodes == 0)
        return {};
    return QStringLiteral("%1 of %2 nodes stand on a point that another node holds too (%3 "
                          "%4 more than one)")
        .arg(nodes)
        .arg(records.size() - 1)
        .arg(points)
        .arg(QLatin1String(points == 1 ? "point holds" : "points hold"));
}

// The note for lines whose length the check and the search take as no line at all (1e9 and
// more stands for "no connection" there); empty when there is none.
// Whether the label's leading number may be 1e9 or more, as a float: it has more than 8 digits
// before its point, or an exponent. Every other label is told apart without reading its number.
static bool MayBeUnreachable(const QString& label)
{
    const QChar* c = label.constData();
    const QChar* const end = c + label.size();
    while (c != end && *c == u' ')
        ++c;
    if (c != end && (*c == u'+' || *c == u'-'))
        ++c;
    const QChar* const digits = c;
    while (c != end && c->unicode() >= u'0' && c->unicode() <= u'9')
        ++c;
    if (c - digits > 8)
        return true;
    if (c != end && *c == u'.')
        for (++c; c != end && c->unicode() >= u'0' && c->unicode() <= u'9';)
            ++c;
    return c != end && (*c == u'e' || *c == u'E');
}

QString UnreachableLengthsNote(const std::vector<LineRecord>& records)
{
    constexpr float kNoLine = 1e9f;
    size_t count = 0;
    const LineRecord* first = nullptr;
    for (size_t i = 1; i < records.size(); ++i)
        if (MayBeUnreachable(records[i].Label) &&
            LineWeightFromLabel(records[i].Label) >= kNoLine) {
            ++count;
            if (!first)
                first = &records[i];
        }
    if (count == 0)
        return {};
    return QStringLiteral("%1 of length 1e9 or more (the first: \"%2\"), which the check and "
                          "the search take as no line")
        .arg(count == 1 ? QStringLiteral("1 line is") : QStringLiteral("%1 lines are").arg(count),
             ShownText(first->Label.toUtf8()));
}

} // namespace importsteps
