/*
 * Works on raw bytes through views, so no string is built. One pass finds where UTF-8 breaks, and
 * number reading first narrows the field past its white space. Trimmed views point into the
 * caller's bytes, which must outlive them.
 */
#include "exchange/ByteText.h"

#include "model/NumberText.h"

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

qsizetype FirstBadUtf8(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Nearly every byte is ASCII: eight at a time while they are.
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            // Only non-ASCII bytes have the top bit set, so the mask works in either byte order.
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
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the refusal.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2, lowest = 0x80, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, lowest = 0x800, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, lowest = 0x10000, code = c & 0x07;
        } else {
            return i;
        }
        // Checked before the continuation bytes are read, so a sequence cut short never reads past
        // the end.
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            if (!isContinuation(data[i + k]))
                return i;
            code = code << 6 | (data[i + k] & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and ED A0 80 to the surrogate 0xD800; both report
        // the lead byte's offset.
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
    // For all white space begin has already reached end, which leaves an empty view.
    while (end > begin && isSpace(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

std::optional<double> PositionNumber(QByteArrayView bytes)
{
    const QByteArrayView text = TrimmedBytes(bytes);
    // Whole numbers beyond 2^53 may round in the conversion.
    if (const std::optional<int64_t> whole = PlainInteger(text))
        return double(*whole);
    const std::optional<double> value = StrictNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}
