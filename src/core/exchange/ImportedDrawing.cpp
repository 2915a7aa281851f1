#include "exchange/ImportedDrawing.h"

#include "model/AtomicSave.h"
#include "model/NumberText.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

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
            scale = 0;  // one point, or all nodes on it: the window's centre
        offsetX = w.xmin + (width - spanX * scale) / 2;
        offsetY = w.ymin + (height - spanY * scale) / 2;
    }
    double x(double v) const { return offsetX + (v - minX) * scale; }
    double y(double v) const { return offsetY + (v - minY) * scale; }
};

}  // namespace

ImportResult ImportRefusal(const QString& file, qsizetype line, const QString& reason)
{
    if (line <= 0)
        return {false, QStringLiteral("Cannot import %1: %2.").arg(QuotedPath(file), reason)};
    return {false, QStringLiteral("Cannot import %1: line %2: %3.").arg(QuotedPath(file)).arg(line).arg(reason)};
}

QString ImportNote(const QString& file, qsizetype line, const QString& what)
{
    if (line <= 0)
        return QStringLiteral("Note: %1: %2.").arg(QuotedPath(file), what);
    return QStringLiteral("Note: %1, line %2: %3.").arg(QuotedPath(file)).arg(line).arg(what);
}

ImportResult BuildDrawing(const ImportedDrawing& drawing, const std::optional<FitWindow>& fit,
                          GraphModel& model)
{
    if (drawing.nodes.size() > size_t(kMaxEntries))
        return ImportRefusal(drawing.nodesFile, drawing.nodes[size_t(kMaxEntries)].line,
                             QStringLiteral("a drawing holds at most 32767 nodes"));
    if (drawing.lines.size() > size_t(kMaxEntries))
        return ImportRefusal(drawing.linesFile, drawing.lines[size_t(kMaxEntries)].line,
                             QStringLiteral("a drawing holds at most 32767 lines"));

    GraphModel built;
    QHash<QString, int16_t> position;
    position.reserve(qsizetype(drawing.nodes.size()));
    std::optional<Fitting> fitting;
    if (fit && !drawing.nodes.empty())
        fitting.emplace(drawing.nodes, *fit);
    built.gNArray.reserve(drawing.nodes.size() + 1);
    for (const ImportedNode& n : drawing.nodes) {
        const int16_t pos = int16_t(built.gNArray.size());
        if (const auto it = position.constFind(n.id); it != position.constEnd())
            return ImportRefusal(drawing.nodesFile, n.line,
                                 QStringLiteral("node id \"%1\" is already the id of the node at line %2")
                                     .arg(n.id)
                                     .arg(drawing.nodes[size_t(*it - 1)].line));
        position.insert(n.id, pos);
        const double x = fitting ? fitting->x(n.x) : n.x;
        const double y = fitting ? fitting->y(n.y) : n.y;
        if (!Fits16(x) || !Fits16(y))
            return ImportRefusal(drawing.nodesFile, n.line,
                                 QStringLiteral("the position (%1, %2) of node \"%3\" does not fit "
                                                "the drawing's range of -32768 to 32767 (--fit "
                                                "scales positions into a window)")
                                     .arg(n.x, 0, 'g', 10)
                                     .arg(n.y, 0, 'g', 10)
                                     .arg(n.id));
        NodeRecord record = n.record;
        record.Num = pos;
        record.X = int16_t(RoundHalfEven(x));
        record.Y = int16_t(RoundHalfEven(y));
        record.Deleted = kFalse16;
        built.gNArray.push_back(std::move(record));
    }
    built.gLArray.reserve(drawing.lines.size() + 1);
    for (const ImportedLine& l : drawing.lines) {
        LineRecord record = l.record;
        for (const auto& [id, end] : {std::pair{&l.from, &record.Fnode}, std::pair{&l.to, &record.Snode}}) {
            const auto it = position.constFind(*id);
            if (it == position.constEnd())
                return ImportRefusal(drawing.linesFile, l.line,
                                     QStringLiteral("the line names node \"%1\", which is not there").arg(*id));
            *end = *it;
        }
        if (record.Num == 0)
            record.Num = int16_t(built.gLArray.size());
        record.Deleted = kFalse16;
        built.gLArray.push_back(std::move(record));
    }
    built.gNCount = built.gNMaxNum = int16_t(built.gNArray.size() - 1);
    built.gLCount = int16_t(built.gLArray.size() - 1);
    built.gLMaxNum = built.gLCount;
    for (size_t i = 1; i < built.gLArray.size(); ++i)
        built.gLMaxNum = std::max(built.gLMaxNum, built.gLArray[i].Num);
    model = std::move(built);
    return {};
}
