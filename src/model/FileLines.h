#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <vector>

// The text lines of a file, without their line ends, over one buffer of the file's bytes.
// A line ends at CR LF or at a lone CR; a lone LF is an ordinary character of its line; a last
// line without a line end is still a line. Lines are 1-based, as the record layout counts them.
struct FileLines {
    QByteArray bytes;
    // starts[i - 1] is where line i begins; one extra entry marks the end of the last line end.
    std::vector<uint32_t> starts;

    qsizetype gFileLineCount() const { return qsizetype(starts.size()) - 1; }
    QByteArrayView line(qsizetype i) const
    {
        const uint32_t begin = starts[size_t(i - 1)];
        const uint32_t next = starts[size_t(i)];
        // The next line starts after a CR or a CR LF.
        const uint32_t end = bytes.constData()[next - 1] == '\n' ? next - 2 : next - 1;
        return QByteArrayView(bytes.constData() + begin, qsizetype(end - begin));
    }
};

// The largest file the line table can address.
constexpr qsizetype kMaxFileBytes = qsizetype(UINT32_MAX) - 1;

// Splits the whole file into lines; the buffer must not exceed kMaxFileBytes.
FileLines ReadFileLines(QByteArray bytes);
