#include "model/FileLines.h"

#include <cstring>

QByteArrayView FileLines::line(qsizetype i) const
{
    const uint32_t begin = starts[size_t(i - 1)];
    const uint32_t next = starts[size_t(i)];
    // The next line starts after a CR or a CR LF.
    const uint32_t end = bytes[qsizetype(next) - 1] == '\n' ? next - 2 : next - 1;
    return QByteArrayView(bytes.constData() + begin, qsizetype(end - begin));
}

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
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\r', size_t(data + total - p))));
         ++p)
        ++ends;
    lines.starts.reserve(ends + 1);
    lines.starts.push_back(0);
    qsizetype pos = 0;
    while (pos < total) {
        const void* cr = std::memchr(data + pos, '\r', size_t(total - pos));
        if (!cr)
            break;
        qsizetype next = static_cast<const char*>(cr) - data + 1;
        if (next < total && data[next] == '\n')
            ++next;
        lines.starts.push_back(uint32_t(next));
        pos = next;
    }
    return lines;
}
