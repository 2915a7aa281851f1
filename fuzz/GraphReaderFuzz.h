/*
 * Runs one fuzz input through a reader passed in as a function pointer, then through the build,
 * the invariant check and a drawing file round trip. Each stage works on what the one before
 * produced, and a refusal by the reader or the build ends the run normally once its message is
 * checked. A broken expectation prints the target's name and aborts, which the fuzzer records as a
 * crash.
 */
#pragma once

// The fuzzing of a reader of a graph format: every input must end in a clean result or a clean
// refusal, say nothing a terminal would take for control, and give tables that build into a
// drawing whose invariants hold (or a clean refusal of the build).
#include "ImportHarness.h"
#include "exchange/ImportNotes.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using GraphReader = Result (*)(const QByteArray&, const QString&, ImportedDrawing&, ImportNotes&);

// Aborts on the control ranges 0x00 to 0x1F and 0x7F to 0x9F, so a line break or tab inside a
// message counts as a failure too.
inline void CheckPrintable(const char* target, const QString& message)
{
    Touch(message);
    for (const QChar c : message)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            std::fprintf(stderr, "%s: raw control character in %s\n", target, qPrintable(message));
            std::abort();
        }
}

inline int FuzzGraphReader(const char* target, GraphReader read, const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ImportedDrawing drawing;
    ImportNotes notes;
    const Result r = read(bytes, QStringLiteral("fuzz"), drawing, notes);
    for (const QString& note : notes.lines())
        CheckPrintable(target, note);
    if (!r) {
        CheckPrintable(target, r.message);
        return 0;
    }
    // The record tables carry a placeholder at index 0, so three nodes need four node records.
    if (drawing.nodeRecords.size() != drawing.nodes.size() + 1 ||
        drawing.lineRecords.size() != drawing.lines.size() + 1 ||
        drawing.nodes.size() > size_t(kMaxEntries) || drawing.lines.size() > size_t(kMaxEntries)) {
        std::fprintf(stderr, "%s: tables out of shape\n", target);
        std::abort();
    }
    // The ids and line ends are read here because the build below takes the drawing by move.
    for (const ImportedNode& n : drawing.nodes)
        Touch(n.id);
    for (const ImportedLine& l : drawing.lines) {
        Touch(l.from);
        Touch(l.to);
    }
    PlaceUnpositioned(drawing);
    GraphModel model;
    if (const Result built = BuildDrawing(std::move(drawing), std::nullopt, model); !built) {
        CheckPrintable(target, built.message);
        return 0;
    }
    if (const QString broken = CheckModelInvariants(model); !broken.isEmpty()) {
        std::fprintf(stderr, "%s: invariants: %s\n", target, qPrintable(broken));
        std::abort();
    }
    TouchRecords(model.gNArray, model.gLArray);
    DrawingRange range{0, 0, 100, 100};
    // A drawing that the writer refuses gives nullopt and passes; only one that was written and
    // read back is compared.
    if (const std::optional<GraphModel> back = ThroughDrawingFile(model, range))
        if (const QString difference = TableDifference(*back, model); !difference.isEmpty()) {
            std::fprintf(stderr, "%s: drawing file round trip: %s\n", target,
                         qPrintable(difference));
            std::abort();
        }
    return 0;
}
