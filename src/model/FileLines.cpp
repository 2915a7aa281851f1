#include "model/FileLines.h"

#include <bit>
#include <cstring>


namespace {

// Calls visit(k) for every k in ascending order where data[k] is a CR. Lines are short, so the
// bytes are examined eight at a time rather than with a call per line.
template <typename Visit>
void forEachCarriageReturn(const char* data, qsizetype size, Visit visit)
{
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t crs = 0x0D0D0D0D0D0D0D0DULL;
    qsizetype k = 0;
    for (; k + 8 <= size; k += 8) {
        uint64_t word;
        std::memcpy(&word, data + k, 8);
        const uint64_t x = word ^ crs;  // a zero byte where a CR was
        // The high bit of every byte that is zero, exactly (no borrow between bytes).
        uint64_t zeros = ~(((x & low7) + low7) | x | low7);
        while (zeros) {
            visit(k + (std::countr_zero(zeros) >> 3));
            zeros &= zeros - 1;
        }
    }
    for (; k < size; ++k)
        if (data[k] == '\r')
            visit(k);
}

}  // namespace

FileLines ReadFileLines(QByteArray bytes)
{
    FileLines lines;
    // A file that does not end with a line end gets one, so every line is ended alike.
    const qsizetype size = bytes.size();
    const bool ended = size > 0 && (bytes[size - 1] == '\r'
                                    || (bytes[size - 1] == '\n' && size > 1 && bytes[size - 2] == '\r'));
    if (size > 0 && !ended)
        bytes.append('\r');
    lines.bytes = std::move(bytes);

    const char* data = lines.bytes.constData();
    const qsizetype total = lines.bytes.size();
    // Counted first so that the table is allocated once, at its exact size.
    size_t ends = 0;
    forEachCarriageReturn(data, total, [&](qsizetype) { ++ends; });
    lines.starts.resize(ends + 1);
    uint32_t* out = lines.starts.data();
    *out++ = 0;
    forEachCarriageReturn(data, total, [&](qsizetype k) {
        *out++ = uint32_t(k + 1 < total && data[k + 1] == '\n' ? k + 2 : k + 1);
    });
    return lines;
}
