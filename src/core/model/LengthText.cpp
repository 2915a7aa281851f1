#include "model/LengthText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

char* PutLengthText(char* out, double length)
{
    const uint64_t bits = std::bit_cast<uint64_t>(length);
    const int biased = int((bits >> 52) & 0x7FF);
    const bool negative = (bits >> 63) != 0;
    if (biased == 0x7FF) { // not a number, or infinite: as the status bar's form shows them
        const std::string_view text = std::isnan(length) ? "nan" : negative ? "-inf" : "inf";
        return std::copy(text.begin(), text.end(), out);
    }
    // |length| = mantissa * 2^exponent exactly; subnormals are far below a hundredth.
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int exponent = biased - 1075;
    uint64_t whole = 0;
    uint64_t cents = 0;
    if (biased == 0) {
        // Rounds to zero.
    } else if (exponent > 11) {
        // 2^64 or more: a whole number, printed exactly by the standard library.
        char* p = out;
        if (negative)
            *p++ = '-';
        return std::to_chars(p, out + kLengthTextMax, std::fabs(length), std::chars_format::fixed,
                             0)
            .ptr;
    } else if (exponent >= 0) {
        whole = mantissa << exponent;
    } else if (const int k = -exponent; k <= 60) {
        // The part below one is fraction / 2^k; a hundred times fraction stays below 2^60, so
        // rounding it to whole hundredths, halves upwards, is exact in 64 bits.
        whole = mantissa >> k;
        const uint64_t fraction = mantissa & ((uint64_t(1) << k) - 1);
        cents = (fraction * 100 + (uint64_t(1) << (k - 1))) >> k;
        if (cents == 100) {
            ++whole;
            cents = 0;
        }
    }
    // Beyond 60 the length is below 2^-8, and a hundred times it below a half: zero.

    char* p = out;
    if (whole == 0 && cents == 0) {
        *p++ = '0';
        return p;
    }
    if (negative)
        *p++ = '-';
    p = std::to_chars(p, out + kLengthTextMaxBelow2To64, whole).ptr;
    if (cents != 0) {
        *p++ = '.';
        *p++ = char('0' + cents / 10);
        if (cents % 10 != 0)
            *p++ = char('0' + cents % 10);
    }
    return p;
}

QByteArray LengthText(double length)
{
    char buffer[kLengthTextMax];
    return QByteArray(buffer, PutLengthText(buffer, length) - buffer);
}
