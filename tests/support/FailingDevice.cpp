#include "support/FailingDevice.h"

#include <algorithm>
#include <cstring>

FailingDevice::FailingDevice(qint64 failAfter, QByteArray contents)
    : failAfter_(failAfter), contents_(std::move(contents))
{
}

bool FailingDevice::seek(qint64 pos)
{
    readPos_ = pos;
    return QIODevice::seek(pos);
}

qint64 FailingDevice::readData(char* data, qint64 maxSize)
{
    const qint64 left = contents_.size() - readPos_;
    if (left <= 0)
        return 0; // a plain end of the contents
    const qint64 allowed = std::max<qint64>(0, failAfter_ - readPos_);
    const qint64 n = std::min({allowed, maxSize, left});
    std::memcpy(data, contents_.constData() + readPos_, size_t(n));
    readPos_ += n;
    // A read that reaches the bad spot gives the bytes before it and reports the error.
    if (n < std::min(maxSize, left)) {
        refused_ = true;
        setErrorString(QStringLiteral("Input/output error"));
        if (n == 0)
            return -1;
    }
    return n;
}

qint64 FailingDevice::writeData(const char* data, qint64 size)
{
    // A write that does not fit keeps what does and fails, as a full disk's does.
    const qint64 room = std::max<qint64>(0, failAfter_ - written_.size());
    written_.append(data, std::min(room, size));
    if (size <= room)
        return size;
    refused_ = true;
    setErrorString(QStringLiteral("No space left on device"));
    return -1;
}
