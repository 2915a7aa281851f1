#include "exchange/ImportedDrawing.h"

#include "exchange/GraphLayout.h"
#include "model/ByteText.h"
#include "model/FileMessages.h"
#include "model/NumberText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{

// The position's value on the 16-bit grid, rounded halves to even, when it has one. Most
// positions are whole already, and a conversion tells so without the rounding call.
std::optional<int16_t> Grid16(double v)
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

// Maps positions into the window: uniform scale, centred where one axis has room left. Any
// finite positions fit, up to the limits of a double: a span between them may be too large for
// a double (-1.7e308 to 1.7e308) and a scale too large or small, so each position is placed as
// its fraction of its axis's span times the extent that span gets in the window, two numbers
// that never leave 0..1 and 0..the window.
class Fitting
{
public:
    Fitting(const std::vector<ImportedNode>& nodes, const FitWindow& w) : window(w)
    {
        for (const ImportedNode& n : nodes) {
            x.take(n.x);
            y.take(n.y);
        }
        const double width = double(w.xmax) - w.xmin, height = double(w.ymax) - w.ymin;
        x.extent = x.span > 0 ? width : 0;
        y.extent = y.span > 0 ? height : 0;
        if (x.span > 0 && y.span > 0) {
            // The same scale on both axes: the one that leaves the other axis room to spare.
            // The ratio of the spans, as halves when a span itself is too large.
            const double ratio = std::ldexp(x.span / y.span, x.halved - y.halved); // may be inf, 0
            if (ratio * height > width)
                y.extent = width / ratio;
            else
                x.extent = height * ratio;
        }
    }
    double fitX(double v) const { return place(x, v, window.xmin, window.xmax); }
    double fitY(double v) const { return place(y, v, window.ymin, window.ymax); }

private:
    struct Axis {
        double lowest = INFINITY, highest = -INFINITY;
        double span = 0;   // highest - lowest, or half of it when that is too large
        int halved = 0;    // 1 when span and the offsets from lowest are halves
        double extent = 0; // the window's units the span takes

        void take(double v)
        {
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            span = highest - lowest;
            halved = std::isinf(span);
            if (halved)
                span = highest / 2 - lowest / 2;
        }
        double fraction(double v) const
        {
            if (span <= 0)
                return 0;
            const double offset = halved ? v / 2 - lowest / 2 : v - lowest;
            return std::clamp(offset / span, 0.0, 1.0);
        }
    };

    static double place(const Axis& a, double v, int lo, int hi)
    {
        const double room = double(hi) - lo - a.extent;
        return std::clamp(lo + room / 2 + a.fraction(v) * a.extent, double(lo), double(hi));
    }

    FitWindow window;
    Axis x, y;
};

// The first text of the drawing that its file cannot hold: a carriage return (its lines end
// in CR LF, and the labels may hold LF alone), or half of a surrogate pair, which no encoding
// holds (GB18030 holds every other character). Empty when every text fits.
// Nearly every text holds neither, and one plain pass says so.
inline bool MayBeUnfit(const QString& text)
{
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    bool suspect = false;
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        suspect |= chars[i] == u'\r' || (chars[i] & 0xF800) == 0xD800;
    return suspect;
}

QString UnfitText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r')
            return QStringLiteral("a carriage return");
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(c))
            return QStringLiteral("half of a surrogate pair (U+%1)")
                .arg(QString::number(c, 16).toUpper());
    }
    return {};
}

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
    return drawing.numbered ? QString::number(node.number) : ShownText(node.id);
}

QString EndOf(const ImportedDrawing& drawing, QByteArrayView id, int32_t number)
{
    return drawing.numbered ? QString::number(number) : ShownText(id);
}

// The refusal for the first text of an entry that a drawing cannot hold; ok when all fit. The
// owner is named only then.
template <typename Owner>
Result CheckTexts(const QString& file, qsizetype line, const Owner& owner,
                  std::initializer_list<std::pair<const char*, const QString*>> texts)
{
    for (const auto& [name, text] : texts)
        if (const QString unfit = MayBeUnfit(*text) ? UnfitText(*text) : QString();
            !unfit.isEmpty())
            return ImportRefusal(
                file, line,
                QStringLiteral("the %1 of %2 holds %3, which a drawing cannot hold")
                    .arg(QLatin1String(name), owner(), unfit));
    return {};
}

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

