/*
 * Works on views into a file's bytes: checks their UTF-8, trims them, reads them as numbers, and
 * makes the text that a record keeps or a message quotes. FirstBadUtf8 alone decides what is
 * well-formed; the quoting code puts each non-ASCII character to it again. Number reading trims
 * first, goes through the parsers of NumberText, and for an infinite result goes back to the
 * digits to tell a huge number from a tiny one. The functions share no state and need no order of
 * calls.
 */
#include "model/ByteText.h"

#include "model/NumberText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isContinuation(uchar c) { return (c & 0xC0) == 0x80; }

} // namespace

// Decodes each sequence in full and returns the offset of its lead byte, even when a later byte of
// it is at fault.
qsizetype FirstBadUtf8(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Nearly every byte is ASCII: eight at a time while they are.
        if (i + 8 <= n) {
            uint64_t word;
            // The copy allows a word at an unaligned offset; the mask is the same for each byte,
            // so byte order does not matter.
            std::memcpy(&word, data + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const uchar c = data[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint32_t lowest = 0;
        uint32_t code = 0;
        // C0 and C1 could only begin overlong forms, and F5 and above only code points past
        // U+10FFFF, so they fall through to the refusal along with stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2, lowest = 0x80, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, lowest = 0x800, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, lowest = 0x10000, code = c & 0x07;
        } else {
            return i;
        }
        // Must come before the loop below, which would otherwise read past the view; a sequence
        // cut off by the end counts as bad.
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            if (!isContinuation(data[i + k]))
                return i;
            code = code << 6 | (data[i + k] & 0x3F);
        }
        // E2 82 AC gathers 0x2, 0x82, then 0x20AC and passes; E0 80 80 gathers 0, below 0x800, and
        // is refused as overlong.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

QByteArrayView TrimmedBytes(QByteArrayView bytes)
{
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && isSpace(bytes[begin]))
        ++begin;
    while (end > begin && isSpace(bytes[end - 1]))
        --end;
    // Bytes that are all white space leave begin equal to end, which gives an empty view.
    return bytes.sliced(begin, end - begin);
}

namespace
{

// Whether a decimal number too far from zero for a double (StrictNumber gives an infinity for
// it) is tiny rather than huge: the power of ten of its first significant digit is below zero.
// "0.000...001" with hundreds of zeros is about nothing, not about infinity.
bool IsTinyDecimal(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int64_t power = -1; // of the first significant digit, before the exponent
    bool significant = false, point = false;
    int64_t zerosAfterPoint = 0;
    for (; i < n && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i) {
        if (text[i] == '.') {
            point = true;
        } else if (!significant && text[i] == '0') {
            zerosAfterPoint += point;
        } else if (!significant) {
            significant = true;
            // "0.001" has two zeros after the point, so its power is -1 - 2 = -3; "123" starts at
            // 0 and gains one for each further digit before the point, ending at 2.
            power = point ? -1 - zerosAfterPoint : 0;
        } else if (!point) {
            ++power;
        }
    }
    int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < n && text[i] == '-';
        i += i < n && (text[i] == '+' || text[i] == '-');
        // The cap keeps an exponent of any length from overflowing: the largest intermediate value
        // is 2^40 * 10 + 9.
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), int64_t(1) << 40);
        exponent = negative ? -exponent : exponent;
    }
    // "0.001e400" gives -3 + 400 = 397, so huge; "123e-400" gives 2 - 400 = -398, so tiny.
    return power + exponent < 0;
}

} // namespace

std::optional<double> PositionNumber(QByteArrayView bytes)
{
    const QByteArrayView text = TrimmedBytes(bytes);
    if (const std::optional<int64_t> whole = PlainInteger(text))
        return double(*whole);
    const std::optional<double> value = StrictNumber(text);
    if (!value)
        return std::nullopt;
    // An infinity here means the text was out of a double's range at either end: "-1e-400" becomes
    // -0.0, keeping its sign, while "1e400" is refused.
    if (!std::isfinite(*value))
        return IsTinyDecimal(text) ? std::optional<double>(std::signbit(*value) ? -0.0 : 0.0)
                                   : std::nullopt;
    return value;
}

// Picks out the one refusal of PositionNumber that concerns size and not form, so both must go on
// using the same tiny test.
bool IsBeyondRange(QByteArrayView bytes)
{
    const QByteArrayView text = TrimmedBytes(bytes);
    const std::optional<double> value = StrictNumber(text);
    return value && !std::isfinite(*value) && !IsTinyDecimal(text);
}

QString TextOfWithMark(QByteArrayView bytes)
{
    // ConvertInitialBom makes the decoder treat a leading U+FEFF as an ordinary character.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

namespace
{

// The code point of the well-formed UTF-8 sequence that starts with the byte 0x80 or above at i,
// and its length; length 0 when the bytes there are not one.
uint32_t codePointAt(QByteArrayView bytes, qsizetype i, int& length)
{
    length = 0;
    const auto c = uchar(bytes[i]);
    const int size = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // The size guessed from the lead byte is only trusted once the slice passes; a stray 0x80 is
    // taken as size 2 and refused here.
    if (i + size > bytes.size() || FirstBadUtf8(bytes.sliced(i, size)) >= 0)
        return 0;
    // Keeps the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for sizes 2, 3 and 4.
    uint32_t code = c & (0x7F >> size);
    for (int k = 1; k < size; ++k)
        code = code << 6 | (uchar(bytes[i + k]) & 0x3F);
    length = size;
    return code;
}

bool hidesOrReorders(uint32_t code)
{
    // The test with 0xFFFE matches the last two code points of each plane, such as U+FFFF and
    // U+1FFFE.
    return (code >= 0x80 && code <= 0x9F) || code == 0xAD || code == 0x61C ||
           (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x206F) || (code >= 0xFDD0 && code <= 0xFDEF) ||
           (code >= 0xFFF9 && code <= 0xFFFB) || (code & 0xFFFE) == 0xFFFE || code == 0xFEFF ||
           (code >= 0xE0000 && code <= 0xE007F);
}

} // namespace

QString ShownText(QByteArrayView utf8)
{
    constexpr qsizetype kMaxShown = 40;
    QString out;
    qsizetype shown = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        // Counts characters read, not written, so escapes can make the result longer than 40.
        // Tested only while input remains, so a text of exactly 40 gets no dots.
        if (shown >= kMaxShown) {
            out += QStringLiteral("...");
            break;
        }
        ++shown;
        const auto b = uchar(utf8[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += QLatin1Char(char(b));
            if (b == '\\')
                out += QLatin1Char('\\');
            ++i;
            continue;
        }
        if (b == '\n' || b == '\r' || b == '\t') {
            out += b == '\n'   ? QStringLiteral("\\n")
                   : b == '\r' ? QStringLiteral("\\r")
                               : QStringLiteral("\\t");
            ++i;
            continue;
        }
        int length = 0;
        // The ASCII controls left over, 0x7F among them, keep length 0 and so take the \xHH
        // branch.
        const uint32_t code = b < 0x80 ? 0 : codePointAt(utf8, i, length);
        if (length == 0) {
            out += QStringLiteral("\\x") +
                   QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            // Moves on by a single byte, so a cut-off E2 82 shows as \xE2\x82 and a good character
            // after it is still found.
            ++i;
        } else if (hidesOrReorders(code)) {
            out += QStringLiteral("\\u{%1}").arg(QString::number(code, 16).toUpper());
            i += length;
        } else {
            out += QString::fromUtf8(utf8.sliced(i, length));
            i += length;
        }
    }
    return out;
}
