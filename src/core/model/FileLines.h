#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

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

    // The next line when it is a plain whole number (spaces, an optional sign, 1 to 12 digits,
    // spaces), read in the same pass that finds its end: nearly every number line of a drawing.
    // Otherwise false, and the cursor stays where it was.
    bool nextPlainInteger(int64_t& value)
    {
        if (pos >= size)
            return false;
        // Every line has an end, so each scan below stops at a CR before the buffer does.
        qsizetype p = pos;
        while (data[p] == ' ')
            ++p;
        const bool negative = data[p] == '-';
        p += negative || data[p] == '+';
        const qsizetype first = p;
        int64_t whole = 0;
        for (unsigned digit = 0; p - first <= 12 && (digit = unsigned(uchar(data[p])) - '0') <= 9;
             ++p)
            whole = whole * 10 + digit;
        if (p == first || p - first > 12)
            return false;
        while (data[p] == ' ')
            ++p;
        if (data[p] != '\r')
            return false;
        value = negative ? -whole : whole;
        pos = p + (p + 1 < size && data[p + 1] == '\n' ? 2 : 1);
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
