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

// The words of a refusal to read an input: "<phrase> "<file>": <reason>.", where the reason is
// "it is a folder", "No such file", "it is larger than 4294967294 bytes", "it could not be read
// (Input/output error)", "there is not enough memory to read it". A reader of one kind of file
// words the folder and the size in its own terms; %1 in tooLarge is the cap.
struct InputWords {
    QString phrase = QStringLiteral("Cannot read");
    QString folder = QStringLiteral("it is a folder");
    QString tooLarge = QStringLiteral("it is larger than %1 bytes");
};

// Reads the whole of an input into bytes, at most maxBytes of it: ok, or BadInput with the
// message above about the file, and the reason alone for a caller that tells it about another
// file. A file larger than the cap is refused before a byte of it is read; a pipe or a device is
// read only until it passes the cap, never on to its end. Folders are refused; running out of
// memory is a refusal, not an end. The reasons come in English from the system's error code.
Result ReadInputFile(const QString& path, QByteArray& bytes, qsizetype maxBytes = kMaxInputBytes,
                     const InputWords& words = {});
// The same for a device already made (a buffer, a socket), shown as name; opened for reading
// when it is not.
Result ReadInputDevice(QIODevice& device, const QString& name, QByteArray& bytes,
                       qsizetype maxBytes = kMaxInputBytes, const InputWords& words = {});

// A refusal of ReadInputFile told about the file shown as shownPath: "<phrase> "<shownPath>":
// <reason>.".
Result InputRefusal(const Result& read, const QString& phrase, const QString& shownPath);
