#include "model/FileLines.h"

FileLines ReadFileLines(QByteArray bytes)
{
    // A file that does not end with a line end gets one, so every line is ended alike.
    const qsizetype size = bytes.size();
    const bool ended =
        size > 0 && (bytes[size - 1] == '\r' ||
                     (bytes[size - 1] == '\n' && size > 1 && bytes[size - 2] == '\r'));
    if (size > 0 && !ended)
        bytes.append('\r');
    return {std::move(bytes)};
}
