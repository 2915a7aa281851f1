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

using Failure = InputRead::Failure;

InputRead refused(Failure failure, const QString& reason) { return {failure, reason}; }

InputRead tooLarge(qsizetype maxBytes)
{
    return refused(Failure::TooLarge, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
}

// Qt's own text for a file is in the user's language; the error code gives it in English.
QString reasonOf(const QIODevice& device, int code)
{
    if (qobject_cast<const QFileDevice*>(&device) || device.errorString().isEmpty())
        return FileReadErrorReason(code);
    return device.errorString();
}

InputRead unreadable(const QString& reason)
{
    return refused(Failure::Unreadable, QStringLiteral("it could not be read (%1)").arg(reason));
}

// Reads at most maxBytes + 1 bytes: one byte past the cap tells that the cap was passed. The
// buffer keeps one byte of room beyond what was read, for a reader that ends the last line.
InputRead readBounded(QIODevice& device, QByteArray& bytes, qsizetype maxBytes)
{
    errno = 0;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return refused(Failure::Unreadable, reasonOf(device, errno));
    if (!device.isReadable())
        return refused(Failure::Unreadable, QStringLiteral("it is not open for reading"));
    const qint64 known = device.isSequential() ? -1 : device.size() - device.pos();
    if (known > maxBytes)
        return tooLarge(maxBytes);
    const qsizetype limit = maxBytes + 1;
    qsizetype capacity =
        known >= 0 ? qsizetype(known) + 1 : std::min<qsizetype>(limit, qsizetype(64) * 1024);
    qsizetype used = 0;
    bytes.resize(capacity + 1);
    for (;;) {
        if (used == capacity) {
            if (capacity >= limit)
                return tooLarge(maxBytes);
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
        return tooLarge(maxBytes);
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

InputRead outOfMemory(QByteArray& bytes)
{
    bytes = QByteArray();
    return refused(Failure::OutOfMemory, QStringLiteral("there is not enough memory to read it"));
}

} // namespace

InputRead ReadInputDevice(QIODevice& device, QByteArray& bytes, qsizetype maxBytes)
{
    try {
        InputRead read = readBounded(device, bytes, maxBytes);
        if (!read)
            bytes = QByteArray();
        return read;
    } catch (const std::bad_alloc&) {
        return outOfMemory(bytes);
    }
}

InputRead ReadInputFile(const QString& path, QByteArray& bytes, qsizetype maxBytes)
{
    bytes = QByteArray();
    if (path.isEmpty())
        return refused(Failure::Unreadable, QStringLiteral("the name is empty"));
    // Opened by its bytes: Qt would open a name that is not UTF-8 as another name.
    errno = 0;
    const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refused(Failure::Unreadable, FileReadErrorReason(errno));
    struct stat st {
    };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return refused(Failure::Folder, QStringLiteral("it is a folder"));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(Failure::Unreadable, FileReadErrorReason(EIO));
    }
    return ReadInputDevice(file, bytes, maxBytes);
}

Result InputRead::refusal(const QString& phrase, const QString& shownPath) const
{
    return Result::BadInput(QStringLiteral("%1 %2: %3.").arg(phrase, QuotedPath(shownPath), reason),
                            reason);
}
