/*
 * Builds drawing files as bytes and runs them through OpenDrawing and WriteDrawingFile in memory,
 * so that tests can compare exact bytes and whole models. A test lists records as lines, joins
 * them with crlfFile and hands the bytes to openBytes, or fills a GraphModel and takes its bytes
 * from writeBytes. The index of a line within its record matters, because tests replace fields and
 * cut records by it.
 */
#pragma once

#include "model/DrawingFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

// Joins lines into file bytes, each line ended by CR LF.
inline QByteArray crlfFile(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

// The lines of one node or line record, numbers written as the writer writes them.
inline QList<QByteArray> nodeRecord(int num, int x, int y, const QByteArray& label = {})
{
    // Fourteen lines with the marker at index 0 and the label at index 9. Tests work out expected
    // file line numbers from this length.
    return {"*node",
            " " + QByteArray::number(num) + " ",
            " " + QByteArray::number(x) + " ",
            " " + QByteArray::number(y) + " ",
            " 5 ",
            " 0 ",
            " 0 ",
            " 16777215 ",
            " 1 ",
            label,
            "",
            "",
            "",
            ""};
}

inline QList<QByteArray> lineRecord(int num, int from, int to, const QByteArray& label = {})
{
    // Nine lines with the label last, at index 8. The two ends are node numbers as the file gives
    // them, not positions in the model.
    return {"*line",
            " " + QByteArray::number(num) + " ",
            " 0 ",
            " 0 ",
            " 0 ",
            " " + QByteArray::number(from) + " ",
            " " + QByteArray::number(to) + " ",
            " 1 ",
            label};
}

inline Result openBytes(const QByteArray& bytes, GraphModel& model, DrawingRange& range)
{
    QBuffer buffer;
    buffer.setData(bytes);
    return OpenDrawing(buffer, QStringLiteral("test.xy"), model, range);
}

inline QByteArray writeBytes(const GraphModel& model, DrawingRange& range, Result* result = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const Result r = WriteDrawingFile(buffer, model, range);
    if (result)
        *result = r;
    return buffer.data();
}

// A small drawing with texts in every field, extreme values, a deleted line and a deleted node.
inline GraphModel sampleDrawing()
{
    GraphModel m;
    const CanvasAttributes attrs{255, 0, 0xFFFFFF, 1};
    AddNodeIntoArrayOfModel(m, 0, 0, attrs);
    AddNodeIntoArrayOfModel(m, 300, 200, attrs);
    AddNodeIntoArrayOfModel(m, -32768, 32767, {INT32_MIN, 3, INT32_MAX, 7});
    AddNodeIntoArrayOfModel(m, 50, 50, attrs);
    m.gNArray[1].Label = QStringLiteral("A");
    m.gNArray[2].Label = QStringLiteral("B");
    m.gNArray[2].Extra2 = QStringLiteral("spare");
    m.gNArray[3].Radius = -1;
    m.gNArray[3].Extra4 = QStringLiteral("  padded  ");
    AddLineIntogLArrayInModel(m, 1, 2, attrs);
    AddLineIntogLArrayInModel(m, 2, 4, attrs);
    AddLineIntogLArrayInModel(m, 3, 1, {INT32_MIN, 4, 0, 1});
    m.gLArray[1].Label = QStringLiteral("12.5 km");
    m.gLArray[3].Spare1 = -7;
    m.gLArray[3].Spare2 = 32767;
    mDelLinegFromgLArrayInModel(m, 2);
    DeleteNodeAt(m, 4);
    return m;
}
