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
ImportResult CheckTexts(const QString& file, qsizetype line, const Owner& owner,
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

    for (const ImportedNode& n : drawing.nodes)
        if (!std::isfinite(n.x) || !std::isfinite(n.y))
            return ImportRefusal(
                drawing.nodesFile, n.line,
                QStringLiteral("the position of node \"%1\" is not a finite number")
                    .arg(IdOf(drawing, n)));

    NodeIndex index(drawing);
    std::optional<Fitting> fitting;
    if (fit && !drawing.nodes.empty())
        fitting.emplace(drawing.nodes, *fit);
    for (size_t i = 0; i < drawing.nodes.size(); ++i) {
        const ImportedNode& n = drawing.nodes[i];
        const auto pos = int16_t(i + 1);
        const NodeRecord& texts = drawing.nodeRecords[size_t(pos)];
        if (ImportResult r =
                CheckTexts(drawing.nodesFile, n.line,
                           [&] { return QStringLiteral("node \"%1\"").arg(IdOf(drawing, n)); },
                           {{"label", &texts.Label},
                            {"extra1", &texts.Extra1},
                            {"extra2", &texts.Extra2},
                            {"extra3", &texts.Extra3},
                            {"extra4", &texts.Extra4}});
            !r)
            return r;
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
                QStringLiteral("node \"%1\" has no position").arg(IdOf(drawing, n)));
        const double x = fitting ? fitting->fitX(n.x) : n.x;
        const double y = fitting ? fitting->fitY(n.y) : n.y;
        const std::optional<int16_t> gridX = Grid16(x), gridY = Grid16(y);
        if (!gridX || !gridY)
            return ImportRefusal(drawing.nodesFile, n.line,
                                 QStringLiteral("the position (%1, %2) of node \"%3\" does not fit "
                                                "the drawing's range of -32768 to 32767 (--fit "
                                                "scales positions into a window)")
                                     .arg(n.x, 0, 'g', 10)
                                     .arg(n.y, 0, 'g', 10)
                                     .arg(IdOf(drawing, n)));
        NodeRecord& record = drawing.nodeRecords[size_t(pos)];
        record.Num = pos;
        record.X = *gridX;
        record.Y = *gridY;
        record.Deleted = kFalse16;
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
        if (ImportResult r =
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
