#include "model/DrawingFile.h"

#include "model/DrawingWriter.h"
#include "model/FileLines.h"
#include "model/RecordReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(name) + QLatin1Char('"');
}

FileResult openFailure(const QString& name, const QString& reason)
{
    return {false, QStringLiteral("Cannot open %1: %2.").arg(quoted(name), reason)};
}

FileResult openFailure(const QString& name, const ParseFailure& failure)
{
    return openFailure(name, QStringLiteral("line %1: %2").arg(failure.line).arg(failure.reason));
}

FileResult saveFailure(const QString& name, const QString& reason)
{
    return {false, QStringLiteral("Cannot save %1: %2. The file on disk was not changed.")
                       .arg(quoted(name), reason)};
}

FileResult readAllBytes(QIODevice& device, const QString& name, QByteArray& bytes)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return openFailure(name, device.errorString());
    if (!device.isReadable())
        return openFailure(name, QStringLiteral("it is not open for reading"));
    if (!device.isSequential() && device.size() > kMaxFileBytes)
        return openFailure(name, QStringLiteral("it is too large to be a drawing"));
    bytes = device.readAll();
    const auto* file = qobject_cast<QFileDevice*>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return openFailure(name, QStringLiteral("it could not be read (%1)").arg(file->errorString()));
    // A device of known size that stops short of its end failed to read the rest: the bytes so
    // far may end on a whole record and would read as a shorter drawing.
    if (!device.isSequential() && !device.atEnd())
        return openFailure(name, QStringLiteral("it could not be read (%1)").arg(device.errorString()));
    if (bytes.size() > kMaxFileBytes)
        return openFailure(name, QStringLiteral("it is too large to be a drawing"));
    return {};
}

FileResult readFileBytes(const QString& path, QByteArray& bytes)
{
    if (QFileInfo(path).isDir())
        return openFailure(path, QStringLiteral("it is a folder, not a drawing file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return openFailure(path, file.errorString());
    return readAllBytes(file, path, bytes);
}

// Node numbers become positions; line ends follow the node that bore their number in the
// file, or become 0 when no node did. The tables are 1-based.
bool renumber(std::vector<NodeRecord>& nodes, std::vector<LineRecord>& lines,
              const std::vector<uint32_t>& nodeMarkers, ParseFailure& failure)
{
    std::vector<int16_t> position(65536, 0);
    const auto slot = [](int16_t num) { return size_t(int(num) + 32768); };
    for (size_t k = 1; k < nodes.size(); ++k) {
        int16_t& seen = position[slot(nodes[k].Num)];
        if (seen != 0) {
            failure = {qsizetype(nodeMarkers[k - 1]) + 1,
                       QStringLiteral("node number %1 is already borne by the node at line %2, "
                                      "so the lines that name it are ambiguous")
                           .arg(nodes[k].Num)
                           .arg(nodeMarkers[size_t(seen - 1)] + 1)};
            return false;
        }
        seen = int16_t(k);
        nodes[k].Num = int16_t(k);
    }
    for (size_t k = 1; k < lines.size(); ++k) {
        LineRecord& line = lines[k];
        line.Fnode = position[slot(line.Fnode)];
        line.Snode = position[slot(line.Snode)];
    }
    return true;
}

FileResult parseDrawing(QByteArray bytes, const QString& name, GraphModel& model,
                        DrawingRange& range)
{
    const FileLines lines = ReadFileLines(std::move(bytes));
    ParseFailure failure;
    DrawingRange newRange;
    FileTextCodec codec;
    GraphModel loaded;  // fresh tables, swapped in only when the whole file was read
    RecordTables tables{loaded.gNArray, loaded.gLArray, {}, {}, model.gLMaxNum};
    if (!mGetDrawingRange(lines, newRange, failure) || !ReadRecords(lines, codec, tables, failure))
        return openFailure(name, failure);
    if (codec.hasError())
        return openFailure(name, {FirstUndecodableText(lines), QStringLiteral("the text is not valid GB18030")});
    if (!renumber(loaded.gNArray, loaded.gLArray, tables.nodeMarkers, failure))
        return openFailure(name, failure);

    loaded.gNCount = loaded.gNMaxNum = int16_t(loaded.gNArray.size() - 1);
    loaded.gLCount = int16_t(loaded.gLArray.size() - 1);
    // Never below the count, so that a new line's number stays above every loaded position.
    loaded.gLMaxNum = std::max(tables.highestLineNum, loaded.gLCount);

    model = std::move(loaded);
    range = newRange;
    return {};
}

FileResult writeBytes(QIODevice& device, const QByteArray& bytes)
{
    if (device.write(bytes) != bytes.size())
        return {false, device.errorString()};
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        if (!file->flush() || file->error() != QFileDevice::NoError)
            return {false, file->errorString()};
    }
    return {};
}

}  // namespace