QString WindowText(const FitWindow& w)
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

QString LayoutNote(size_t count, size_t positioned, const ImportPlacement& placement,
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
                          "points hold more than one)")
        .arg(nodes)
        .arg(records.size() - 1)
        .arg(points);
}

// The note for lines whose length the check and the search take as no line at all (1e9 and
// more stands for "no connection" there); empty when there is none.
QString UnreachableLengthsNote(const std::vector<LineRecord>& records)
{
    constexpr float kNoLine = 1e9f;
    size_t count = 0;
    const LineRecord* first = nullptr;
    for (size_t i = 1; i < records.size(); ++i)
        if (LineWeightFromLabel(records[i].Label) >= kNoLine) {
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

} // namespace

Result ImportRefusal(const QString& file, qsizetype line, const QString& reason)
{
    if (line <= 0)
        return Result::BadInput(
            QStringLiteral("Cannot import %1: %2.").arg(QuotedPath(file), reason));
    return Result::BadInput(QStringLiteral("Cannot import %1: line %2: %3.")
                                .arg(QuotedPath(file))
                                .arg(line)
                                .arg(reason));
}

Result BuildDrawing(ImportedDrawing&& drawing, const std::optional<FitWindow>& fit,
                    GraphModel& model)
{
    ImportNotes unsaid;
    return BuildDrawing(std::move(drawing), ImportPlacement{fit, false, {}}, model, unsaid);
}

Result BuildDrawing(ImportedDrawing&& drawing, const ImportPlacement& placement, GraphModel& model,
                    ImportNotes& notes)
{
    Q_ASSERT(drawing.nodeRecords.size() == drawing.nodes.size() + 1);
    Q_ASSERT(drawing.lineRecords.size() == drawing.lines.size() + 1);
    if (drawing.nodes.size() > size_t(kMaxEntries))
        return ImportRefusal(drawing.nodesFile, drawing.nodes[size_t(kMaxEntries)].line,
                             QStringLiteral("a drawing holds at most 32767 nodes"));
    if (drawing.lines.size() > size_t(kMaxEntries))
        return ImportRefusal(drawing.linesFile, drawing.lines[size_t(kMaxEntries)].line,
                             QStringLiteral("a drawing holds at most 32767 lines"));

    if (!placement.layout.isEmpty() &&
        !LayoutNames().contains(placement.layout, Qt::CaseInsensitive))
        return ImportRefusal(drawing.nodesFile, 0,
                             QStringLiteral("there is no layout named \"%1\" (there are %2)")
                                 .arg(placement.layout, LayoutNames().join(QStringLiteral(", "))));
    for (const ImportedNode& n : drawing.nodes)
        if (n.positioned && (!std::isfinite(n.x) || !std::isfinite(n.y)))
            return ImportRefusal(
                drawing.nodesFile, n.line,
                QStringLiteral("the position of node \"%1\" is not a finite number")
                    .arg(IdOf(drawing, n)));

    const size_t positioned =
        size_t(std::count_if(drawing.nodes.begin(), drawing.nodes.end(),
                             [](const ImportedNode& n) { return n.positioned; }));
    const bool layOut = !drawing.nodes.empty() &&
                        (!placement.layout.isEmpty() || positioned < drawing.nodes.size());
    std::optional<Fitting> fitting;
    std::vector<double> fileY; // the file's y of each node, for a refusal, when it is flipped
    if (!layOut) {
        if (placement.flipY) {
            fileY.reserve(drawing.nodes.size());
            for (const ImportedNode& n : drawing.nodes)
                fileY.push_back(n.y);
            FlipY(drawing.nodes);
        }
        std::optional<FitWindow> fit = placement.fit;
        if (!fit && RoundingSpoils(drawing.nodes)) {
            fit = kImportWindow;
            notes.add(drawing.nodesFile, 0, FittedNote(drawing.nodes, *fit));
        }
        if (fit && !drawing.nodes.empty())
            fitting.emplace(drawing.nodes, *fit);
    }

    NodeIndex index(drawing);
    for (size_t i = 0; i < drawing.nodes.size(); ++i) {
        const ImportedNode& n = drawing.nodes[i];
        const auto pos = int16_t(i + 1);
        const NodeRecord& texts = drawing.nodeRecords[size_t(pos)];
        if (Result r =
                CheckTexts(drawing.nodesFile, n.line,
                           [&] { return QStringLiteral("node \"%1\"").arg(IdOf(drawing, n)); },
                           {{"label", &texts.Label},
                            {"extra1", &texts.Extra1},
                            {"extra2", &texts.Extra2},
                            {"extra3", &texts.Extra3},
                            {"extra4", &texts.Extra4}});
            !r)
            return r;
        if (const int16_t earlier = index.insert(n, pos); earlier != 0) {
            // A format without lines (node-link JSON) names the earlier node by its place.
            const qsizetype line = drawing.nodes[size_t(earlier - 1)].line;
            return ImportRefusal(
                drawing.nodesFile, n.line,
                QStringLiteral("node id \"%1\" is already the id of %2")
                    .arg(IdOf(drawing, n),
                         line > 0 ? QStringLiteral("the node at line %1").arg(line)
                                  : QStringLiteral("node %1 of the file").arg(earlier)));
        }
        NodeRecord& record = drawing.nodeRecords[size_t(pos)];
        record.Num = pos;
        record.Deleted = kFalse16;
        if (layOut)
            continue; // placed once the lines are known
        const double x = fitting ? fitting->fitX(n.x) : n.x;
        const double y = fitting ? fitting->fitY(n.y) : n.y;
        const std::optional<int16_t> gridX = Grid16(x), gridY = Grid16(y);
        if (!gridX || !gridY) {
            // Turned upwards, a position may leave the range where the file's was inside it.
            const QString turned = fileY.empty() ? QString()
                                                 : QStringLiteral(", turned upwards to (%1, %2),")
                                                       .arg(n.x, 0, 'g', 10)
                                                       .arg(n.y, 0, 'g', 10);
            return ImportRefusal(drawing.nodesFile, n.line,
                                 QStringLiteral("the position (%1, %2) of node \"%3\"%4 does not "
                                                "fit the drawing's range of -32768 to 32767 (--fit "
                                                "scales positions into a window)")
                                     .arg(n.x, 0, 'g', 10)
                                     .arg(fileY.empty() ? n.y : fileY[i], 0, 'g', 10)
                                     .arg(IdOf(drawing, n), turned));
        }
        record.X = *gridX;
        record.Y = *gridY;
    }
    for (size_t i = 0; i < drawing.lines.size(); ++i) {
        const ImportedLine& l = drawing.lines[i];
        const int16_t from = index.find(l.from, l.fromNumber);
        const int16_t to = index.find(l.to, l.toNumber);
        if (from == 0 || to == 0) {
            const QString missing =
                from == 0 ? EndOf(drawing, l.from, l.fromNumber) : EndOf(drawing, l.to, l.toNumber);
            return ImportRefusal(
                drawing.linesFile, l.line,
                QStringLiteral("the line names node \"%1\", which is not there").arg(missing));
        }
        LineRecord& record = drawing.lineRecords[i + 1];
        if (Result r =
                CheckTexts(drawing.linesFile, l.line,
                           [&] {
                               return QStringLiteral("the line from node \"%1\" to node \"%2\"")
                                   .arg(EndOf(drawing, l.from, l.fromNumber),
                                        EndOf(drawing, l.to, l.toNumber));
                           },
                           {{"label", &record.Label}});
            !r)
            return r;
        record.Fnode = from;
        record.Snode = to;
        if (record.Num == 0 && !l.numberGiven)
            record.Num = int16_t(i + 1);
        record.Deleted = kFalse16;
    }
    if (const QString unreachable = UnreachableLengthsNote(drawing.lineRecords);
        !unreachable.isEmpty())
        notes.add(drawing.linesFile, 0, unreachable);
    if (layOut)
        if (Result r = LayOutNodes(drawing, placement, positioned, notes); !r)
            return r;
    if (const QString shared = layOut || fitting || placement.fitted
                                   ? SharedPointsNote(drawing.nodeRecords)
                                   : QString();
        !shared.isEmpty())
        notes.add(drawing.nodesFile, 0, shared);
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
