/*
 * Converts between text and numbers for drawings, labels and printed output. LeadingNumber does
 * the parsing for both integer conversions and for line weights; fitInteger then rounds and checks
 * the range for the integer ones. In the other direction, digits are produced with a full stop
 * first, and the locale's separator replaces it last where the user's format is wanted.
 */
#include "model/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

double RoundHalfEven(double v)
{
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(v);
}

// Checks the grammar by hand and copies the accepted characters into digits, which from_chars then
// converts. Trailing text is left to the caller: "12abc" gives 12 with consumed at 2.
std::optional<double> LeadingNumber(QStringView text, qsizetype* consumed)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    std::string digits;
    qsizetype j = i;
    if (j < n && (text[j] == u'+' || text[j] == u'-')) {
        // A plus sign is skipped but not copied, because from_chars refuses one.
        if (text[j] == u'-')
            digits += '-';
        ++j;
    }
    const auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    bool anyDigit = false;
    while (isDigit(j)) {
        digits += char(text[j].unicode());
        ++j;
        anyDigit = true;
    }
    if (j < n && text[j] == u'.') {
        qsizetype k = j + 1;
        std::string fraction;
        while (isDigit(k)) {
            fraction += char(text[k].unicode());
            ++k;
        }
        // A full stop needs a digit on at least one side: "5." and ".5" are numbers, "." is not.
        if (anyDigit || !fraction.empty()) {
            digits += '.';
            digits += fraction;
            anyDigit = true;
            j = k;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (j < n && (text[j] == u'e' || text[j] == u'E')) {
        qsizetype k = j + 1;
        std::string exponent = "e";
        if (k < n && (text[k] == u'+' || text[k] == u'-')) {
            exponent += char(text[k].unicode());
            ++k;
        }
        bool expDigit = false;
        while (isDigit(k)) {
            exponent += char(text[k].unicode());
            ++k;
            expDigit = true;
        }
        // An exponent without digits is not part of the number: "3e+" gives 3, and consumed points
        // at the "e".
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
        value = underflow ? 0.0 : (digits[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    } else if (ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    if (consumed)
        *consumed = j;
    return value;
}

static std::optional<int32_t> fitInteger(double value, int64_t lo, int64_t hi)
{
    // Rounding comes before the range check, so with a limit of 32767 the value 32767.4 fits,
    // while 32767.5 becomes 32768 and is refused.
    const double r = RoundHalfEven(value);
    if (!std::isfinite(r) || r < double(lo) || r > double(hi))
        return std::nullopt;
    // The cast relies on lo and hi lying within the 32-bit range themselves.
    return int32_t(r);
}

std::optional<int32_t> StrictInteger(QStringView text, int64_t lo, int64_t hi)
{
    qsizetype consumed = 0;
    const std::optional<double> value = LeadingNumber(text, &consumed);
    if (!value)
        return std::nullopt;
    // Only spaces may follow the number; a tab or a letter makes the whole text invalid.
    for (qsizetype k = consumed; k < text.size(); ++k)
        if (text[k] != u' ')
            return std::nullopt;
    return fitInteger(*value, lo, hi);
}

std::optional<int32_t> LeadingInteger(QStringView text, int64_t lo, int64_t hi)
{
    const std::optional<double> value = LeadingNumber(text);
    // The substituted 0 is range-checked too, so it is refused when lo to hi excludes it.
    return fitInteger(value.value_or(0.0), lo, hi);
}

QString FormatRecordNumber(int64_t value)
{
    if (value < 0)
        return QLatin1Char('-') + QString::number(-value) + QLatin1Char(' ');
    return QLatin1Char(' ') + QString::number(value) + QLatin1Char(' ');
}

QString FormatPlainNumber(double value)
{
    // Also catches -0, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Fixed notation can outgrow the buffer, as 1e300 does with its 301 digits; such values fall
    // back to exponent form.
    if (ec != std::errc())
        return QString::number(value, 'g', 17);
    return QString::fromLatin1(buffer, ptr - buffer);
}

int WriteSinglePrint(float value, char* buffer)
{
    // General format, seven significant digits, exponent of at least two digits: 1E+09.
    buffer[0] = std::signbit(value) && value != 0 ? '-' : ' ';
    // The sign is already in place, so only the magnitude is converted. The limit stops one byte
    // short to leave room for the closing space.
    auto [ptr, ec] = std::to_chars(buffer + 1, buffer + kSinglePrintMax - 1, double(std::fabs(value)),
                                   std::chars_format::general, 7);
    if (ec != std::errc()) {
        buffer[1] = '0';
        ptr = buffer + 2;
    }
    // to_chars writes a small e, so 1e+09 becomes 1E+09 here.
    for (char* p = buffer + 1; p < ptr; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    *ptr++ = ' ';
    return int(ptr - buffer);
}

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
    // The full stop stops the trimming, so zeros of the integer part survive: "100.00" becomes
    // "100." and "10.50" becomes "10.5".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // A small negative value rounds to zero but keeps its sign: -0.004 gives "-0.00", then "-0.",
    // and is shown as "0.".
    if (text.startsWith(QLatin1String("-0.")) && text.size() == 3)
        text = QStringLiteral("0.");
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

float LineWeightFromLabel(const QString& label)
{
    // Text after the number is ignored, so a label of "12.5 km" weighs 12.5.
    return float(LeadingNumber(TrimSpaces(label)).value_or(0.0));
}

QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    // For a text of spaces only, begin has already reached end, so this loop does not run and the
    // result is empty.
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}
