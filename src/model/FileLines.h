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
    QByteArrayView line(qsizetype i) const;
};

// The largest file the line table can address.
constexpr qsizetype kMaxFileBytes = qsizetype(UINT32_MAX) - 1;

// Splits the whole file into lines; the buffer must not exceed kMaxFileBytes.
FileLines ReadFileLines(QByteArray bytes);
