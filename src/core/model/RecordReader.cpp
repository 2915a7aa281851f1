#include "model/RecordReader.h"

#include "model/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

// Strict refuses a line that is not wholly a number, Leading reads such a line as its leading
// number or 0, and Text skips number conversion. For "12abc", Strict fails and Leading gives 12.
enum class Conversion { Strict, Leading, Text };

// One field line of a record: its name in messages, how it is read and where it is stored.
// A number field is 16-bit (narrow) or 32-bit (wide); a text field is stored as read.
template <typename Record> struct Field {
    const char* name;
    Conversion conversion;
    // One of these three member pointers is set per field. A null narrow in a number field is what
    // selects the 32-bit range and the wide member.
    int16_t Record::*narrow = nullptr;
    int32_t Record::*wide = nullptr;
    QString Record::*text = nullptr;
};

template <typename Record>
constexpr Field<Record> narrow(const char* name, Conversion conversion, int16_t Record::*member)
{
    return {name, conversion, member, nullptr, nullptr};
}

template <typename Record>
constexpr Field<Record> wide(const char* name, Conversion conversion, int32_t Record::*member)
{
    return {name, conversion, nullptr, member, nullptr};
}

template <typename Record> constexpr Field<Record> text(const char* name, QString Record::*member)
{
    return {name, Conversion::Text, nullptr, nullptr, member};
}

// The lines after a record's marker, in file order.
constexpr Field<NodeRecord> kNodeFields[] = {
    narrow("node number", Conversion::Strict, &NodeRecord::Num),
    narrow("x", Conversion::Leading, &NodeRecord::X),
    narrow("y", Conversion::Leading, &NodeRecord::Y),
    narrow("radius", Conversion::Leading, &NodeRecord::Radius),
    wide("outline colour", Conversion::Leading, &NodeRecord::Color),
    narrow("outline style", Conversion::Leading, &NodeRecord::DrawStyle),
    wide("fill colour", Conversion::Leading, &NodeRecord::FillColor),
    narrow("fill style", Conversion::Leading, &NodeRecord::FillStyle),
    text("label", &NodeRecord::Label),
    text("first spare text", &NodeRecord::Extra1),
    text("second spare text", &NodeRecord::Extra2),
    text("third spare text", &NodeRecord::Extra3),
    text("fourth spare text", &NodeRecord::Extra4),
};

// The order of entries is the order of lines in the file, and the array length is the number of
// lines a record consumes, so adding or moving an entry changes the format that is accepted.
constexpr Field<LineRecord> kLineFields[] = {
    narrow("line number", Conversion::Strict, &LineRecord::Num),
    wide("colour", Conversion::Strict, &LineRecord::Color),
    narrow("dash style", Conversion::Strict, &LineRecord::DrawStyle),
    narrow("spare value", Conversion::Strict, &LineRecord::Spare1),
    narrow("start node number", Conversion::Leading, &LineRecord::Fnode),
    narrow("end node number", Conversion::Leading, &LineRecord::Snode),
    narrow("spare value", Conversion::Leading, &LineRecord::Spare2),
    text("label", &LineRecord::Label),
};

template <typename Record> constexpr int64_t lowest(const Field<Record>& field)
{
    return field.narrow ? INT16_MIN : INT32_MIN;
}

template <typename Record> constexpr int64_t highest(const Field<Record>& field)
{
    return field.narrow ? INT16_MAX : INT32_MAX;
}

// Markers are ASCII: compared on the bytes, letters in any case, never through a decoder.
bool isMarker(QByteArrayView line, const char (&upper)[6])
{
    if (line.size() < 5 || line[0] != upper[0]) // '*' has no case
        return false;
    for (int k = 0; k < 5; ++k) {
        char c = line[k];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != upper[k])
            return false;
    }
    return true;
}

bool isNodeMarker(QByteArrayView line) { return isMarker(line, "*NODE"); }

bool isLineMarker(QByteArrayView line) { return isMarker(line, "*LINE"); }

