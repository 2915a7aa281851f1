#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The number text forms of the system, in one place. File numbers are always read and written
// in the C locale; only the matrix file's separator and "##0.##" follow the user's locale.

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);

// Every reading below takes a text or the raw bytes of a file line; a number is ASCII, so a
// byte or character beyond ASCII simply ends it.

// The number at the start of text after leading spaces: sign, digits, optional fraction
// (always a full stop) and exponent (E or e, optional sign, digits). Reading stops at the first
// character that cannot continue the number. nullopt when the text does not start with a number.
// consumed, when given, receives the index just past the number.
std::optional<double> LeadingNumber(QStringView text, qsizetype* consumed = nullptr);
std::optional<double> LeadingNumber(QByteArrayView text, qsizetype* consumed = nullptr);

// The whole text, surrounding spaces allowed, is one number: its value, unrounded.
std::optional<double> StrictNumber(QStringView text);
std::optional<double> StrictNumber(QByteArrayView text);

// A value rounded halves to even, when it fits [lo, hi].
std::optional<int32_t> FitInteger(double value, int64_t lo, int64_t hi);

// Spaces, an optional sign, at most 12 digits, spaces: nearly every number line of a file and
// nearly every field of a table. Such a text needs neither the general conversion nor rounding,
// and every conversion below gives this value for it. Inline, since the readers try it first on
// every number.
template <typename Unit> inline std::optional<int64_t> PlainInteger(const Unit* p, const Unit* end)
{
    if (p == end)
        return std::nullopt;
    if (*p == ' ' || end[-1] == ' ') [[unlikely]] {
        while (p < end && *p == ' ')
            ++p;
        while (end > p && end[-1] == ' ')
            --end;
        if (p == end)
            return std::nullopt;
    }
    const bool negative = *p == '-';
    p += negative || *p == '+';
    if (p == end || end - p > 12)
        return std::nullopt;
    int64_t value = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p) - unsigned('0');
        if (digit > 9)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

inline std::optional<int64_t> PlainInteger(QByteArrayView text)
{
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    return PlainInteger(p, p + text.size());
}

inline std::optional<int64_t> PlainInteger(QStringView text)
{
    return PlainInteger(text.utf16(), text.utf16() + text.size());
}

// Strict conversion: the whole text, surrounding spaces allowed, is a decimal number; rounded
// halves to even; must fit [lo, hi]. nullopt otherwise.
std::optional<int32_t> StrictInteger(QStringView text, int64_t lo, int64_t hi);
std::optional<int32_t> StrictInteger(QByteArrayView text, int64_t lo, int64_t hi);

// Leading-number conversion: a text that does not start with a number gives 0; rounded halves
// to even; nullopt when the value does not fit [lo, hi].
std::optional<int32_t> LeadingInteger(QStringView text, int64_t lo, int64_t hi);
std::optional<int32_t> LeadingInteger(QByteArrayView text, int64_t lo, int64_t hi);

// A record's number line: " 5 ", "-3 ", " 0 ". PutRecordNumber writes it (without a line end)
// at out, which has room for kRecordNumberBytes, and returns the end of what it wrote.
constexpr int kRecordNumberBytes = 22;
char* PutRecordNumber(char* out, int64_t value);
QString FormatRecordNumber(int64_t value);

// Shortest plain decimal form that reads back as the same value: "-10", "310", "2.5", "0" for
// either zero, never an exponent. A single-precision value gets its own shortest form ("137.6",
// "0.1", never "137.60000610351562", the digits of its widened double): the range line's parts
// and the positions the status bar shows. A double too large for a plain form of 64 characters
// gets 17 significant digits.
QString FormatPlainNumber(double value);
QString FormatPlainNumber(float value);

// The print form of a single-precision value in the matrix file: " v " or "-v ", general
// format with at most seven significant digits ("1E+09"), the locale's decimal separator.
QString FormatSinglePrint(float value, const QLocale& locale = QLocale::system());
// The same form with a full stop as the separator, as ASCII into buffer, which holds at least
// kSinglePrintMax bytes; returns the length. For printing millions without a string each.
constexpr int kSinglePrintMax = 32;
int WriteSinglePrint(float value, char* buffer);

// The "##0.##" form: at least one integer digit, at most two decimals, the separator always
// written ("12.", "3.46", "0.5", "0.").
QString FormatHashZeroDotHashHash(double value, const QLocale& locale = QLocale::system());

// A line's length in the analysis: the leading number of its label after trimming spaces,
// in single precision; 0 when the label does not start with a number.
float LineWeightFromLabel(const QString& label);

// What a field that holds a number says, in a file that another program wrote (a cell of a
// table, the data of a document): one rule for every reader, so that one text gives one outcome
// wherever it stands. Nothing but white space is an absent value; anything else is the whole
// text, white space around it allowed, as one finite decimal number with a point: "12,5", "abc",
// "nan" and "inf" are not numbers, "1e400" is one out of range.
struct FieldNumber {
    enum Kind { Absent, Number, NotANumber, OutOfRange };
    Kind kind = Absent;
    double value = 0;

    explicit operator bool() const { return kind == Number; }
    bool refused() const { return kind == NotANumber || kind == OutOfRange; }
};
FieldNumber ReadFieldNumber(QByteArrayView text);
// The same rule for a whole-number field: a number within [lo, hi] after rounding halves to
// even, else out of range.
struct FieldInteger {
    FieldNumber::Kind kind = FieldNumber::Absent;
    int32_t value = 0;

    explicit operator bool() const { return kind == FieldNumber::Number; }
    bool refused() const
    {
        return kind == FieldNumber::NotANumber || kind == FieldNumber::OutOfRange;
    }
};
FieldInteger ReadFieldInteger(QByteArrayView text, int64_t lo, int64_t hi);

// What a refusal says of a field's text that the rule refused, after the quoted text: "not a
// number", or "a number out of range" for one beyond a double; for a whole-number field "not a
// whole number from lo to hi", or "a number out of range (a whole number from lo to hi is
// needed)". A text that would be a
// number with its commas read as points gets the hint " (a decimal comma? numbers need a point)".
QString FieldNumberFault(QByteArrayView text);
QString FieldIntegerFault(QByteArrayView text, int64_t lo, int64_t hi);
QString DecimalCommaHint(QByteArrayView text);

// Leading and trailing spaces removed (spaces only; tabs and other blanks stay).
QString TrimSpaces(const QString& text);
// The same as a view into text, for a caller that only compares or reads it.
QStringView TrimmedSpaces(QStringView text);
