#include "exchange/ImportedDrawing.h"

#include "exchange/ExchangeFields.h"
#include "exchange/GraphLayout.h"
#include "exchange/ImportSteps.h"
#include "model/ByteText.h"
#include "model/FileMessages.h"
#include "model/NumberText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{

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

// Node ids to positions by open addressing: each cell holds the id's view, its position and
// bits of its hash, so that a lookup touches one cell and compares bytes only where the hash
// agrees. The hash is Qt's, seeded as its own hashes are, so that ids chosen to collide cannot
// be foreseen.
class TextIndex
{
public:
    void reserve(qsizetype count)
    {
        size_t room = 16;
        while (room < size_t(count) * 2)
            room *= 2;
        cells.assign(room, Slot{});
        mask = room - 1;
        seed = size_t(QHashSeed::globalSeed());
    }

    int16_t find(QByteArrayView id) const
    {
        const size_t h = qHash(id, seed);
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = cells[i];
            if (s.pos == 0)
                return 0;
            if (s.bits == uint16_t(h >> 48) && SameBytes(QByteArrayView(s.data, s.size), id))
                return s.pos;
        }
    }

    // Records the id at pos; the position of an earlier node with the same id, else 0.
    int16_t insert(QByteArrayView id, int16_t pos)
    {
        const size_t h = qHash(id, seed);
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = cells[i];
            if (s.pos == 0) {
                s = Slot{id.data(), qsizetype(id.size()), pos, uint16_t(h >> 48)};
                return 0;
            }
            if (s.bits == uint16_t(h >> 48) && SameBytes(QByteArrayView(s.data, s.size), id))
                return s.pos;
        }
    }

private:
    struct Slot {
        const char* data = nullptr;
        qsizetype size = 0;
        int16_t pos = 0; // 0: empty, as positions start at 1
        uint16_t bits = 0;
    };
    std::vector<Slot> cells;
    size_t mask = 0;
    size_t seed = 0;
};

// Where each node id stands in the tables being built; 0 for an id not there (yet).
class NodeIndex
{
public:
    explicit NodeIndex(const ImportedDrawing& drawing) : numbered(drawing.numbered)
    {
        const qsizetype count = qsizetype(drawing.nodes.size());
        if (!numbered) {
            if (!(sequential = Sequential(drawing.nodes)))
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
        if (sequential) {
            const std::optional<int64_t> n = NumberAfterPrefix(id);
            return n && *n >= firstNumber && *n - firstNumber < nodeCount
                       ? int16_t(*n - firstNumber + 1)
                       : int16_t(0);
        }
        if (!numbered)
            return texts.find(id);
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
        if (sequential)
            return 0; // every id differs from the others
        if (!numbered)
            return texts.insert(node.id, pos);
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
    // Whether the ids are one prefix (perhaps none) and the numbers from the first's on, written
    // plainly ("n0", "n1", ... or "1", "2", ...), as graph libraries and this program write
    // them: an id is then found by its number alone. A number is written plainly when it has no
    // sign, no leading zero and at most 9 digits.
    bool Sequential(const std::vector<ImportedNode>& nodes)
    {
        if (nodes.empty())
            return false;
        const QByteArrayView first = nodes.front().id;
        qsizetype digits = first.size();
        while (digits > 0 && first[digits - 1] >= '0' && first[digits - 1] <= '9')
            --digits;
        prefix = first.first(digits);
        const std::optional<int64_t> start = NumberAfterPrefix(first);
        if (!start)
            return false;
        firstNumber = *start;
        nodeCount = int64_t(nodes.size());
        for (size_t i = 1; i < nodes.size(); ++i)
            if (NumberAfterPrefix(nodes[i].id) != firstNumber + int64_t(i))
                return false;
        return true;
    }

    std::optional<int64_t> NumberAfterPrefix(QByteArrayView id) const
    {
        if (!id.startsWith(prefix))
            return std::nullopt;
        const QByteArrayView digits = id.sliced(prefix.size());
        if (digits.isEmpty() || digits.size() > 9 || (digits[0] == '0' && digits.size() > 1))
            return std::nullopt;
        int64_t n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    }

    bool numbered;
    bool sequential = false;
    QByteArrayView prefix;
    int64_t firstNumber = 0, nodeCount = 0;
    TextIndex texts;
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

// The refusal for the first text of an entry that a drawing cannot hold, in the order of the
// exchange table's texts; ok when all fit. The owner is named only then.
template <const auto& Fields, typename Record, typename Owner>
Result CheckTexts(const QString& file, qsizetype line, const Owner& owner, const Record& record)
{
    Result result;
    ForEachIndex<std::size(Fields)>([&](auto k) {
        constexpr const auto& f = Fields[k];
        if constexpr (f.isText()) {
            const QString& text = record.*f.text;
            if (!result || !MayBeUnfit(text))
                return;
            if (const QString unfit = UnfitText(text); !unfit.isEmpty())
                result = ImportRefusal(
                    file, line,
                    QStringLiteral("the %1 of %2 holds %3, which a drawing cannot hold")
                        .arg(QLatin1String(f.name), owner(), unfit));
        }
    });
    return result;
}

} // namespace

using namespace importsteps;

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
                drawing.textsFit
                    ? Result()
                    : CheckTexts<kNodeTable>(
                          drawing.nodesFile, n.line,
                          [&] { return QStringLiteral("node \"%1\"").arg(IdOf(drawing, n)); },
                          texts);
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
                drawing.textsFit
                    ? Result()
                    : CheckTexts<kLineTable>(
                          drawing.linesFile, l.line,
                          [&] {
                              return QStringLiteral("the line from node \"%1\" to node \"%2\"")
                                  .arg(EndOf(drawing, l.from, l.fromNumber),
                                       EndOf(drawing, l.to, l.toNumber));
                          },
                          record);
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
