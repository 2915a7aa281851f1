#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

// Writes bytes into a FIFO from a thread. The reader may stop early and close its end, so a
// failed write ends the feed; written() tells how far it got.
class FifoFeeder
{
public:
    FifoFeeder(const QString& path, QByteArray bytes)
        : bytes_(std::move(bytes)), thread_([this, p = QFile::encodeName(path)] { feed(p); })
    {
    }
    ~FifoFeeder()
    {
        if (thread_.joinable())
            thread_.join();
    }
    qsizetype written()
    {
        if (thread_.joinable())
            thread_.join();
        return written_;
    }

private:
    void feed(const QByteArray& path)
    {
        // Waits for the reader without blocking for ever, should the reader never come.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
            fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                ::usleep(10000);
        }
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        while (written_ < bytes_.size()) {
            const ssize_t n = ::write(fd, bytes_.constData() + written_,
                                      size_t(std::min<qsizetype>(bytes_.size() - written_, 65536)));
            if (n <= 0)
                break;
            written_ += n;
        }
        ::close(fd);
    }

    QByteArray bytes_;
    qsizetype written_ = 0;
    std::thread thread_;
};
