#pragma once

#include "model/FileLines.h"
#include "model/Result.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The largest input any command reads, whatever it holds (a drawing, a graph, a table, a list
// of pairs) and whatever it is (a file, a pipe, a FIFO, a device). One cap for every input, the
// drawing file's own.
constexpr qsizetype kMaxInputBytes = kMaxFileBytes;

// How reading an input ended. reason completes a message about the file, as in
// "Cannot import "x.graphml": <reason>.": "it is a folder", "No such file",
// "it is larger than 4294967294 bytes", "it could not be read (Input/output error)",
// "there is not enough memory to read it".
struct InputRead {
    enum class Failure { None, Folder, TooLarge, Unreadable, OutOfMemory };
    Failure failure = Failure::None;
    QString reason;
    explicit operator bool() const { return failure == Failure::None; }
    // The failure as a result about the file shown as shownPath: "<phrase> "<shownPath>":
    // <reason>.", an input that cannot be read.
    Result refusal(const QString& phrase, const QString& shownPath) const;
};

// Reads the whole of an input into bytes, at most maxBytes of it. A file larger than the cap
// is refused before a byte of it is read; a pipe or a device is read only until it passes the
// cap, never on to its end. Folders are refused; running out of memory is a refusal, not an
// end. The reasons come in English from the system's error code.
InputRead ReadInputFile(const QString& path, QByteArray& bytes,
                        qsizetype maxBytes = kMaxInputBytes);
// The same for a device already made (a buffer, a socket); opened for reading when it is not.
InputRead ReadInputDevice(QIODevice& device, QByteArray& bytes,
                          qsizetype maxBytes = kMaxInputBytes);
