/*
 * Reads a drawing's lines into node and line records in two stages. ScanRecords first finds the
 * marker line of each record and checks that all its fields lie within the file; ReadNodeRecords
 * and ReadLineRecords then fetch each field at a fixed distance from its marker, without checking
 * bounds again. The scan therefore has to succeed before its lists are used. mGetDrawingRange
 * stands apart and needs only the second line. Each function stops at its first failure and
 * reports the line number with a message.
 */
#include "model/RecordReader.h"

#include "model/NumberText.h"

#include <QList>
#include <cfloat>
#include <cmath>

namespace {

// Lines that follow the marker, which is not counted: eight numbers and five texts for a node,
// seven numbers and one text for a line.
constexpr int kNodeFieldLines = 13;
constexpr int kLineFieldLines = 8;

// Strict rejects a field that holds anything besides a number and spaces. Leading takes the number
// at the start and reads a field without one as 0, so "12abc" fails as Strict and gives 12 as
// Leading.
enum class Conversion { Strict, Leading };

// How to read one number line: the name used in messages, the conversion, and the inclusive limits
// of the field that will hold the value.
struct NumberField {
    const char* name;
    Conversion conversion;
    int64_t lo;
    int64_t hi;
};

constexpr int64_t kMin16 = INT16_MIN, kMax16 = INT16_MAX;
constexpr int64_t kMin32 = INT32_MIN, kMax32 = INT32_MAX;

// Prepares file text for a message, cut to 40 bytes so that a huge line cannot swamp it. The cut
// may split a multi-byte character, so a codec of its own keeps any resulting error out of the
// caller's codec.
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
    // Twelve digits cannot overflow 64 bits. A longer run leaves digits unread, fails the end
    // check below and goes to the general conversion, so a 5 behind many leading zeros still reads
    // as 5.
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

// Writes out only on success; otherwise failure describes the line and the caller has to stop.
bool readNumber(const FileLines& lines, qsizetype lineNo, const NumberField& field, int32_t& out,
                ParseFailure& failure)
{
    const QByteArrayView text = lines.line(lineNo);
    std::optional<int32_t> value;
    if (const std::optional<int64_t> plain = plainInteger(text)) {
        // A plain integer outside the limits leaves value empty and shares the "does not fit"
        // message below with the general path.
        if (*plain >= field.lo && *plain <= field.hi)
            value = int32_t(*plain);
    } else {
        const QString latin = QString::fromLatin1(text);
        if (field.conversion == Conversion::Strict) {
            qsizetype consumed = 0;
            // StrictInteger returns nullopt both for text that is no number and for a number out
            // of range, so the first case is tested here to give each its own message.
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

// Tests the first five characters only, in either case, so "*Node" followed by other text still
// counts. The array size of 6 is the five characters plus the terminator. A leading space prevents
// a match.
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

}  // namespace

// Lists where the records start, without converting any field. Lines outside records are skipped,
// while the fields of a record are jumped over unread, so a label that reads "*node" is not taken
// for a marker.
bool ScanRecords(const FileLines& lines, RecordStarts& starts, ParseFailure& failure)
{
    const qsizetype count = lines.gFileLineCount();
    qsizetype i = 1;
    while (i <= count) {
        const QByteArrayView text = lines.line(i);
        const bool node = isMarker(text, "*NODE");
        const bool line = !node && isMarker(text, "*LINE");
        if (!node && !line) {
            ++i;
            continue;
        }
        const int fields = node ? kNodeFieldLines : kLineFieldLines;
        const char* kind = node ? "node" : "line";
        std::vector<uint32_t>& list = node ? starts.nodes : starts.lines;
        if (i + fields > count) {
            failure = {i, QStringLiteral("the %1 record that starts here is cut short by the end "
                                         "of the file (it needs %2 more lines, the file has %3)")
                              .arg(QLatin1String(kind))
                              .arg(fields)
                              .arg(count - i)};
            return false;
        }
        // Checked before adding, so exactly kMaxEntries records of a kind are accepted and the
        // next one fails.
        if (list.size() >= size_t(kMaxEntries)) {
            failure = {i, QStringLiteral("the drawing holds more than %1 %2 records")
                              .arg(kMaxEntries)
                              .arg(QLatin1String(kind))};
            return false;
        }
        list.push_back(uint32_t(i));
        i += fields + 1;
    }
    return true;
}

// Appends to nodes. When a field fails, the nodes converted before it stay in the vector, so the
// caller must not take its contents for a whole drawing.
bool ReadNodeRecords(const FileLines& lines, const std::vector<uint32_t>& starts,
                     FileTextCodec& codec, std::vector<NodeRecord>& nodes, ParseFailure& failure)
{
    // The order is that of the lines in the file, and each entry's index is also its place in v.
    // The 16-bit limits are what let the casts below keep every value intact.
    static const NumberField fields[] = {
        {"node number", Conversion::Strict, kMin16, kMax16},
        {"x", Conversion::Leading, kMin16, kMax16},
        {"y", Conversion::Leading, kMin16, kMax16},
        {"radius", Conversion::Leading, kMin16, kMax16},
        {"outline colour", Conversion::Leading, kMin32, kMax32},
        {"outline style", Conversion::Leading, kMin16, kMax16},
        {"fill colour", Conversion::Leading, kMin32, kMax32},
        {"fill style", Conversion::Leading, kMin16, kMax16},
    };
    nodes.reserve(nodes.size() + starts.size());
    for (const uint32_t start : starts) {
        int32_t v[8];
        for (int k = 0; k < 8; ++k)
            if (!readNumber(lines, start + 1 + k, fields[k], v[k], failure))
                return false;
        NodeRecord node;
        node.Num = int16_t(v[0]);
        node.X = int16_t(v[1]);
        node.Y = int16_t(v[2]);
        node.Radius = int16_t(v[3]);
        node.Color = v[4];
        node.DrawStyle = int16_t(v[5]);
        node.FillColor = v[6];
        node.FillStyle = int16_t(v[7]);
        // The texts follow the eight numbers, at distances 9 to 13 from the marker. Decoding
        // errors are not checked here; the codec belongs to the caller, who can ask it afterwards.
        node.Label = codec.decode(lines.line(start + 9));
        node.Extra1 = codec.decode(lines.line(start + 10));
        node.Extra2 = codec.decode(lines.line(start + 11));
        node.Extra3 = codec.decode(lines.line(start + 12));
        node.Extra4 = codec.decode(lines.line(start + 13));
        node.Deleted = kFalse16;
        nodes.push_back(std::move(node));
    }
    return true;
}

bool ReadLineRecords(const FileLines& lines, const std::vector<uint32_t>& starts,
                     FileTextCodec& codec, std::vector<LineRecord>& records, int16_t& highestNum,
                     ParseFailure& failure)
{
    // The first four fields must be clean numbers, but a blank node number reads as 0. Both spare
    // values have the same name in messages, so the reported line number tells them apart.
    static const NumberField fields[] = {
        {"line number", Conversion::Strict, kMin16, kMax16},
        {"colour", Conversion::Strict, kMin32, kMax32},
        {"dash style", Conversion::Strict, kMin16, kMax16},
        {"spare value", Conversion::Strict, kMin16, kMax16},
        {"start node number", Conversion::Leading, kMin16, kMax16},
        {"end node number", Conversion::Leading, kMin16, kMax16},
        {"spare value", Conversion::Leading, kMin16, kMax16},
    };
    records.reserve(records.size() + starts.size());
    for (const uint32_t start : starts) {
        int32_t v[7];
        for (int k = 0; k < 7; ++k)
            if (!readNumber(lines, start + 1 + k, fields[k], v[k], failure))
                return false;
        LineRecord line;
        line.Num = int16_t(v[0]);
        line.Color = v[1];
        line.DrawStyle = int16_t(v[2]);
        line.Spare1 = int16_t(v[3]);
        line.Fnode = int16_t(v[4]);
        line.Snode = int16_t(v[5]);
        line.Spare2 = int16_t(v[6]);
        line.Label = codec.decode(lines.line(start + 8));
        line.Deleted = kFalse16;
        // Only ever raised, so the caller's starting value counts: starting from 0, a file with
        // only negative numbers leaves it at 0.
        highestNum = std::max(highestNum, line.Num);
        records.push_back(std::move(line));
    }
    return true;
}

bool mGetDrawingRange(const FileLines& lines, DrawingRange& range, ParseFailure& failure)
{
    if (lines.gFileLineCount() < 2) {
        failure = {2, QStringLiteral("the drawing range is missing (the file has %1 line%2, a "
                                     "drawing needs at least two)")
                          .arg(lines.gFileLineCount())
                          .arg(lines.gFileLineCount() == 1 ? "" : "s")};
        return false;
    }
    const QByteArrayView text = lines.line(2);
    float values[4];
    qsizetype pos = 0;
    for (int k = 0; k < 4; ++k) {
        // pos passes the end only when no comma followed the previous value. "0,0,310" therefore
        // fails at the fourth value, while "0,0,310," has an empty fourth part, which reads as 0.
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
        // Compared as double before narrowing, so 1e39 is caught, and so is the infinity that
        // LeadingNumber returns for 1e400. The negated form would refuse a NaN as well.
        if (!(std::fabs(value) <= double(FLT_MAX))) {
            failure = {2, QStringLiteral("the drawing range \"%1\" holds a value beyond single "
                                         "precision")
                              .arg(shown(text))};
            return false;
        }
        values[k] = float(value);
        pos = comma + 1;
    }
    // Assigned only once all four values have passed, so a failure leaves the caller's range as it
    // was.
    range = {values[0], values[1], values[2], values[3]};
    return true;
}
