// Bytes in as a GraphML document. Every input must end in a clean result or a clean refusal. What
// is accepted is read to its last byte in instrumented code (Qt's conversions are not, and a read
// of freed memory inside them would otherwise pass), must fit any --fit window, and must come
// back the same after the whole round trip: tables -> drawing file -> tables -> GraphML -> tables,
// the drawing range with them.
#include "exchange/ExchangeFields.h"
#include "exchange/GraphMLReader.h"
#include "exchange/GraphMLWriter.h"
#include "exchange/ImportedDrawing.h"
#include "model/DrawingFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

volatile uint64_t gTouched = 0;

void Touch(QByteArrayView bytes)
{
    uint64_t sum = 0;
    for (const char c : bytes)
        sum += uchar(c);
    gTouched = gTouched + sum;
}

void Touch(const QString& text)
{
    uint64_t sum = 0;
    for (const QChar c : text)
        sum += c.unicode();
    gTouched = gTouched + sum;
}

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

void TouchRecords(const GraphModel& m)
{
    for (const NodeRecord& n : m.gNArray)
        for (const QString* t : {&n.Label, &n.Extra1, &n.Extra2, &n.Extra3, &n.Extra4})
            Touch(*t);
    for (const LineRecord& l : m.gLArray)
        Touch(l.Label);
}

void Compare(const GraphModel& got, const GraphModel& want, const char* step)
{
    if (got.gNCount != want.gNCount || got.gLCount != want.gLCount || got.gLMaxNum != want.gLMaxNum)
        Fail(step, QStringLiteral("counts differ"));
    for (int i = 1; i <= want.gNCount; ++i)
        if (!(got.gNArray[size_t(i)] == want.gNArray[size_t(i)]))
            Fail(step, QStringLiteral("node %1 differs").arg(i));
    for (int i = 1; i <= want.gLCount; ++i)
        if (!(got.gLArray[size_t(i)] == want.gLArray[size_t(i)]))
            Fail(step, QStringLiteral("line %1 differs").arg(i));
}

// Nodes the file left without a position go to the origin: laying them out is the layout
// library's work, not the reader's, and would only slow the search down.
void PlaceUnpositioned(ImportedDrawing& drawing)
{
    for (ImportedNode& n : drawing.nodes)
        if (!n.positioned) {
            n.positioned = true;
            n.x = n.y = 0;
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportedDrawing drawing;
    ImportNotes notes;
    const ImportResult read = ReadGraphML(bytes, QStringLiteral("fuzz.graphml"), drawing, notes);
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
    TouchRecords(model);

    // Through the drawing file.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    DrawingRange range{0, 0, 100, 100};
    if (!WriteDrawingFile(file, model, range))
        return 0; // a text that cannot sit on one line of the drawing file is refused there
    file.close();
    file.open(QIODevice::ReadOnly);
    GraphModel opened;
    DrawingRange openedRange;
    if (const FileResult r = OpenDrawing(file, QStringLiteral("fuzz.xy"), opened, openedRange); !r)
        Fail("the drawing file written is not read back:", r.message);
    Compare(opened, model, "drawing file round trip:");

    // Through GraphML again.
    if (!FirstTextUnfitForXml(opened).isEmpty())
        return 0;
    const QByteArray exported = GraphMLDocument(opened, openedRange);
    ImportedDrawing again;
    ImportNotes againNotes;
    if (const ImportResult r =
            ReadGraphML(exported, QStringLiteral("again.graphml"), again, againNotes);
        !r)
        Fail("the GraphML written is not read back:", r.message);
    if (!againNotes.isEmpty())
        Fail("the GraphML written gives notes:", againNotes.lines().join(u'\n'));
    const std::optional<DrawingRange> carried = again.range;
    GraphModel back;
    if (const ImportResult r = BuildDrawing(std::move(again), std::nullopt, back); !r)
        Fail("the GraphML written does not build:", r.message);
    Compare(back, opened, "GraphML round trip:");
    if (!carried || !(*carried == openedRange))
        Fail("GraphML round trip:", QStringLiteral("the range differs"));
    return 0;
}
