#include "tool/OutputDevice.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

OutputDevice::OutputDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

qint64 OutputDevice::writeData(const char* data, qint64 size)
{
    if (failed())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno_ = n < 0 ? errno : EIO;
            return -1;
        }
        done += n;
    }
    return done;
}

QString OutputDevice::failure() const
{
    if (errno_ == EBADF)
        return QStringLiteral("it is closed");
    // The reason in the C locale's words: the tool's messages are English in every locale.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    QString reason = QString::fromLocal8Bit(c ? strerror_l(errno_, c) : std::strerror(errno_));
    if (c)
        freelocale(c);
    return reason;
}

void HoldClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Opened for reading only, so a write to it fails as a write to a closed stream does.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            ::close(held);
        }
    }
}
