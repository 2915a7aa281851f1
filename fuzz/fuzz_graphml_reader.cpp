// Bytes in as a GraphML document. Every input must end in a clean result or a clean refusal. What
// is accepted is read to its last byte in instrumented code (Qt's conversions are not, and a read
// of freed memory inside them would otherwise pass), must fit any --fit window, and must come
// back the same after the whole round trip: tables -> drawing file -> tables -> GraphML -> tables,
// the drawing range with them.
#include "ImportHarness.h"
#include "exchange/ExchangeFields.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "fuzz_graphml_reader: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// What the reader says goes to a terminal: texts from the file are quoted escaped, so no raw
// control character may reach it (heap garbage quoted by mistake shows up here too).
void CheckPrintable(const QString& message)
{
    Touch(message);
    for (const QChar c : message)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            Fail("raw control character in", message);
}

void Compare(const GraphModel& got, const GraphModel& want, const char* step)
{
    if (const QString difference = TableDifference(got, want); !difference.isEmpty())
        Fail(step, difference);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportedDrawing drawing;
    ImportNotes notes;
    const Result read = ReadGraphML(bytes, QStringLiteral("fuzz.graphml"), drawing, notes);
    for (const QString& note : notes.lines())
        CheckPrintable(note);
    if (!read) {
        CheckPrintable(read.message);
        return 0;
    }
    if (drawing.nodeRecords.size() != drawing.nodes.size() + 1 ||
        drawing.lineRecords.size() != drawing.lines.size() + 1 ||
        drawing.nodes.size() > size_t(kMaxEntries) || drawing.lines.size() > size_t(kMaxEntries))
        Fail("tables out of shape");
    for (const ImportedNode& n : drawing.nodes)
        Touch(n.id);
    for (const ImportedLine& l : drawing.lines) {
        Touch(l.from);
        Touch(l.to);
    }

    PlaceUnpositioned(drawing);

    // Any window takes every position, scaled and moved into it.
    const FitWindow window{-1000, -7, 3000, 20};
    {
        ImportedDrawing copy = drawing;
        GraphModel fitted;
        if (BuildDrawing(std::move(copy), window, fitted)) {
            for (int i = 1; i <= fitted.gNCount; ++i) {
                const NodeRecord& n = fitted.gNArray[size_t(i)];
                if (n.X < window.xmin || n.X > window.xmax || n.Y < window.ymin ||
                    n.Y > window.ymax)
                    Fail("a position outside the fit window");
            }
        }
    }

    GraphModel model;
    if (!BuildDrawing(std::move(drawing), std::nullopt, model))
        return 0;
    if (!CheckModelInvariants(model).isEmpty())
        Fail("invariants", CheckModelInvariants(model));
    TouchRecords(model.gNArray, model.gLArray);

    // Through the drawing file.
    DrawingRange openedRange{0, 0, 100, 100};
    const std::optional<GraphModel> reopened = ThroughDrawingFile(model, openedRange);
    if (!reopened)
        return 0; // a text that cannot sit on one line of the drawing file is refused there
    const GraphModel& opened = *reopened;
    Compare(opened, model, "drawing file round trip:");

    // Through GraphML again.
    if (!FirstTextUnfitForXml(opened).isEmpty())
        return 0;
    const QByteArray exported = GraphMLDocument(opened, openedRange);
    ImportedDrawing again;
    ImportNotes againNotes;
    if (const Result r = ReadGraphML(exported, QStringLiteral("again.graphml"), again, againNotes);
        !r)
        Fail("the GraphML written is not read back:", r.message);
    if (!againNotes.isEmpty())
        Fail("the GraphML written gives notes:", againNotes.lines().join(u'\n'));
    const std::optional<DrawingRange> carried = again.range;
    GraphModel back;
    if (const Result r = BuildDrawing(std::move(again), std::nullopt, back); !r)
        Fail("the GraphML written does not build:", r.message);
    Compare(back, opened, "GraphML round trip:");
    if (!carried || !(*carried == openedRange))
        Fail("GraphML round trip:", QStringLiteral("the range differs"));
    return 0;
}