template <typename Record>
bool readNumber(QByteArrayView text, qsizetype lineNo, const Field<Record>& field, int32_t& out,
                Result& failure)
{
    const int64_t lo = lowest(field);
    const int64_t hi = highest(field);
    const bool strict = field.conversion == Conversion::Strict;
    std::optional<int32_t> value;
    if (const std::optional<int64_t> plain = PlainInteger(text)) { // the common case, inline
        if (*plain >= lo && *plain <= hi)
            value = int32_t(*plain);
    } else {
        value = strict ? StrictInteger(text, lo, hi) : LeadingInteger(text, lo, hi);
    }
    if (!value) {
        const bool number = !strict || StrictNumber(text).has_value();
        const QString shown = ShownFileText(text);
        const QLatin1String name(field.name);
        failure = LineFault(
            lineNo, number ? QStringLiteral("the %1 \"%2\" does not fit its field (%3 to %4)")
                                 .arg(name, shown)
                                 .arg(lo)
                                 .arg(hi)
                           : QStringLiteral("the %1 \"%2\" is not a number").arg(name, shown));
        return false;
    }
    out = *value;
    return true;
}

// One record whose marker the cursor has just passed: its field lines, then their values.
// The failure is filled only when there is one, so a record read whole costs no result.
template <typename Record, size_t N>
bool readRecord(LineCursor& cursor, FileTextCodec& codec, const Field<Record> (&fields)[N],
                const char* kind, Record& record, Result& failure)
{
    const qsizetype marker = cursor.lineNumber();
    QByteArrayView lines[N];
    for (size_t k = 0; k < N; ++k) {
        if (!cursor.next(lines[k])) {
            failure = LineFault(marker, QStringLiteral("the %1 record that starts here is cut "
                                                       "short by the end of the file (it needs "
                                                       "%2 more lines, the file has %3)")
                                            .arg(QLatin1String(kind))
                                            .arg(N)
                                            .arg(k));
            return false;
        }
        if (fields[k].conversion != Conversion::Text &&
            (isNodeMarker(lines[k]) || isLineMarker(lines[k]))) {
            failure = LineFault(marker,
                                QStringLiteral("the %1 record that starts here is cut short: line "
                                               "%2 holds the record marker \"%3\" where its %4 "
                                               "belongs")
                                    .arg(QLatin1String(kind))
                                    .arg(cursor.lineNumber())
                                    .arg(ShownFileText(lines[k]), QLatin1String(fields[k].name)));
            return false;
        }
    }
    for (size_t k = 0; k < N; ++k) {
        const Field<Record>& field = fields[k];
        if (field.conversion == Conversion::Text) {
            record.*field.text = codec.decode(lines[k]);
            continue;
        }
        int32_t value = 0;
        if (!readNumber(lines[k], marker + 1 + qsizetype(k), field, value, failure))
            return false;
        if (field.narrow)
            record.*field.narrow = int16_t(value);
        else
            record.*field.wide = value;
    }
    record.Deleted = kFalse16;
    return true;
}

// The record as nearly every file holds it: each number a plain whole number that fits its
// field, read in one pass over its line. False as soon as a line is not like that; the caller
// then reads the record again from its marker the general way, which gives the value or the
// fault of every line, so this one never needs to tell why.
template <typename Record, size_t N>
bool readPlainRecord(LineCursor& cursor, FileTextCodec& codec, const Field<Record> (&fields)[N],
                     Record& record)
{
    for (const Field<Record>& field : fields) {
        if (field.conversion == Conversion::Text) {
            QByteArrayView text;
            if (!cursor.next(text))
                return false;
            record.*field.text = codec.decode(text);
            continue;
        }
        int64_t value = 0;
        if (!cursor.nextPlainInteger(value) || value < lowest(field) || value > highest(field))
            return false;
        if (field.narrow)
            record.*field.narrow = int16_t(value);
        else
            record.*field.wide = int32_t(value);
    }
    record.Deleted = kFalse16;
    return true;
}

template <typename Record, size_t N>
bool readAnyRecord(LineCursor& cursor, FileTextCodec& codec, const Field<Record> (&fields)[N],
                   const char* kind, Record& record, Result& failure)
{
    const LineCursor marker = cursor;
    if (readPlainRecord(cursor, codec, fields, record))
        return true;
    cursor = marker;
    return readRecord(cursor, codec, fields, kind, record, failure);
}

// The line number of the first text field of the record that is not valid GB18030; 0 if none.
template <typename Record, size_t N>
qsizetype firstUndecodable(LineCursor& cursor, const Field<Record> (&fields)[N])
{
    QByteArrayView line;
    for (const Field<Record>& field : fields)
        if (cursor.next(line) && field.conversion == Conversion::Text &&
            !FileTextCodec::isDecodable(line))
            return cursor.lineNumber();
    return 0;
}

} // namespace

Result LineFault(qsizetype line, const QString& reason)
{
    return Result::BadInput(
        line == 0 ? reason : QStringLiteral("line %1: %2").arg(line).arg(reason), reason);
}

