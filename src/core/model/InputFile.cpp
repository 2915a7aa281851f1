#include "model/InputFile.h"

#include "model/FileMessages.h"
#include "model/FileName.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// How a read ended, before it is worded about its file.
struct Ending {
    enum Kind { Read, Folder, TooLarge, Other };
    Kind kind = Read;
    QString reason; // for Other
};

Ending refused(const QString& reason) { return {Ending::Other, reason}; }

// Qt's own text for a file is in the user's language; the error code gives it in English.
QString reasonOf(const QIODevice& device, int code)
{
    if (qobject_cast<const QFileDevice*>(&device) || device.errorString().isEmpty())
        return FileReadErrorReason(code);
    return device.errorString();
}

Ending unreadable(const QString& reason)
{
    return refused(QStringLiteral("it could not be read (%1)").arg(reason));
}

// Reads at most maxBytes + 1 bytes: one byte past the cap tells that the cap was passed. The
// buffer keeps one byte of room beyond what was read, for a reader that ends the last line.
Ending readBounded(QIODevice& device, QByteArray& bytes, qsizetype maxBytes)
{
    errno = 0;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return refused(reasonOf(device, errno));
    if (!device.isReadable())
        return refused(QStringLiteral("it is not open for reading"));
    const qint64 known = device.isSequential() ? -1 : device.size() - device.pos();
    if (known > maxBytes)
        return {Ending::TooLarge, {}};
    const qsizetype limit = maxBytes + 1;
    qsizetype capacity =
        known >= 0 ? qsizetype(known) + 1 : std::min<qsizetype>(limit, qsizetype(64) * 1024);
    qsizetype used = 0;
    bytes.resize(capacity + 1);
    for (;;) {
        if (used == capacity) {
            if (capacity >= limit)
                return {Ending::TooLarge, {}};
            capacity = std::min(limit, capacity * 2);
            bytes.resize(capacity + 1);
        }
        errno = 0;
        const qint64 got = device.read(bytes.data() + used, capacity - used);
        if (got < 0)
            return unreadable(reasonOf(device, errno));
        if (got == 0)
            break;
        used += qsizetype(got);
    }
    if (used > maxBytes)
        return {Ending::TooLarge, {}};
    const int code = errno;
    const auto* file = qobject_cast<QFileDevice*>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return unreadable(FileReadErrorReason(code));
    // A device of known size that stops short of its end failed to read the rest: the bytes so
    // far may end on a whole record and would read as a shorter input.
    if (!device.isSequential() && !device.atEnd())
        return unreadable(reasonOf(device, code));
    bytes.resize(used);
    return {};
}

Ending readDevice(QIODevice& device, QByteArray& bytes, qsizetype maxBytes)
{
    try {
        Ending ending = readBounded(device, bytes, maxBytes);
        if (ending.kind != Ending::Read)
            bytes = QByteArray();
        return ending;
    } catch (const std::bad_alloc&) {
        bytes = QByteArray();
        return refused(QStringLiteral("there is not enough memory to read it"));
    }
}

Ending readFile(const QString& path, QByteArray& bytes, qsizetype maxBytes)
{
    bytes = QByteArray();
    if (path.isEmpty())
        return refused(QStringLiteral("the name is empty"));
    // Opened by its bytes: Qt would open a name that is not UTF-8 as another name.
    errno = 0;
    const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refused(FileReadErrorReason(errno));
    struct stat st {
    };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {Ending::Folder, {}};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(FileReadErrorReason(EIO));
    }
    return readDevice(file, bytes, maxBytes);
}

Result worded(const Ending& ending, const QString& name, qsizetype maxBytes,
              const InputWords& words)
{
    QString reason;
    switch (ending.kind) {
    case Ending::Read:
        return {};
    case Ending::Folder:
        reason = words.folder;
        break;
    case Ending::TooLarge:
        reason = words.tooLarge.arg(maxBytes);
        break;
    case Ending::Other:
        reason = ending.reason;
        break;
    }
    return InputRefusal(Result::BadInput({}, reason), words.phrase, name);
}

} // namespace

Result ReadInputDevice(QIODevice& device, const QString& name, QByteArray& bytes,
                       qsizetype maxBytes, const InputWords& words)
{
    return worded(readDevice(device, bytes, maxBytes), name, maxBytes, words);
}

Result ReadInputFile(const QString& path, QByteArray& bytes, qsizetype maxBytes,
                     const InputWords& words)
{
    return worded(readFile(path, bytes, maxBytes), path, maxBytes, words);
}

Result InputRefusal(const Result& read, const QString& phrase, const QString& shownPath)
{
    return Result::BadInput(
        QStringLiteral("%1 %2: %3.").arg(phrase, QuotedPath(shownPath), read.reason), read.reason);
}
