/*
 * Turns a model's live lines and nodes into the bytes of a drawing file and puts them on disk or
 * into a device. EncodeDrawing builds the whole content in memory first, so a text that cannot be
 * stored is found before any byte is written. The write functions that take a changeable range
 * choose it with rangeToStore and copy it back to the caller only after the write has succeeded.
 * Paths go through AtomicSave, which must be opened, written and committed in that order, while a
 * device is written directly.
 */
#include "model/DrawingWriter.h"

#include "model/AtomicSave.h"
#include "model/ByteBuffer.h"
#include "model/FileMessages.h"
#include "model/NumberText.h"
#include "model/TextCodec.h"

#include <QFileDevice>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{

// " 5 ", "-3 ", " 0 ", with the line end.
void NumberLine(ByteBuffer& out, int32_t value)
{
    // The two extra bytes are for the CR and LF. The space asked for is the most a number can
    // need; commit then counts only the bytes really written.
    char* start = out.room(kRecordNumberBytes + 2);
    char* p = PutRecordNumber(start, value);
    *p++ = '\r';
    *p++ = '\n';
    out.commit(p - start);
}

// The text and its line end; false when it holds a CR, which would end its line early.
bool TextLine(ByteBuffer& out, const QString& text, FileTextCodec& codec)
{
    bool clean = true;
    // ASCII characters are single bytes with the same values in GB18030, so text.size() is the
    // exact byte count and the codec can be skipped. The search for a CR shares the copying loop.
    if (IsAscii(text)) {
        char* p = out.room(text.size());
        for (QChar c : text) {
            clean = clean && c != u'\r';
            *p++ = char(c.unicode());
        }
        out.commit(text.size());
    } else {
        clean = !text.contains(u'\r');
        out.append(codec.encode(text));
    }
    // The line is finished even when a CR was found: the caller collects the false and gives up
    // the whole buffer at the end.
    out.literal("\r\n");
    return clean;
}

// Calls visit(text, what) for every text the file would hold, in file order, until it returns
// false. what names the text for a message: "the label of node 3".
bool visitTexts(const GraphModel& model,
                const std::function<bool(const QString&, const QString&)>& visit)
{
    // Lines come before nodes and deleted entries are skipped, as in EncodeDrawing, so the first
    // fault met here is also the first in file order.
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[size_t(i)];
        if (!line.isDeleted() &&
            !visit(line.Label, QStringLiteral("the label of line %1").arg(line.Num)))
            return false;
    }
    // Matched by index with texts in the loop below; the two arrays and the bound of 5 must change
    // together.
    static const char* const names[] = {"label", "first spare text", "second spare text",
                                        "third spare text", "fourth spare text"};
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[size_t(i)];
        if (node.isDeleted())
            continue;
        const QString* texts[] = {&node.Label, &node.Extra1, &node.Extra2, &node.Extra3,
                                  &node.Extra4};
        for (int k = 0; k < 5; ++k)
            if (!visit(
                    *texts[k],
                    QStringLiteral("the %1 of node %2").arg(QLatin1String(names[k])).arg(node.Num)))
                return false;
    }
    return true;
}

} // namespace

