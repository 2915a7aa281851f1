#include "exchange/ImportedDrawing.h"

#include "exchange/ByteText.h"
#include "model/AtomicSave.h"
#include "model/NumberText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{

bool Fits16(double v)
{
    return std::isfinite(v) && RoundHalfEven(v) >= -32768 && RoundHalfEven(v) <= 32767;
}

// Maps positions into the window: uniform scale, centred where one axis has room left.
struct Fitting {
    double scale = 1, offsetX = 0, offsetY = 0, minX = 0, minY = 0;

    Fitting(const std::vector<ImportedNode>& nodes, const FitWindow& w)
    {
        double maxX = -INFINITY, maxY = -INFINITY;
        minX = minY = INFINITY;
        for (const ImportedNode& n : nodes) {
            minX = std::min(minX, n.x);
            maxX = std::max(maxX, n.x);
            minY = std::min(minY, n.y);
            maxY = std::max(maxY, n.y);
        }
        const double width = w.xmax - w.xmin, height = w.ymax - w.ymin;
        const double spanX = maxX - minX, spanY = maxY - minY;
        if (spanX > 0 && spanY > 0)
            scale = std::min(width / spanX, height / spanY);
        else if (spanX > 0)
            scale = width / spanX;
        else if (spanY > 0)
            scale = height / spanY;
        else
            scale = 0; // one point, or all nodes on it: the window's centre
        offsetX = w.xmin + (width - spanX * scale) / 2;
        offsetY = w.ymin + (height - spanY * scale) / 2;
    }
    double x(double v) const { return offsetX + (v - minX) * scale; }
    double y(double v) const { return offsetY + (v - minY) * scale; }
};

// Where each node id stands in the tables being built; 0 for an id not there (yet).
class NodeIndex
{
public:
    explicit NodeIndex(const ImportedDrawing& drawing) : numbered(drawing.numbered)
    {
        const qsizetype count = qsizetype(drawing.nodes.size());
        if (!numbered) {
            texts.reserve(count);
            return;
        }
        if (count == 0)
            return;
        const auto [lo, hi] = std::minmax_element(
            drawing.nodes.begin(), drawing.nodes.end(),
            [](const ImportedNode& a, const ImportedNode& b) { return a.number < b.number; });
        // Numbers close together (as this program writes them) index a plain table.
        const int64_t span = int64_t(hi->number) - lo->number + 1;
        if (span <= 4 * int64_t(count) + 65536) {
            lowest = lo->number;
            table.assign(size_t(span), 0);
        } else {
            sparse.reserve(size_t(count));
        }
    }

    int16_t find(QByteArrayView id, int32_t number) const
    {
        if (!numbered)
            return texts.value(id, 0);
        if (!table.empty()) {
            const int64_t at = int64_t(number) - lowest;
            return at >= 0 && at < int64_t(table.size()) ? table[size_t(at)] : int16_t(0);
        }
        const auto it = sparse.find(number);
        return it == sparse.end() ? int16_t(0) : it->second;
    }

    // Records the node at pos; the position of an earlier node with the same id, else 0.
    int16_t insert(const ImportedNode& node, int16_t pos)
    {
        if (!numbered) {
            if (const auto it = texts.constFind(node.id); it != texts.constEnd())
                return *it;
            texts.insert(node.id, pos);
            return 0;
        }
        if (!table.empty()) {
            int16_t& slot = table[size_t(int64_t(node.number) - lowest)];
            if (slot == 0)
                slot = pos;
            return slot == pos ? int16_t(0) : slot;
        }
        const auto [it, added] = sparse.try_emplace(node.number, pos);
        return added ? int16_t(0) : it->second;
    }

private:
    bool numbered;
    QHash<QByteArrayView, int16_t> texts;
    int64_t lowest = 0;
    std::vector<int16_t> table;
    std::unordered_map<int32_t, int16_t> sparse;
};

QString IdOf(const ImportedDrawing& drawing, const ImportedNode& node)
{
    return drawing.numbered ? QString::number(node.number) : QString::fromUtf8(node.id);
}

// The id quoted short and escaped, as a message shows a text of the file.
QString ShownId(const ImportedDrawing& drawing, const ImportedNode& node)
{
    return drawing.numbered ? QString::number(node.number) : ShownText(node.id);
}

} // namespace

ImportResult ImportRefusal(const QString& file, qsizetype line, const QString& reason)
{
    if (line <= 0)
        return {false, QStringLiteral("Cannot import %1: %2.").arg(QuotedPath(file), reason)};
    return {false, QStringLiteral("Cannot import %1: line %2: %3.")
                       .arg(QuotedPath(file))
                       .arg(line)
                       .arg(reason)};
}

