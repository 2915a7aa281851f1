#include "model/RecordReader.h"

#include "model/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kNodeFieldLines = 13;
constexpr int kLineFieldLines = 8;

enum class Conversion { Strict, Leading };

struct NumberField {
    const char* name;
    Conversion conversion;
    int64_t lo;
    int64_t hi;
};

constexpr int64_t kMin16 = INT16_MIN, kMax16 = INT16_MAX;
constexpr int64_t kMin32 = INT32_MIN, kMax32 = INT32_MAX;

QString shown(QByteArrayView bytes)
{
    QString text = FileTextCodec().decode(bytes.first(std::min<qsizetype>(bytes.size(), 40)));
    if (bytes.size() > 40)
        text += QStringLiteral("...");
    return text;
}

// Plain integers (spaces, an optional sign, digits, spaces) are nearly every number line, and
// they need no rounding; everything else goes through the general conversions. Non-ASCII bytes
// can never be part of a number, so their Latin-1 reading converts exactly as the decoded text.
std::optional<int64_t> plainInteger(QByteArrayView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const qsizetype firstDigit = i;
    int64_t value = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9' && i - firstDigit < 12)
        value = value * 10 + (s[i++] - '0');
    if (i == firstDigit)
        return std::nullopt;
    while (i < n && s[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    return negative ? -value : value;
}

bool readNumber(QByteArrayView text, qsizetype lineNo, const NumberField& field, int32_t& out,
                ParseFailure& failure)
{
    std::optional<int32_t> value;
    if (const std::optional<int64_t> plain = plainInteger(text)) {
        if (*plain >= field.lo && *plain <= field.hi)
            value = int32_t(*plain);
    } else {
        const QString latin = QString::fromLatin1(text);
        if (field.conversion == Conversion::Strict) {
            qsizetype consumed = 0;
            const bool numeric = LeadingNumber(latin, &consumed).has_value()
                && TrimSpaces(latin.sliced(consumed)).isEmpty();
            if (!numeric) {
                failure = {lineNo, QStringLiteral("the %1 \"%2\" is not a number")
                                       .arg(QLatin1String(field.name), shown(text))};
                return false;
            }
            value = StrictInteger(latin, field.lo, field.hi);
        } else {
            value = LeadingInteger(latin, field.lo, field.hi);
        }
    }
    if (!value) {
        failure = {lineNo, QStringLiteral("the %1 \"%2\" does not fit its field (%3 to %4)")
                               .arg(QLatin1String(field.name), shown(text))
                               .arg(field.lo)
                               .arg(field.hi)};
        return false;
    }
    out = *value;
    return true;
}

bool isMarker(QByteArrayView line, const char (&upper)[6])
{
    if (line.size() < 5 || line[0] != '*')
        return false;
    const QByteArrayView head = line.first(5);
    if (IsAscii(head)) {
        for (int k = 0; k < 5; ++k) {
            char c = head[k];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != upper[k])
                return false;
        }
        return true;
    }
    // Upper-casing beyond ASCII can still produce a marker letter (dotless i gives I).
    // A line that is not valid text is no marker; as a stray line it is skipped unread.
    FileTextCodec codec;
    return codec.decode(line).left(5).toUpper() == QLatin1String(upper) && !codec.hasError();
}

// Reads the next fieldCount lines after a marker; false when the file ends first.
bool takeFields(LineCursor& cursor, QByteArrayView* fields, int fieldCount, const char* kind,
                ParseFailure& failure)
{
    const qsizetype marker = cursor.lineNumber();
    for (int k = 0; k < fieldCount; ++k) {
        if (!cursor.next(fields[k])) {
            failure = {marker, QStringLiteral("the %1 record that starts here is cut short by the "
                                              "end of the file (it needs %2 more lines, the file "
                                              "has %3)")
                                   .arg(QLatin1String(kind))
                                   .arg(fieldCount)
                                   .arg(k)};
            return false;
        }
    }
    return true;
}

bool readNumbers(const QByteArrayView* fields, qsizetype firstLine, const NumberField* numberFields,
                 int count, int32_t* values, ParseFailure& failure)
{
    for (int k = 0; k < count; ++k)
        if (!readNumber(fields[k], firstLine + k, numberFields[k], values[k], failure))
            return false;
    return true;
}

}  // namespace

bool ReadNodeRecord(LineCursor& cursor, FileTextCodec& codec, NodeRecord& node,
                    ParseFailure& failure)
{
    static const NumberField numberFields[] = {
        {"node number", Conversion::Strict, kMin16, kMax16},
        {"x", Conversion::Leading, kMin16, kMax16},
        {"y", Conversion::Leading, kMin16, kMax16},
        {"radius", Conversion::Leading, kMin16, kMax16},
        {"outline colour", Conversion::Leading, kMin32, kMax32},
        {"outline style", Conversion::Leading, kMin16, kMax16},
        {"fill colour", Conversion::Leading, kMin32, kMax32},
        {"fill style", Conversion::Leading, kMin16, kMax16},
    };
    const qsizetype marker = cursor.lineNumber();
    QByteArrayView fields[kNodeFieldLines];
    int32_t v[8];
    if (!takeFields(cursor, fields, kNodeFieldLines, "node", failure)
        || !readNumbers(fields, marker + 1, numberFields, 8, v, failure))
        return false;
    node.Num = int16_t(v[0]);
    node.X = int16_t(v[1]);
    node.Y = int16_t(v[2]);
    node.Radius = int16_t(v[3]);
    node.Color = v[4];
    node.DrawStyle = int16_t(v[5]);
    node.FillColor = v[6];
    node.FillStyle = int16_t(v[7]);
    node.Label = codec.decode(fields[8]);
    node.Extra1 = codec.decode(fields[9]);
    node.Extra2 = codec.decode(fields[10]);
    node.Extra3 = codec.decode(fields[11]);
    node.Extra4 = codec.decode(fields[12]);
    node.Deleted = kFalse16;
    return true;
}

