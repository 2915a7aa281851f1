#include "model/DrawingFile.h"

#include "model/FileLines.h"
#include "model/FileMessages.h"
#include "model/InputFile.h"
#include "model/RecordReader.h"

namespace
{

QString quoted(const QString& name) { return QuotedPath(name); }

Result openFailure(const QString& name, const QString& reason)
{
    return Result::BadInput(QStringLiteral("Cannot open %1: %2.").arg(quoted(name), reason));
}

// The reader's fault, which names its line, about the file.
Result openFailure(const QString& name, const Result& fault)
{
    return openFailure(name, fault.message);
}

// The shared reader's refusals in the drawing's words.
InputWords drawingWords()
{
    return {QStringLiteral("Cannot open"), QStringLiteral("it is a folder, not a drawing file"),
            QStringLiteral("it is too large to be a drawing (more than %1 bytes)")};
}

Result readFileBytes(const QString& path, QByteArray& bytes, qsizetype maxBytes)
{
    return ReadInputFile(path, bytes, maxBytes, drawingWords());
}

Result readDeviceBytes(QIODevice& device, const QString& name, QByteArray& bytes,
                       qsizetype maxBytes)
{
    return ReadInputDevice(device, name, bytes, maxBytes, drawingWords());
}

Result outOfMemory(const QString& name)
{
    return openFailure(name, QStringLiteral("there is not enough memory to read it"));
}

// Node numbers become positions. A line end follows the node that bore its number in the file;
// when several did (the editor can give a new node the number of a loaded one), the first of
// them in file order; when none did, it becomes 0. The tables are 1-based.
void renumber(std::vector<NodeRecord>& nodes, std::vector<LineRecord>& lines)
{
    // One slot for each int16_t value: -32768 lands in slot 0 and 32767 in slot 65535. A 0 can
    // mean "not seen" because positions start at 1.
    std::vector<int16_t> position(65536, 0);
    const auto slot = [](int16_t num) { return size_t(num + 32768); };
    for (size_t k = 1; k < nodes.size(); ++k) {
        // The old number must be looked up before Num is overwritten. Nodes numbered 7, 3, 7
        // become 1, 2, 3 and the slot of 7 keeps position 1, so a line from 7 to 3 then joins 1
        // and 2.
        int16_t& first = position[slot(nodes[k].Num)];
        if (first == 0)
            first = int16_t(k);
        nodes[k].Num = int16_t(k);
    }
    // Needs the finished table, hence a second loop once all nodes have been seen.
    for (size_t k = 1; k < lines.size(); ++k) {
        LineRecord& line = lines[k];
        line.Fnode = position[slot(line.Fnode)];
        line.Snode = position[slot(line.Snode)];
    }
}

Result parseDrawing(QByteArray bytes, const QString& name, GraphModel& model, DrawingRange& range)
{
    const FileLines lines = ReadFileLines(std::move(bytes));
    DrawingRange newRange;
    FileTextCodec codec;
    GraphModel loaded; // fresh tables, swapped in only when the whole file was read
    RecordTables tables{loaded.gNArray, loaded.gLArray, model.gLMaxNum};
    if (Result fault = mGetDrawingRange(lines, newRange); !fault)
        return openFailure(name, fault);
    if (Result fault = ReadRecords(lines, codec, tables); !fault)
        return openFailure(name, fault);
    if (codec.hasError())
        return openFailure(name, LineFault(FirstUndecodableText(lines),
                                           QStringLiteral("the text is not valid GB18030")));
    renumber(loaded.gNArray, loaded.gLArray);

    loaded.gNCount = loaded.gNMaxNum = int16_t(loaded.gNArray.size() - 1);
    loaded.gLCount = int16_t(loaded.gLArray.size() - 1);
    // Never below the count, so that a new line's number stays above every loaded position.
    loaded.gLMaxNum = std::max(tables.highestLineNum, loaded.gLCount);

    model = std::move(loaded);
    range = newRange;
    return {};
}

} // namespace

Result OpenDrawing(const QString& path, GraphModel& model, DrawingRange& range, qsizetype maxBytes)
{
    // Memory runs out only for absurd files; that is a refusal like any other, never an end.
    try {
        QByteArray bytes;
        if (Result read = readFileBytes(path, bytes, maxBytes); !read)
            return read;
        return parseDrawing(std::move(bytes), path, model, range);
    } catch (const std::bad_alloc&) {
        // Unwinding has already released the bytes and the half-built tables, which leaves memory
        // for the message.
        return outOfMemory(path);
    }
}

Result OpenDrawing(QIODevice& device, const QString& name, GraphModel& model, DrawingRange& range,
                   qsizetype maxBytes)
{
    try {
        QByteArray bytes;
        if (Result read = readDeviceBytes(device, name, bytes, maxBytes); !read)
            return read;
        return parseDrawing(std::move(bytes), name, model, range);
    } catch (const std::bad_alloc&) {
        return outOfMemory(name);
    }
}

Result ReadDrawingRange(const QString& path, DrawingRange& range, qsizetype maxBytes)
{
    try {
        QByteArray bytes;
        if (Result read = readFileBytes(path, bytes, maxBytes); !read)
            return read;
        const FileLines lines = ReadFileLines(std::move(bytes));
        DrawingRange newRange;
        if (Result fault = mGetDrawingRange(lines, newRange); !fault)
            return openFailure(path, fault);
        range = newRange;
        return {};
    } catch (const std::bad_alloc&) {
        return outOfMemory(path);
    }
}

void GetNodeExtent(const GraphModel& model, float& xmin, float& ymin, float& xmax, float& ymax)
{
    // The start values are inverted so that the first node replaces all four. With no nodes they
    // stay inverted, and a caller has to check gNCount beforehand.
    float minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[size_t(i)];
        minX = std::min(minX, float(node.X));
        maxX = std::max(maxX, float(node.X));
        minY = std::min(minY, float(node.Y));
        maxY = std::max(maxY, float(node.Y));
    }
    // A single node at (100, 50) gives 90, 40, 110, 60, so even one node yields a rectangle with
    // an area.
    xmin = minX - 10;
    ymin = minY - 10;
    xmax = maxX + 10;
    ymax = maxY + 10;
}
