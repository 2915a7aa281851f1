#include "model/DrawingFile.h"

#include "model/AtomicSave.h"
#include "model/FileLines.h"
#include "model/RecordReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

QString quoted(const QString& name) { return QuotedPath(name); }

FileResult openFailure(const QString& name, const QString& reason)
{
    return {false, QStringLiteral("Cannot open %1: %2.").arg(quoted(name), reason)};
}

FileResult openFailure(const QString& name, const ParseFailure& failure)
{
    return openFailure(name, QStringLiteral("line %1: %2").arg(failure.line).arg(failure.reason));
}

// Qt's own text for a file is in the user's language; the error code gives it in English.
QString reasonOf(const QIODevice& device, int code)
{
    if (qobject_cast<const QFileDevice*>(&device) || device.errorString().isEmpty())
        return FileReadErrorReason(code);
    return device.errorString();
}

FileResult readAllBytes(QIODevice& device, const QString& name, QByteArray& bytes)
{
    errno = 0;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return openFailure(name, reasonOf(device, errno));
    if (!device.isReadable())
        return openFailure(name, QStringLiteral("it is not open for reading"));
    if (!device.isSequential() && device.size() > kMaxFileBytes)
        return openFailure(name, QStringLiteral("it is too large to be a drawing"));
    errno = 0;
    bytes = device.readAll();
    const int code = errno;
    const auto* file = qobject_cast<QFileDevice*>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return openFailure(name, QStringLiteral("it could not be read (%1)").arg(FileReadErrorReason(code)));
    if (bytes.size() > kMaxFileBytes)
        return openFailure(name, QStringLiteral("it is too large to be a drawing"));
    return {};
}

FileResult readFileBytes(const QString& path, QByteArray& bytes)
{
    if (QFileInfo(path).isDir())
        return openFailure(path, QStringLiteral("it is a folder, not a drawing file"));
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return openFailure(path, FileReadErrorReason(errno));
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