bool ReadLineRecord(LineCursor& cursor, FileTextCodec& codec, LineRecord& line,
                    ParseFailure& failure)
{
    static const NumberField numberFields[] = {
        {"line number", Conversion::Strict, kMin16, kMax16},
        {"colour", Conversion::Strict, kMin32, kMax32},
        {"dash style", Conversion::Strict, kMin16, kMax16},
        {"spare value", Conversion::Strict, kMin16, kMax16},
        {"start node number", Conversion::Leading, kMin16, kMax16},
        {"end node number", Conversion::Leading, kMin16, kMax16},
        {"spare value", Conversion::Leading, kMin16, kMax16},
    };
    const qsizetype marker = cursor.lineNumber();
    QByteArrayView fields[kLineFieldLines];
    int32_t v[7];
    if (!takeFields(cursor, fields, kLineFieldLines, "line", failure)
        || !readNumbers(fields, marker + 1, numberFields, 7, v, failure))
        return false;
    line.Num = int16_t(v[0]);
    line.Color = v[1];
    line.DrawStyle = int16_t(v[2]);
    line.Spare1 = int16_t(v[3]);
    line.Fnode = int16_t(v[4]);
    line.Snode = int16_t(v[5]);
    line.Spare2 = int16_t(v[6]);
    line.Label = codec.decode(fields[7]);
    line.Deleted = kFalse16;
    return true;
}

bool ReadRecords(const FileLines& lines, FileTextCodec& codec, RecordTables& tables,
                 ParseFailure& failure)
{
    // Room for as many records as the file could hold (a record line takes at least a line
    // end), so the tables are not copied while they grow; pages never written cost nothing.
    const size_t size = size_t(lines.bytes.size());
    tables.nodes.reserve(tables.nodes.size() + std::min<size_t>(kMaxEntries, size / (2 * (kNodeFieldLines + 1))));
    tables.lines.reserve(tables.lines.size() + std::min<size_t>(kMaxEntries, size / (2 * (kLineFieldLines + 1))));
    LineCursor cursor(lines);
    QByteArrayView text;
    while (cursor.next(text)) {
        const bool node = isMarker(text, "*NODE");
        if (!node && !isMarker(text, "*LINE"))
            continue;
        std::vector<uint32_t>& markers = node ? tables.nodeMarkers : tables.lineMarkers;
        if (markers.size() >= size_t(kMaxEntries)) {
            failure = {cursor.lineNumber(), QStringLiteral("the drawing holds more than %1 %2 records")
                                                .arg(kMaxEntries)
                                                .arg(QLatin1String(node ? "node" : "line"))};
            return false;
        }
        markers.push_back(uint32_t(cursor.lineNumber()));
        if (node) {
            if (!ReadNodeRecord(cursor, codec, tables.nodes.emplace_back(), failure))
                return false;
        } else {
            LineRecord& line = tables.lines.emplace_back();
            if (!ReadLineRecord(cursor, codec, line, failure))
                return false;
            tables.highestLineNum = std::max(tables.highestLineNum, line.Num);
        }
    }
    return true;
}

bool mGetDrawingRange(const FileLines& lines, DrawingRange& range, ParseFailure& failure)
{
    LineCursor cursor(lines);
    QByteArrayView text;
    if (!cursor.next(text) || !cursor.next(text)) {
        const qsizetype count = cursor.lineNumber();
        failure = {2, QStringLiteral("the drawing range is missing (the file has %1 line%2, a "
                                     "drawing needs at least two)")
                          .arg(count)
                          .arg(QLatin1String(count == 1 ? "" : "s"))};
        return false;
    }
    float values[4];
    qsizetype pos = 0;
    for (int k = 0; k < 4; ++k) {
        if (pos > text.size()) {
            failure = {2, QStringLiteral("the drawing range \"%1\" needs four values separated "
                                         "by \",\"")
                              .arg(shown(text))};
            return false;
        }
        qsizetype comma = text.indexOf(',', pos);
        if (comma < 0)
            comma = text.size();
        const double value =
            LeadingNumber(QString::fromLatin1(text.sliced(pos, comma - pos))).value_or(0.0);
        if (!(std::fabs(value) <= double(FLT_MAX))) {
            failure = {2, QStringLiteral("the drawing range \"%1\" holds a value beyond single "
                                         "precision")
                              .arg(shown(text))};
            return false;
        }
        values[k] = float(value);
        pos = comma + 1;
    }
    range = {values[0], values[1], values[2], values[3]};
    return true;
}

qsizetype FirstUndecodableText(const FileLines& lines)
{
    // Only reached for a file already known to hold such a text: read it again, slowly.
    LineCursor cursor(lines);
    QByteArrayView text;
    while (cursor.next(text)) {
        const bool node = isMarker(text, "*NODE");
        if (!node && !isMarker(text, "*LINE"))
            continue;
        const int fields = node ? kNodeFieldLines : kLineFieldLines;
        for (int k = 1; k <= fields && cursor.next(text); ++k)
            if (k > fields - (node ? 5 : 1) && !FileTextCodec::isDecodable(text))
                return cursor.lineNumber();
    }
    return 0;
}