QString ImportNote(const QString& file, qsizetype line, const QString& what)
{
    if (line <= 0)
        return QStringLiteral("Note: %1: %2.").arg(QuotedPath(file), what);
    return QStringLiteral("Note: %1, line %2: %3.").arg(QuotedPath(file)).arg(line).arg(what);
}

ImportResult BuildDrawing(ImportedDrawing&& drawing, const std::optional<FitWindow>& fit,
                          GraphModel& model)
{
    Q_ASSERT(drawing.nodeRecords.size() == drawing.nodes.size() + 1);
    Q_ASSERT(drawing.lineRecords.size() == drawing.lines.size() + 1);
    if (drawing.nodes.size() > size_t(kMaxEntries))
        return ImportRefusal(drawing.nodesFile, drawing.nodes[size_t(kMaxEntries)].line,
                             QStringLiteral("a drawing holds at most 32767 nodes"));
    if (drawing.lines.size() > size_t(kMaxEntries))
        return ImportRefusal(drawing.linesFile, drawing.lines[size_t(kMaxEntries)].line,
                             QStringLiteral("a drawing holds at most 32767 lines"));

    NodeIndex index(drawing);
    std::optional<Fitting> fitting;
    if (fit && !drawing.nodes.empty())
        fitting.emplace(drawing.nodes, *fit);
    for (size_t i = 0; i < drawing.nodes.size(); ++i) {
        const ImportedNode& n = drawing.nodes[i];
        const auto pos = int16_t(i + 1);
        if (const int16_t earlier = index.insert(n, pos); earlier != 0)
            return ImportRefusal(
                drawing.nodesFile, n.line,
                QStringLiteral("node id \"%1\" is already the id of the node at line %2")
                    .arg(IdOf(drawing, n))
                    .arg(drawing.nodes[size_t(earlier - 1)].line));
        // Until graphs without positions are laid out, such a node is refused.
        if (!n.positioned)
            return ImportRefusal(
                drawing.nodesFile, n.line,
                QStringLiteral("node \"%1\" has no position").arg(ShownId(drawing, n)));
        const double x = fitting ? fitting->x(n.x) : n.x;
        const double y = fitting ? fitting->y(n.y) : n.y;
        if (!Fits16(x) || !Fits16(y))
            return ImportRefusal(drawing.nodesFile, n.line,
                                 QStringLiteral("the position (%1, %2) of node \"%3\" does not fit "
                                                "the drawing's range of -32768 to 32767 (--fit "
                                                "scales positions into a window)")
                                     .arg(n.x, 0, 'g', 10)
                                     .arg(n.y, 0, 'g', 10)
                                     .arg(IdOf(drawing, n)));
        NodeRecord& record = drawing.nodeRecords[size_t(pos)];
        record.Num = pos;
        record.X = int16_t(RoundHalfEven(x));
        record.Y = int16_t(RoundHalfEven(y));
        record.Deleted = kFalse16;
    }
    for (size_t i = 0; i < drawing.lines.size(); ++i) {
        const ImportedLine& l = drawing.lines[i];
        const int16_t from = index.find(l.from, l.fromNumber);
        const int16_t to = index.find(l.to, l.toNumber);
        if (from == 0 || to == 0) {
            const QString missing = drawing.numbered
                                        ? QString::number(from == 0 ? l.fromNumber : l.toNumber)
                                        : QString::fromUtf8(from == 0 ? l.from : l.to);
            return ImportRefusal(
                drawing.linesFile, l.line,
                QStringLiteral("the line names node \"%1\", which is not there").arg(missing));
        }
        LineRecord& record = drawing.lineRecords[i + 1];
        record.Fnode = from;
        record.Snode = to;
        if (record.Num == 0 && !l.numberGiven)
            record.Num = int16_t(i + 1);
        record.Deleted = kFalse16;
    }
    GraphModel built;
    built.gNArray = std::move(drawing.nodeRecords);
    built.gLArray = std::move(drawing.lineRecords);
    built.gNCount = built.gNMaxNum = int16_t(built.gNArray.size() - 1);
    built.gLCount = int16_t(built.gLArray.size() - 1);
    built.gLMaxNum = built.gLCount;
    for (size_t i = 1; i < built.gLArray.size(); ++i)
        built.gLMaxNum = std::max(built.gLMaxNum, built.gLArray[i].Num);
    model = std::move(built);
    return {};
}
