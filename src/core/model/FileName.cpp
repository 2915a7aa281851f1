/*
 * Converts file names between the system's bytes and QString without loss, and makes file calls
 * with the restored bytes. FileNameFromBytes and FileNameBytes undo each other by way of the
 * escape characters. ShownFileName is for messages only, as nothing here turns its \xHH back into
 * a byte.
 */
#include "model/FileName.h"

#include "model/ByteText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr char16_t kEscapeBase = 0xDC00;

// Starts at DC80 because bytes below 80 are ASCII and so never need an escape.
bool IsEscape(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

} // namespace

QString FileNameFromBytes(QByteArrayView bytes)
{
    QString name;
    while (!bytes.isEmpty()) {
        const qsizetype bad = FirstBadUtf8(bytes);
        if (bad < 0) {
            name += QString::fromUtf8(bytes);
            break;
        }
        name += QString::fromUtf8(bytes.first(bad));
        // One bad byte is escaped, then the search restarts after it: bytes 61 FF 62 become "a",
        // U+DCFF, "b".
        name += QChar(char16_t(kEscapeBase + uchar(bytes[bad])));
        bytes = bytes.sliced(bad + 1);
    }
    return name;
}

QByteArray FileNameBytes(QStringView name)
{
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsEscape(name[i]))
            continue;
        bytes += name.sliced(start, i - start).toUtf8();
        bytes += char(name[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    bytes += name.sliced(start).toUtf8();
    return bytes;
}

QString ShownFileName(const QString& name)
{
    QString shown;
    for (const QChar c : name) {
        if (IsEscape(c))
            shown +=
                QStringLiteral("\\x%1").arg(c.unicode() - kEscapeBase, 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

bool FileNameIsTaken(const QString& name)
{
    struct stat st {
    };
    // lstat examines a link itself, where stat would fail on one that leads nowhere.
    return ::lstat(FileNameBytes(name).constData(), &st) == 0;
}

QByteArray FileHead(const QString& name, qsizetype bytes)
{
    const int fd = ::open(FileNameBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray head(bytes, '\0');
    qsizetype got = 0;
    while (got < bytes) {
        // A read may return less than asked for, so it repeats until enough bytes, the end or an
        // error; bytes already read are kept.
        const ssize_t n = ::read(fd, head.data() + got, size_t(bytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    head.truncate(got);
    return head;
}
