/*
 * Turns text into numbers and numbers into text. Short whole numbers are tried first through
 * PlainInteger; other texts go to leadingNumber, which copies the characters of a number into an
 * ASCII string for std::from_chars. The strict readings add a check of what follows the number,
 * and the integer readings round through FitInteger before they test the range. Templates do the
 * work for UTF-16 and byte texts alike, and the exported overloads pick the view. The field
 * readers also say why a text was refused. In the other direction digits are made without a
 * locale, and the user's separator goes in last.
 */
#include "model/NumberText.h"

#include "model/ByteText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

double RoundHalfEven(double v)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(v);
}

namespace
{

// The character at k when it is ASCII; anything else, which no number holds, reads as 0.
char asciiAt(QStringView text, qsizetype k)
{
    const char16_t c = text[k].unicode();
    return c < 0x80 ? char(c) : '\0';
}

char asciiAt(QByteArrayView text, qsizetype k)
{
    const char c = text[k];
    return uchar(c) < 0x80 ? c : '\0';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Scans with j, which moves past a part only once that part is accepted, while k looks ahead. So
// "12e+" gives 12 with consumed at 2: the exponent has no digits and is dropped whole.
template <typename View> std::optional<double> leadingNumber(View text, qsizetype* consumed)
{
    const qsizetype n = text.size();
    // Past the end reads as 0, which is neither a digit, a sign nor a space, so the loops below
    // stop there without a bounds check of their own.
    const auto at = [&](qsizetype k) { return k < n ? asciiAt(text, k) : '\0'; };
    qsizetype j = 0;
    while (at(j) == ' ')
        ++j;
    const bool negative = at(j) == '-';
    if (at(j) == '+' || at(j) == '-')
        ++j;

    // Only a minus is copied: std::from_chars refuses a leading plus.
    std::string digits = negative ? "-" : "";
    bool anyDigit = false;
    qsizetype k = 0;
    while (isDigit(at(j))) {
        digits += at(j++);
        anyDigit = true;
    }
    if (at(j) == '.') {
        k = j + 1;
        std::string fraction;
        while (isDigit(at(k)))
            fraction += at(k++);
        // A point needs a digit on at least one side: "5." and ".5" are numbers, "." alone is not.
        if (anyDigit || !fraction.empty()) {
            digits += '.';
            digits += fraction;
            anyDigit = true;
            j = k;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (at(j) == 'e' || at(j) == 'E') {
        k = j + 1;
        std::string exponent = "e";
        if (at(k) == '+' || at(k) == '-')
            exponent += at(k++);
        bool expDigit = false;
        while (isDigit(at(k))) {
            exponent += at(k++);
            expDigit = true;
        }
        if (expDigit) {
            digits += exponent;
            j = k;
        }
    }
    double value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond double: an underflow reads as 0, an overflow as an infinity that no field holds.
        const bool underflow = digits.find("e-") != std::string::npos;
        value = underflow ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    // Written only on success, so a caller that reads it after nullopt finds its own starting
    // value. Leading spaces count: "  7 " gives 3.
    if (consumed)
        *consumed = j;
    return value;
}

// The bounds must themselves lie within 32 bits, since the cast relies on this check alone.
std::optional<int32_t> fitWhole(int64_t value, int64_t lo, int64_t hi)
{
    return value >= lo && value <= hi ? std::optional<int32_t>(int32_t(value)) : std::nullopt;
}

template <typename View> std::optional<double> strictNumber(View text)
{
    qsizetype consumed = 0;
    const std::optional<double> value = leadingNumber(text, &consumed);
    if (!value)
        return std::nullopt;
    // A character beyond ASCII comes back as 0 here, not as a space, so it refuses the text just
    // as a second number does in "7 8".
    for (qsizetype k = consumed; k < text.size(); ++k)
        if (asciiAt(text, k) != ' ')
            return std::nullopt;
    return value;
}

// A plain whole number outside the bounds is refused at once. Only other forms need the general
// way: "1e3" gives 1000 and "2.5" gives 2.
template <typename View> std::optional<int32_t> strictInteger(View text, int64_t lo, int64_t hi)
{
    if (const std::optional<int64_t> plain = PlainInteger(text))
        return fitWhole(*plain, lo, hi);
    const std::optional<double> value = strictNumber(text);
    return value ? FitInteger(*value, lo, hi) : std::nullopt;
}

template <typename View> std::optional<int32_t> leadingInteger(View text, int64_t lo, int64_t hi)
{
    if (const std::optional<int64_t> plain = PlainInteger(text))
        return fitWhole(*plain, lo, hi);
    // The 0 that stands in for a missing number must fit as well: "abc" with bounds 1 to 10 gives
    // nullopt.
    return FitInteger(leadingNumber(text, nullptr).value_or(0.0), lo, hi);
}

// The shortest fixed form of value, "0" for either zero; a value whose fixed form would not fit
// (only a double can be that large) in general form with 17 digits.
template <typename T> QString plainNumber(T value)
{
    // Taken apart because std::to_chars would write negative zero as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64]; // the longest finite single-precision value has 39 digits
    // Converted in its own type T, not widened first, so that a float gets the shortest digits
    // that identify a float.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer)
                             : QString::number(double(value), 'g', 17);
}

} // namespace

std::optional<double> LeadingNumber(QStringView text, qsizetype* consumed)
{
    return leadingNumber(text, consumed);
}

std::optional<double> LeadingNumber(QByteArrayView text, qsizetype* consumed)
{
    return leadingNumber(text, consumed);
}

std::optional<double> StrictNumber(QStringView text) { return strictNumber(text); }

std::optional<double> StrictNumber(QByteArrayView text) { return strictNumber(text); }

std::optional<int32_t> FitInteger(double value, int64_t lo, int64_t hi)
{
    // Rounding comes before the range test: with hi at 10, 10.5 becomes 10 and fits, while 10.6
    // becomes 11 and does not. The finite test is needed for NaN, which passes both comparisons
    // and must not reach the cast.
    const double r = RoundHalfEven(value);
    if (!std::isfinite(r) || r < double(lo) || r > double(hi))
        return std::nullopt;
    return int32_t(r);
}

std::optional<int32_t> StrictInteger(QStringView text, int64_t lo, int64_t hi)
{
    return strictInteger(text, lo, hi);
}

std::optional<int32_t> StrictInteger(QByteArrayView text, int64_t lo, int64_t hi)
{
    return strictInteger(text, lo, hi);
}

std::optional<int32_t> LeadingInteger(QStringView text, int64_t lo, int64_t hi)
{
    return leadingInteger(text, lo, hi);
}

std::optional<int32_t> LeadingInteger(QByteArrayView text, int64_t lo, int64_t hi)
{
    return leadingInteger(text, lo, hi);
}

char* PutRecordNumber(char* out, int64_t value)
{
    *out++ = value < 0 ? '-' : ' ';
    // Negated as unsigned, since the lowest int64_t has no positive counterpart and negating it as
    // signed would overflow.
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    // These 20 bytes, with the sign before and the space after, make up kRecordNumberBytes.
    out = std::to_chars(out, out + 20, magnitude).ptr;
    *out++ = ' ';
    return out;
}

QString FormatRecordNumber(int64_t value)
{
    char buffer[kRecordNumberBytes];
    // No terminating zero is written, so the length comes from the returned end.
    return QString::fromLatin1(buffer, PutRecordNumber(buffer, value) - buffer);
}

QString FormatPlainNumber(double value) { return plainNumber(value); }

QString FormatPlainNumber(float value) { return plainNumber(value); }

QString FormatSinglePrint(float value, const QLocale& locale)
{
    // Locale-free conversion; the user's separator is put in afterwards.
    char buffer[kSinglePrintMax];
    QString text = QString::fromLatin1(buffer, WriteSinglePrint(value, buffer));
    if (text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QString FormatHashZeroDotHashHash(double value, const QLocale& locale)
{
    QString text = QString::number(value, 'f', 2);
    // The point stops the loop, so zeros of the whole part stay: "100.00" becomes "100.".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // A small negative value that rounded to zero loses its sign; the size test keeps it for
    // "-0.5".
    if (text.startsWith(QLatin1String("-0.")) && text.size() == 3)
        text = QStringLiteral("0.");
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

float LineWeightFromLabel(const QString& label)
{
    const QStringView text = TrimmedSpaces(label);
    // Nearly every label is a plain whole number, which the general conversion reads as the
    // same value; only "-0" keeps its sign there, so it takes the general way.
    if (const std::optional<int64_t> plain = PlainInteger(text);
        plain && (*plain != 0 || !text.startsWith(u'-')))
        return float(*plain);
    // PlainInteger takes at most 12 digits, which a double holds exactly, so both ways round to
    // the same float. A label such as "12 m" comes here and gives 12.
    return float(LeadingNumber(text).value_or(0.0));
}

// The result points into the caller's characters, so it must not outlive them. A text of spaces
// alone gives an empty view.
QStringView TrimmedSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

QString TrimSpaces(const QString& text)
{
    const QStringView trimmed = TrimmedSpaces(text);
    // With nothing to trim, the string itself is returned and shares its data instead of being
    // copied.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

FieldNumber ReadFieldNumber(QByteArrayView text)
{
    const QByteArrayView trimmed = TrimmedBytes(text);
    if (trimmed.isEmpty())
        return {};
    if (const std::optional<double> value = PositionNumber(trimmed))
        return {FieldNumber::Number, *value};
    // Asked only after the conversion has failed, to tell a number too large to hold from a text
    // that is no number.
    return {IsBeyondRange(trimmed) ? FieldNumber::OutOfRange : FieldNumber::NotANumber, 0};
}

FieldInteger ReadFieldInteger(QByteArrayView text, int64_t lo, int64_t hi)
{
    // Only success leaves early. A whole number outside the bounds goes on to the general reading,
    // so the outcome is worded in one place.
    if (const std::optional<int64_t> whole = PlainInteger(text);
        whole && *whole >= lo && *whole <= hi)
        return {FieldNumber::Number, int32_t(*whole)};
    const FieldNumber number = ReadFieldNumber(text);
    // Absent and both refusals pass through with their kind unchanged.
    if (!number)
        return {number.kind, 0};
    if (const std::optional<int32_t> value = FitInteger(number.value, lo, hi))
        return {FieldNumber::Number, *value};
    return {FieldNumber::OutOfRange, 0};
}

QString DecimalCommaHint(QByteArrayView text)
{
    if (!text.contains(','))
        return {};
    // Replaces every comma in a copy, so "12,5" is tried as "12.5", while "1,2,3" is tried with
    // two points.
    std::string pointed(text.data(), size_t(text.size()));
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return PositionNumber(pointed) ? QStringLiteral(" (a decimal comma? numbers need a point)")
                                   : QString();
}

// Expects a text already refused: it does not test again whether the text is a number.
QString FieldNumberFault(QByteArrayView text)
{
    if (IsBeyondRange(text))
        return QStringLiteral("a number out of range");
    return QStringLiteral("not a number") + DecimalCommaHint(text);
}

QString FieldIntegerFault(QByteArrayView text, int64_t lo, int64_t hi)
{
    // Concerns numbers beyond a double, not beyond lo and hi: with bounds 0 to 10, "11" gets the
    // wording below.
    if (IsBeyondRange(text))
        return QStringLiteral("a number out of range (a whole number from %1 to %2 is needed)")
            .arg(lo)
            .arg(hi);
    return QStringLiteral("not a whole number from %1 to %2").arg(lo).arg(hi) +
           DecimalCommaHint(text);
}
