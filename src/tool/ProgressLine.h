#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

// A line on a terminal that says how far a long write has come ("Writing the matrix file: row
// 1200 of 32767"). It appears once the work has taken longer than a moment, is redrawn in place
// a few times a second and is wiped when the work ends, so that the messages after it stand on
// a clean line. When the stream is not a terminal nothing at all is printed.
class ProgressLine
{
public:
    ProgressLine(QTextStream& stream, const QString& what, qint64 total, bool terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(qint64 done);
    void finish();

private:
    QTextStream& stream_;
    QString what_;
    qint64 total_;
    bool terminal_;
    bool shown_ = false;
    qsizetype width_ = 0;
    QElapsedTimer started_;
    qint64 lastDrawn_ = 0;
};

// Whether the process's standard error is a terminal.
bool StandardErrorIsTerminal();