Result ReadNodeRecord(LineCursor& cursor, FileTextCodec& codec, NodeRecord& node)
{
    Result failure;
    readAnyRecord(cursor, codec, kNodeFields, "node", node, failure);
    return failure;
}

Result ReadLineRecord(LineCursor& cursor, FileTextCodec& codec, LineRecord& line)
{
    Result failure;
    readAnyRecord(cursor, codec, kLineFields, "line", line, failure);
    return failure;
}

Result ReadRecords(const FileLines& lines, FileTextCodec& codec, RecordTables& tables)
{
    // Room for as many records as the file could hold (a record line takes at least a line
    // end), so the tables are not copied while they grow; pages never written cost nothing.
    const size_t size = size_t(lines.bytes.size());
    tables.nodes.reserve(tables.nodes.size() +
                         std::min<size_t>(kMaxEntries, size / (2 * (std::size(kNodeFields) + 1))));
    tables.lines.reserve(tables.lines.size() +
                         std::min<size_t>(kMaxEntries, size / (2 * (std::size(kLineFields) + 1))));
    int nodeCount = 0;
    int lineCount = 0;
    Result failure;
    // The lines between records are skipped by a cursor of its own, which never leaves this
    // loop and so stays in registers; the records are read through a copy.
    LineCursor scan(lines);
    QByteArrayView text;
    while (scan.next(text)) {
        const bool node = isNodeMarker(text);
        if (!node && !isLineMarker(text))
            continue;
        int& count = node ? nodeCount : lineCount;
        if (count >= kMaxEntries) {
            return LineFault(scan.lineNumber(),
                             QStringLiteral("the drawing holds more than %1 %2 records")
                                 .arg(kMaxEntries)
                                 .arg(QLatin1String(node ? "node" : "line")));
        }
        ++count;
        LineCursor cursor = scan;
        if (node) {
            if (!readAnyRecord(cursor, codec, kNodeFields, "node", tables.nodes.emplace_back(),
                               failure))
                return failure;
        } else {
            LineRecord& line = tables.lines.emplace_back();
            if (!readAnyRecord(cursor, codec, kLineFields, "line", line, failure))
                return failure;
            tables.highestLineNum = std::max(tables.highestLineNum, line.Num);
        }
        scan = cursor;
    }
    return {};
}

Result mGetDrawingRange(const FileLines& lines, DrawingRange& range)
{
    LineCursor cursor(lines);
    QByteArrayView text;
    if (!cursor.next(text) || !cursor.next(text)) {
        const qsizetype count = cursor.lineNumber();
        if (count == 1 && lines.bytes.contains('\n')) {
            return LineFault(
                0, QStringLiteral("its lines end in LF only, where a drawing needs CR LF"));
        }
        return LineFault(2, QStringLiteral("the drawing range is missing (the file has %1 line%2, "
                                           "a drawing needs at least two)")
                                .arg(count)
                                .arg(QLatin1String(count == 1 ? "" : "s")));
    }
    float values[4];
    qsizetype pos = 0;
    for (int k = 0; k < 4; ++k) {
        if (pos > text.size()) {
            return LineFault(2, QStringLiteral("the drawing range \"%1\" needs four values "
                                               "separated by \",\"")
                                    .arg(ShownFileText(text)));
        }
        qsizetype comma = text.indexOf(',', pos);
        if (comma < 0)
            comma = text.size();
        const double value = LeadingNumber(text.sliced(pos, comma - pos)).value_or(0.0);
        if (!(std::fabs(value) <= double(FLT_MAX))) {
            return LineFault(2, QStringLiteral("the drawing range \"%1\" holds a value beyond "
                                               "single precision")
                                    .arg(ShownFileText(text)));
        }
        values[k] = float(value);
        pos = comma + 1;
    }
    range = {values[0], values[1], values[2], values[3]};
    return {};
}

// Returns 0 when every text decodes, which cannot be mistaken for a line because numbering starts
// at 1. Fields are consumed with their record, so a label that looks like a marker does not start
// a new one here either.
qsizetype FirstUndecodableText(const FileLines& lines)
{
    // Only reached for a file already known to hold such a text: read it again, slowly, record
    // by record as ReadRecords does.
    LineCursor cursor(lines);
    QByteArrayView text;
    while (cursor.next(text)) {
        qsizetype found = 0;
        if (isNodeMarker(text))
            found = firstUndecodable(cursor, kNodeFields);
        else if (isLineMarker(text))
            found = firstUndecodable(cursor, kLineFields);
        if (found != 0)
            return found;
    }
    return 0;
}
