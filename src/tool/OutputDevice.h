#pragma once

#include <QIODevice>
#include <QString>

// One of the process's standard streams as a QIODevice that remembers why a write failed: a
// result printed to a full disk or a closed stream is lost, and the tool must say so and fail
// instead of ending as if it had been printed.
class OutputDevice : public QIODevice
{
public:
    explicit OutputDevice(int fd);

    bool failed() const { return errno_ != 0; }
    // Why the first failed write failed, in English whatever the locale.
    QString failure() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    int fd_;
    int errno_ = 0;
};

// Puts a descriptor that refuses every write in place of a closed stdin, stdout or stderr.
// Otherwise the next file the process opens (a drawing, a matrix file) would take the number
// and the tool's output would land in it.
void HoldClosedStandardStreams();