// Encodes in a single pass that only notes whether some text failed, and walks the texts again to
// name the culprit only then, so a normal save pays for one walk.
bool EncodeDrawing(const GraphModel& model, const DrawingRange& range, QByteArray& out,
                   QString& problem)
{
    // This refusal comes before the buffer is built and leaves out untouched, whereas a text
    // failure clears it.
    for (const float value : {range.gXmin, range.gYmin, range.gXmax, range.gYmax})
        if (!std::isfinite(value)) {
            problem = QStringLiteral("the drawing range holds a value that is not a finite number");
            return false;
        }
    FileTextCodec codec;
    // Sized from the counts, deleted entries included: 10 lines and 20 nodes give 64 + 640 + 1920
    // = 2624 bytes.
    ByteBuffer sink(64 + qsizetype(model.gLCount) * 64 + qsizetype(model.gNCount) * 96);
    sink.literal("*range\r\n");
    sink.append((FormatPlainNumber(range.gXmin) + u',' + FormatPlainNumber(range.gYmin) + u',' +
                 FormatPlainNumber(range.gXmax) + u',' + FormatPlainNumber(range.gYmax))
                    .toLatin1());
    sink.literal("\r\n");

    bool clean = true;
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[size_t(i)];
        if (line.isDeleted())
            continue;
        sink.literal("*line\r\n");
        // The order of this list is the order in the file. A line record takes nine file lines:
        // the marker, these seven numbers and the label.
        for (const int32_t value :
             {int32_t(line.Num), line.Color, int32_t(line.DrawStyle), int32_t(line.Spare1),
              int32_t(line.Fnode), int32_t(line.Snode), int32_t(line.Spare2)})
            NumberLine(sink, value);
        // TextLine stands left of && so that it still runs after an earlier text has failed.
        clean = TextLine(sink, line.Label, codec) && clean;
    }
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[size_t(i)];
        if (node.isDeleted())
            continue;
        sink.literal("*node\r\n");
        // A node record takes fourteen file lines: the marker, these eight numbers and the five
        // texts below.
        for (const int32_t value :
             {int32_t(node.Num), int32_t(node.X), int32_t(node.Y), int32_t(node.Radius), node.Color,
              int32_t(node.DrawStyle), node.FillColor, int32_t(node.FillStyle)})
            NumberLine(sink, value);
        for (const QString* text :
             {&node.Label, &node.Extra1, &node.Extra2, &node.Extra3, &node.Extra4})
            clean = TextLine(sink, *text, codec) && clean;
    }
    // Two separate sources of failure: clean covers carriage returns, the codec covers characters
    // it could not encode.
    if (clean && !codec.hasError()) {
        out = sink.take();
        return true;
    }

    // Rare: find the first text at fault so that the message can name it.
    problem = QStringLiteral("a text cannot be stored");
    visitTexts(model, [&](const QString& text, const QString& what) {
        // Tested first, so a text with both faults is reported for its line break.
        if (text.contains(u'\r')) {
            problem = QStringLiteral("%1 holds a line break (carriage return), which would split "
                                     "it across lines of the file")
                          .arg(what);
            return false;
        }
        if (!FileTextCodec::isEncodable(text)) {
            problem =
                QStringLiteral("%1 holds characters that cannot be stored in GB18030").arg(what);
            return false;
        }
        return true;
    });
    out.clear();
    return false;
}

namespace
{

const QString kSavePhrase = QStringLiteral("Cannot save");

// gNCount includes deleted nodes, so a drawing whose nodes are all deleted still takes their
// extent and not the current range.
DrawingRange rangeToStore(const GraphModel& model, const DrawingRange& current)
{
    // With no node entries the extent would come out inverted; the drawing keeps its range.
    if (model.gNCount == 0)
        return current;
    DrawingRange extent;
    GetNodeExtent(model, extent.gXmin, extent.gYmin, extent.gXmax, extent.gYmax);
    return extent;
}

} // namespace

Result WriteDrawingFile(const QString& path, const GraphModel& model, DrawingRange& range)
{
    const DrawingRange stored = rangeToStore(model, range);
    if (Result written = WriteDrawingFileWithRange(path, model, stored); !written)
        return written;
    range = stored;
    return {};
}

Result WriteDrawingFileWithRange(const QString& path, const GraphModel& model,
                                 const DrawingRange& stored)
{
    QByteArray bytes;
    QString problem;
    // Made before the encoding because its failure() also words the message for a text that cannot
    // be stored; open() comes only after the encoding has succeeded.
    AtomicSave save(path, kSavePhrase);
    // A text the file cannot hold is the drawing's fault, not the output's.
    if (!EncodeDrawing(model, stored, bytes, problem))
        return Result::BadInput(save.failure(problem).message, problem);
    if (!save.open() || !save.write(bytes))
        return save.failure();
    return save.commit();
}

Result WriteDrawingFile(QIODevice& device, const GraphModel& model, DrawingRange& range)
{
    auto* file = qobject_cast<QFileDevice*>(&device);
    const QString name = file ? QuotedPath(file->fileName()) : QStringLiteral("the drawing");
    const auto failure = [&](const QString& reason) {
        return Result::Unwritable(QStringLiteral("%1 %2: %3.").arg(kSavePhrase, name, reason));
    };
    const DrawingRange stored = rangeToStore(model, range);
    QByteArray bytes;
    QString problem;
    if (!EncodeDrawing(model, stored, bytes, problem))
        return Result::BadInput(failure(problem).message, problem);
    // Cleared so that a code left by an earlier call is not taken for this write's. If it stays 0,
    // FileErrorReason says that the system gave no reason.
    errno = 0;
    // A short write counts as a failure. A file may hold bytes in its buffer, so flush() brings
    // out an error such as a full disk now, before success is reported.
    const bool written = device.write(bytes) == bytes.size() && (!file || file->flush());
    if (!written) {
        // A file's error code says why; another device says it in its own words.
        const int code = errno;
        // The condition groups as (file or no error text): errno is used for files and for devices
        // without a message of their own.
        return failure(file || device.errorString().isEmpty() ? FileErrorReason(code)
                                                              : device.errorString());
    }
    range = stored;
    return {};
}
