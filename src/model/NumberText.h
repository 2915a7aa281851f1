#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The number text forms of the system, in one place. File numbers are always read and written
// in the C locale; only the matrix file's separator and "##0.##" follow the user's locale.

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);

// The number at the start of text after leading spaces: sign, digits, optional fraction
// (always a full stop) and exponent (E or e, optional sign, digits). Reading stops at the first
// character that cannot continue the number. nullopt when the text does not start with a number.
// consumed, when given, receives the index just past the number.
std::optional<double> LeadingNumber(QStringView text, qsizetype* consumed = nullptr);

// Strict conversion: the whole text, surrounding spaces allowed, is a decimal number; rounded
// halves to even; must fit [lo, hi]. nullopt otherwise.
std::optional<int32_t> StrictInteger(QStringView text, int64_t lo, int64_t hi);

// Leading-number conversion: a text that does not start with a number gives 0; rounded halves
// to even; nullopt when the value does not fit [lo, hi].
std::optional<int32_t> LeadingInteger(QStringView text, int64_t lo, int64_t hi);

// A record's number line: " 5 ", "-3 ", " 0 ".
QString FormatRecordNumber(int64_t value);

// Shortest plain decimal form of a value, "-10", "310", "2.5": the range line's parts.
QString FormatPlainNumber(double value);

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

// Leading and trailing spaces removed (spaces only; tabs and other blanks stay).
QString TrimSpaces(const QString& text);
