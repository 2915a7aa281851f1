/*
 * Turns a drawing into the bytes of its file: a range header, then the line records, then the node
 * records, leaving out deleted entries. EncodeDrawing writes everything in one pass and only notes
 * that some text was unusable. Only then does visitTexts walk the texts again, in the same order,
 * to name the first one at fault. A failed encoding hands back an empty buffer, not a partial
 * drawing.
 */
#include "model/DrawingWriter.h"

#include "model/TextCodec.h"

#include <charconv>
#include <functional>

namespace {

void appendLineEnd(QByteArray& out)
{
    out.append("\r\n", 2);
}

// " 5 ", "-3 ", " 0 ".
void appendNumberLine(QByteArray& out, int32_t value)
{
    char buffer[24];
    buffer[0] = value < 0 ? '-' : ' ';
    // Widened before the negation, because the magnitude of -2147483648 does not fit in 32 bits.
    const int64_t magnitude = value < 0 ? -int64_t(value) : int64_t(value);
    char* end = std::to_chars(buffer + 1, buffer + 16, magnitude).ptr;
    *end++ = ' ';
    *end++ = '\r';
    *end++ = '\n';
    out.append(buffer, end - buffer);
}

void appendTextLine(QByteArray& out, FileTextCodec& codec, const QString& text)
{
    codec.encode(text, out);
    appendLineEnd(out);
}

// Calls visit(text, what) for every text the file would hold, in file order, until it returns
// false. what names the text for a message: "the label of node 3".
bool visitTexts(const GraphModel& model,
                const std::function<bool(const QString&, const QString&)>& visit)
{
    // Entries are 1-based, so the array needs gLCount + 1 slots and slot 0 is not visited.
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[size_t(i)];
        if (!line.isDeleted() && !visit(line.Label, QStringLiteral("the label of line %1").arg(line.Num)))
            return false;
    }
    // Runs parallel to texts in the loop below; both must keep the order in which a node's texts
    // are written.
    static const char* const names[] = {"label", "first spare text", "second spare text",
                                        "third spare text", "fourth spare text"};
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[size_t(i)];
        if (node.isDeleted())
            continue;
        const QString* texts[] = {&node.Label, &node.Extra1, &node.Extra2, &node.Extra3, &node.Extra4};
        for (int k = 0; k < 5; ++k)
            if (!visit(*texts[k], QStringLiteral("the %1 of node %2").arg(QLatin1String(names[k])).arg(node.Num)))
                return false;
    }
    return true;
}

}  // namespace

// Gives the shortest digits that read back as the same float, without an exponent: 2.5 gives
// "2.5". The largest float takes 39 digits, well within the buffer.
QByteArray FormatRangeValue(float value)
{
    if (value == 0)
        return QByteArrayLiteral("0");  // also for -0
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? QByteArray(buffer, end - buffer) : QByteArrayLiteral("0");
}

bool EncodeDrawing(const GraphModel& model, const DrawingRange& range, QByteArray& out,
                   QString& problem)
{
    FileTextCodec codec;
    out.clear();
    // An estimate to avoid repeated growth; longer texts still extend the buffer. The counts are
    // widened first so that the products cannot overflow int.
    out.reserve(64 + qsizetype(model.gLCount) * 64 + qsizetype(model.gNCount) * 96);
    out.append("*range\r\n");
    out.append(FormatRangeValue(range.gXmin)).append(',');
    out.append(FormatRangeValue(range.gYmin)).append(',');
    out.append(FormatRangeValue(range.gXmax)).append(',');
    out.append(FormatRangeValue(range.gYmax));
    appendLineEnd(out);

    // A carriage return ends a line when the file is read, so one inside a label would push the
    // record's remaining fields down. A lone line feed does no such harm.
    bool hasCarriageReturn = false;
    for (int i = 1; i <= model.gLCount; ++i) {
        const LineRecord& line = model.gLArray[size_t(i)];
        if (line.isDeleted())
            continue;
        // The field order is the file format: ReadLineRecords finds each value by its distance
        // from this marker, seven numbers and then the label.
        out.append("*line\r\n");
        appendNumberLine(out, line.Num);
        appendNumberLine(out, line.Color);
        appendNumberLine(out, line.DrawStyle);
        appendNumberLine(out, line.Spare1);
        appendNumberLine(out, line.Fnode);
        appendNumberLine(out, line.Snode);
        appendNumberLine(out, line.Spare2);
        appendTextLine(out, codec, line.Label);
        hasCarriageReturn = hasCarriageReturn || line.Label.contains(u'\r');
    }
    for (int i = 1; i <= model.gNCount; ++i) {
        const NodeRecord& node = model.gNArray[size_t(i)];
        if (node.isDeleted())
            continue;
        // Eight numbers and five texts must follow, thirteen lines in all, since the reader skips
        // exactly that many to reach the next marker.
        out.append("*node\r\n");
        appendNumberLine(out, node.Num);
        appendNumberLine(out, node.X);
        appendNumberLine(out, node.Y);
        appendNumberLine(out, node.Radius);
        appendNumberLine(out, node.Color);
        appendNumberLine(out, node.DrawStyle);
        appendNumberLine(out, node.FillColor);
        appendNumberLine(out, node.FillStyle);
        for (const QString* text : {&node.Label, &node.Extra1, &node.Extra2, &node.Extra3, &node.Extra4}) {
            appendTextLine(out, codec, *text);
            hasCarriageReturn = hasCarriageReturn || text->contains(u'\r');
        }
    }
    if (!hasCarriageReturn && !codec.hasError())
        return true;

    // Rare: find the first text at fault so that the message can name it.
    problem = QStringLiteral("a text cannot be stored");
    visitTexts(model, [&](const QString& text, const QString& what) {
        if (text.contains(u'\r')) {
            problem = QStringLiteral("%1 holds a line break (carriage return), which would split "
                                     "it across lines of the file")
                          .arg(what);
            // Returning false ends the walk, so problem keeps the first fault in file order.
            return false;
        }
        if (!FileTextCodec::isEncodable(text)) {
            problem = QStringLiteral("%1 holds characters that cannot be stored in GB18030").arg(what);
            return false;
        }
        return true;
    });
    out.clear();
    return false;
}
