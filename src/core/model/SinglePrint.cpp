// The matrix file's print form of a single-precision value, fast: a distance matrix holds up to
// a thousand million of them. The value's seven significant digits come from one exact integer
// division, rounded half to even as the general conversion with precision 7 rounds them; only
// values whose exact products do not fit in 64 bits (below about 1e-6, above about 1e12) and
// the infinities and NaN go through the standard conversion.

#include "model/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of v below 100.
const char* digitPair(uint32_t v) { return kDigitPairs + size_t(2) * v; }

// The general conversion itself, upper case: the slow way for what the fast one leaves.
char* standardPrint(double magnitude, char* out, char* end)
{
    auto [ptr, ec] = std::to_chars(out, end, magnitude, std::chars_format::general, 7);
    if (ec != std::errc()) {
        *out = '0';
        ptr = out + 1;
    }
    for (char* p = out; p < ptr; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    return ptr;
}

// The seven significant digits of m x 2^e rounded half to even, with the decimal exponent of
// the rounded value; false when a product leaves 64 bits.
bool sevenDigits(uint64_t m, int e, uint32_t& digits, int& exponent)
{
    const int log2 = e + 63 - std::countl_zero(m);
    int x = int(std::floor(log2 * 0.30102999566398120)); // never above the true exponent
    for (int attempt = 0; attempt < 2; ++attempt, ++x) {
        // digits = m x 2^e x 10^(6 - x) = n / d.
        const int k = 6 - x;
        uint64_t n = m;
        uint64_t d = 1;
        if (k >= 0) {
            if (k > 19 || n > UINT64_MAX / kPow10[k])
                return false;
            n *= kPow10[k];
        } else {
            if (-k > 19)
                return false;
            d = kPow10[-k];
        }
        if (e >= 0) {
            if (e > 63 || n > (UINT64_MAX >> e))
                return false;
            n <<= e;
        } else {
            if (-e > 63 || d > (UINT64_MAX >> -e))
                return false;
            d <<= -e;
        }
        uint64_t q, r;
        if (d == 1) {
            q = n;
            r = 0;
        } else if (k >= 0) { // d is a power of two
            q = n >> -e;
            r = n & (d - 1);
        } else {
            q = n / d;
            r = n % d;
        }
        if (q >= kPow10[7])
            continue; // the estimate was one below: one digit too many
        if (r > d - r || (r == d - r && (q & 1)))
            ++q;
        if (q == kPow10[7]) { // 9999999.5 rounds up to a new digit
            q = kPow10[6];
            ++x;
        }
        digits = uint32_t(q);
        exponent = x;
        return true;
    }
    return false;
}

// The digits of the general form, trailing zeros dropped: fixed from 1E-04 up to below 1E+07,
// otherwise one digit, the rest after the point, and an exponent of at least two digits.
char* generalForm(uint32_t digits, int x, char* p)
{
    char d[8];
    d[0] = char('0' + digits / 1000000);
    uint32_t rest = digits % 1000000;
    std::memcpy(d + 1, digitPair(rest / 10000), 2);
    std::memcpy(d + 3, digitPair(rest / 100 % 100), 2);
    std::memcpy(d + 5, digitPair(rest % 100), 2);
    int count = 7;
    while (count > 1 && d[count - 1] == '0')
        --count;
    if (x >= -4 && x < 7) {
        if (x < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int z = -x - 1; z > 0; --z)
                *p++ = '0';
            std::memcpy(p, d, size_t(count));
            return p + count;
        }
        const int whole = x + 1;
        std::memcpy(p, d, size_t(whole));
        p += whole;
        if (count > whole) {
            *p++ = '.';
            std::memcpy(p, d + whole, size_t(count - whole));
            p += count - whole;
        }
        return p;
    }
    *p++ = d[0];
    if (count > 1) {
        *p++ = '.';
        std::memcpy(p, d + 1, size_t(count - 1));
        p += count - 1;
    }
    *p++ = 'E';
    *p++ = x < 0 ? '-' : '+';
    const uint32_t ax =
        uint32_t(x < 0 ? -x : x); // a float's decimal exponent has at most two digits
    std::memcpy(p, digitPair(ax), 2);
    return p + 2;
}

} // namespace

int WriteSinglePrint(float value, char* buffer)
{
    // General format, seven significant digits, exponent of at least two digits: 1E+09.
    buffer[0] = std::signbit(value) && value != 0 ? '-' : ' ';
    const uint32_t bits = std::bit_cast<uint32_t>(value) & 0x7FFFFFFFu;
    const uint32_t biased = bits >> 23;
    char* p = buffer + 1;
    uint32_t digits = 0;
    int x = 0;
    if (bits == 0) {
        *p++ = '0';
    } else if (biased != 255 && sevenDigits(biased == 0 ? bits : (bits & 0x7FFFFFu) | 0x800000u,
                                            biased == 0 ? -149 : int(biased) - 150, digits, x)) {
        p = generalForm(digits, x, p);
    } else {
        p = standardPrint(double(std::fabs(value)), p, buffer + kSinglePrintMax - 1);
    }
    *p++ = ' ';
    return int(p - buffer);
}