FileResult OpenDrawing(const QString& path, GraphModel& model, DrawingRange& range)
{
    QByteArray bytes;
    if (FileResult read = readFileBytes(path, bytes); !read)
        return read;
    return parseDrawing(std::move(bytes), path, model, range);
}

FileResult OpenDrawing(QIODevice& device, const QString& name, GraphModel& model,
                       DrawingRange& range)
{
    QByteArray bytes;
    if (FileResult read = readAllBytes(device, name, bytes); !read)
        return read;
    return parseDrawing(std::move(bytes), name, model, range);
}

FileResult ReadDrawingRange(const QString& path, DrawingRange& range)
{
    QByteArray bytes;
    if (FileResult read = readFileBytes(path, bytes); !read)
        return read;
    const FileLines lines = ReadFileLines(std::move(bytes));
    ParseFailure failure;
    DrawingRange newRange;
    if (!mGetDrawingRange(lines, newRange, failure))
        return openFailure(path, failure);
    range = newRange;
    return {};
}

void GetNodeExtent(const GraphModel& model, float& xmin, float& ymin, float& xmax, float& ymax)
{
    float minX = 1000000, minY = 1000000, maxX = -1000000, maxY = -1000000;
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[size_t(i)];
        minX = std::min(minX, float(node.X));
        maxX = std::max(maxX, float(node.X));
        minY = std::min(minY, float(node.Y));
        maxY = std::max(maxY, float(node.Y));
    }
    xmin = minX - 10;
    ymin = minY - 10;
    xmax = maxX + 10;
    ymax = maxY + 10;
}

static DrawingRange rangeToStore(const GraphModel& model, const DrawingRange& current)
{
    // With no node entries the extent would come out inverted; the drawing keeps its range.
    if (model.gNCount == 0)
        return current;
    DrawingRange extent;
    GetNodeExtent(model, extent.gXmin, extent.gYmin, extent.gXmax, extent.gYmax);
    return extent;
}

FileResult WriteDrawingFile(const QString& path, const GraphModel& model, DrawingRange& range)
{
    const DrawingRange stored = rangeToStore(model, range);
    QByteArray bytes;
    QString problem;
    if (!EncodeDrawing(model, stored, bytes, problem))
        return saveFailure(path, problem);
    if (QFileInfo(path).isDir())
        return saveFailure(path, QStringLiteral("it is a folder"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return saveFailure(path, file.errorString());
    // Qt 6.4.2 can report a commit as done when only its final flush failed, leaving an empty
    // file: flush and check first, and never trust a commit that left an error behind.
    if (FileResult written = writeBytes(file, bytes); !written) {
        file.cancelWriting();
        return saveFailure(path, written.message);
    }
    if (!file.commit() || file.error() != QFileDevice::NoError)
        return {false, QStringLiteral("Cannot save %1: %2.").arg(quoted(path), file.errorString())};
    if (QFileInfo(path).size() != bytes.size())
        return {false, QStringLiteral("Cannot save %1: the file on disk is incomplete.").arg(quoted(path))};
    range = stored;
    return {};
}

FileResult WriteDrawingFile(QIODevice& device, const GraphModel& model, DrawingRange& range)
{
    const auto* file = qobject_cast<QFileDevice*>(&device);
    const QString name = file ? file->fileName() : QStringLiteral("the drawing");
    const DrawingRange stored = rangeToStore(model, range);
    QByteArray bytes;
    QString problem;
    if (!EncodeDrawing(model, stored, bytes, problem))
        return {false, QStringLiteral("Cannot save %1: %2.").arg(file ? quoted(name) : name, problem)};
    if (FileResult written = writeBytes(device, bytes); !written)
        return {false, QStringLiteral("Cannot save %1: %2.").arg(file ? quoted(name) : name, written.message)};
    range = stored;
    return {};
}
