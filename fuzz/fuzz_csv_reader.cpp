// The CSV pair reader: the input is the nodes table, then a NUL byte, then the lines table (no
// NUL: a lines table with the header alone, and the input read as a single table too, a nodes
// table or an edge list as its header says). Every input must end in a clean drawing or a clean
// refusal. What is accepted must also survive the whole way a user takes it: into a drawing file
// and back, out to the CSV pair and in again, unchanged field for field; and --fit must put
// every position inside its window, keeping the order of the positions on each axis.
#include "ImportHarness.h"
#include "exchange/CsvTables.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace
{

const CsvPair kFiles{QStringLiteral("fuzz.nodes.csv"), QStringLiteral("fuzz.lines.csv")};

void TouchAll(const ImportedDrawing& drawing, const ImportNotes& notes)
{
    TouchRecords(drawing.nodeRecords, drawing.lineRecords);
    for (const QString& note : notes.lines())
        Touch(note);
}

// The drawing written as a drawing file and read back.
GraphModel ThroughDrawingFileWhole(const GraphModel& model)
{
    DrawingRange range{0, 0, 100, 100};
    std::optional<GraphModel> back = ThroughDrawingFile(model, range);
    if (!back)
        std::abort(); // import refuses every text that a drawing cannot hold
    return *back;
}

// The drawing exported as the CSV pair and imported again.
GraphModel ThroughCsvPair(const GraphModel& model)
{
    ImportedDrawing drawing;
    ImportNotes notes;
    GraphModel back;
    if (!ReadCsvTables(CsvNodesTable(model), CsvLinesTable(model), kFiles, drawing, notes) ||
        !notes.isEmpty() || !BuildDrawing(std::move(drawing), std::nullopt, back))
        std::abort();
    return back;
}

// Every fitted position inside the window, and no two nodes in another order on an axis than
// their positions in the file.
void CheckFit(const ImportedDrawing& drawing, const GraphModel& fitted, const FitWindow& w)
{
    const auto& nodes = drawing.nodes;
    for (int i = 1; i <= fitted.gNCount; ++i) {
        const NodeRecord& n = fitted.gNArray[size_t(i)];
        if (n.X < w.xmin || n.X > w.xmax || n.Y < w.ymin || n.Y > w.ymax)
            std::abort();
    }
    std::vector<size_t> order(nodes.size());
    for (const bool onX : {true, false}) {
        std::iota(order.begin(), order.end(), size_t(0));
        const auto at = [&](size_t i) { return onX ? nodes[i].x : nodes[i].y; };
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return at(a) < at(b); });
        for (size_t k = 1; k < order.size(); ++k) {
            const NodeRecord& a = fitted.gNArray[order[k - 1] + 1];
            const NodeRecord& b = fitted.gNArray[order[k] + 1];
            if ((onX ? a.X > b.X : a.Y > b.Y))
                std::abort();
        }
    }
}

// A single table: a drawing of its nodes, or an edge list's; it must survive the same way.
void SingleTable(const QByteArray& bytes)
{
    ImportedDrawing drawing;
    ImportNotes notes;
    const Result read = ReadCsvTable(bytes, QStringLiteral("fuzz.csv"), drawing, notes);
    if (!read) {
        Touch(read.message);
        return;
    }
    TouchAll(drawing, notes);
    PlaceUnpositioned(drawing);
    GraphModel model;
    const Result built = BuildDrawing(std::move(drawing), std::nullopt, model);
    if (!built) {
        Touch(built.message);
        return;
    }
    if (!CheckModelInvariants(model).isEmpty())
        std::abort();
    const GraphModel reread = ThroughDrawingFileWhole(model);
    if (!TableDifference(reread, model).isEmpty() ||
        !TableDifference(ThroughCsvPair(reread), model).isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QByteArray nodes = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray lines = cut < 0 ? QByteArray("from,to\r\n") : bytes.mid(cut + 1);
    if (cut < 0)
        SingleTable(bytes);

    ImportedDrawing drawing;
    ImportNotes notes;
    const Result read = ReadCsvTables(nodes, lines, kFiles, drawing, notes);
    if (!read) {
        Touch(read.message);
        return 0;
    }
    TouchAll(drawing, notes);
    PlaceUnpositioned(drawing);

    // A window from the input's first bytes, never empty.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? int(uchar(bytes[i])) : 0; };
    FitWindow window;
    window.xmin = std::clamp((byte(0) - 128) * 256 + byte(1) - 128, -32768, 32766);
    window.ymin = std::clamp((byte(2) - 128) * 256 - byte(3), -32768, 32766);
    window.xmax = std::min(32767, window.xmin + 1 + byte(4) * 128);
    window.ymax = std::min(32767, window.ymin + 1 + byte(5) * 128);
    ImportedDrawing toFit = drawing;
    GraphModel model, fitted;
    const Result built = BuildDrawing(std::move(drawing), std::nullopt, model);
    const Result fit = BuildDrawing(ImportedDrawing(toFit), window, fitted);
    if (built && !fit)
        std::abort(); // what fits as it is fits any window too
    if (fit)
        CheckFit(toFit, fitted, window);
    if (!built) {
        Touch(built.message);
        return 0;
    }
    if (!CheckModelInvariants(model).isEmpty())
        std::abort();

    const GraphModel reread = ThroughDrawingFileWhole(model);
    if (!TableDifference(reread, model).isEmpty())
        std::abort();
    if (!TableDifference(ThroughCsvPair(reread), model).isEmpty())
        std::abort();
    return 0;
}
