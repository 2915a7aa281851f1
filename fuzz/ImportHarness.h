#pragma once

// What the fuzz targets of the import readers share: reading every byte of what a reader
// returns in instrumented code (Qt's conversions are not, and a read of freed memory inside them
// would otherwise pass), comparing tables field by field, and the trip through a drawing file.
#include "exchange/ImportedDrawing.h"
#include "model/DrawingFile.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

inline volatile uint64_t gTouched = 0;

inline void Touch(QByteArrayView bytes)
{
    uint64_t sum = 0;
    for (const char c : bytes)
        sum += uchar(c);
    gTouched = gTouched + sum;
}

inline void Touch(const QString& text)
{
    uint64_t sum = 0;
    for (const QChar c : text)
        sum += c.unicode();
    gTouched = gTouched + sum;
}

// Every text of the records, placeholders included.
inline void TouchRecords(const std::vector<NodeRecord>& nodes, const std::vector<LineRecord>& lines)
{
    for (const NodeRecord& n : nodes)
        for (const QString* t : {&n.Label, &n.Extra1, &n.Extra2, &n.Extra3, &n.Extra4})
            Touch(*t);
    for (const LineRecord& l : lines)
        Touch(l.Label);
}

// Where got differs from want (counts, or the first node or line that differs); empty when the
// tables are the same.
inline QString TableDifference(const GraphModel& got, const GraphModel& want)
{
    if (got.gNCount != want.gNCount || got.gLCount != want.gLCount ||
        got.gNMaxNum != want.gNMaxNum || got.gLMaxNum != want.gLMaxNum)
        return QStringLiteral("counts differ");
    for (int i = 1; i <= want.gNCount; ++i)
        if (!(got.gNArray[size_t(i)] == want.gNArray[size_t(i)]))
            return QStringLiteral("node %1 differs").arg(i);
    for (int i = 1; i <= want.gLCount; ++i)
        if (!(got.gLArray[size_t(i)] == want.gLArray[size_t(i)]))
            return QStringLiteral("line %1 differs").arg(i);
    return {};
}

// Nodes the file left without a position go to the origin: laying them out is the layout
// library's work, not the reader's, and would only slow the search down.
inline void PlaceUnpositioned(ImportedDrawing& drawing)
{
    for (ImportedNode& n : drawing.nodes)
        if (!n.positioned) {
            n.positioned = true;
            n.x = n.y = 0;
        }
}

// The drawing written as a drawing file with range and read back, with the range it read;
// nullopt when the writer refuses it. A file written that does not read back aborts.
inline std::optional<GraphModel> ThroughDrawingFile(const GraphModel& model, DrawingRange& range)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (!WriteDrawingFile(out, model, range))
        return std::nullopt;
    out.close();
    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    GraphModel back;
    if (!OpenDrawing(in, QStringLiteral("fuzz.xy"), back, range))
        std::abort();
    return back;
}
