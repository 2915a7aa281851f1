#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text lines of a file, without their line ends, read in order over one buffer of the
// file's bytes. A line ends at CR LF or at a lone CR; a lone LF is an ordinary character of its
// line; a last line without a line end is still a line. Lines are numbered from 1.
struct FileLines {
    // The file's bytes; a last line without a line end has been given one.
    QByteArray bytes;
};

// The largest file the reader takes.
constexpr qsizetype kMaxFileBytes = qsizetype(UINT32_MAX) - 1;

FileLines ReadFileLines(QByteArray bytes);

// Walks the lines of a FileLines from the first to the last.
class LineCursor
{
public:
    explicit LineCursor(const FileLines& lines)
        : data(lines.bytes.constData()), size(lines.bytes.size())
    {
    }

    // The next line, or false after the last one.
    bool next(QByteArrayView& line)
    {
        if (pos >= size)
            return false;
        // Every line has an end, so the scan stops at a CR before the buffer does.
        qsizetype end = pos;
        while (data[end] != '\r')
            ++end;
        line = QByteArrayView(data + pos, end - pos);
        pos = end + (end + 1 < size && data[end + 1] == '\n' ? 2 : 1);
        ++number;
        return true;
    }

    // The number of the line that next() returned last; 0 before the first.
    qsizetype lineNumber() const { return number; }

private:
    const char* data;
    qsizetype size;
    qsizetype pos = 0;
    qsizetype number = 0;
};
