#pragma once

#include <QByteArray>
#include <QIODevice>

// A device in memory that fails on purpose: reads give the first failAfter bytes of its
// contents and then an error, writes keep the first failAfter bytes and then refuse. It is a
// random-access device of known size, as a file is, so a reader can tell a short read.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 failAfter, QByteArray contents = {});

    bool isSequential() const override { return false; }
    qint64 size() const override { return contents_.size(); }
    bool seek(qint64 pos) override;

    // What the writer got to keep.
    const QByteArray& written() const { return written_; }
    // True once a read or a write was refused.
    bool refused() const { return refused_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 failAfter_;
    QByteArray contents_;
    QByteArray written_;
    qint64 readPos_ = 0;
    bool refused_ = false;
};
