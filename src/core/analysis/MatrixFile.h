#pragma once

#include "analysis/AnalysisState.h"
#include "analysis/BatchOptions.h"
#include "model/Result.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <functional>

class QIODevice;

// The matrix file's name: the drawing's path with its last two characters replaced by "mat".
QString MatrixFileName(const QString& drawingPath);

// The matrix file's cells: each value in the single-precision print form with the locale's
// separator in the file's code page, printed straight into a row.
class MatrixCells
{
public:
    explicit MatrixCells(const QLocale& locale);
    // The most bytes one cell takes.
    int maxSize() const;
    // Prints value at p, which has room for maxSize() bytes; returns the end.
    char* write(char* p, float value) const;
    // count cells of 1E+09 (no line, no route), which fill most of a sparse drawing's rows, at
    // p, which has room for them.
    char* writeNone(char* p, int count) const;
    // The bytes of one cell, for the size of a file before it is written.
    qsizetype size(float value) const;
    qsizetype noneSize() const { return noneCell_.size(); }

private:
    QByteArray separator_;
    bool plain_; // the separator is a full stop: cells are printed in place
    QByteArray noneCell_;
    QByteArray noneRun_; // noneCell_ over and over, copied from in blocks
};

// Appends row (1 .. n) of the matrix file to out, on the pool thread worker.
using MatrixRow =
    std::function<void(int row, int worker, const MatrixCells& cells, QByteArray& out)>;
// The matrix file's rows 1 .. n, produced on options.threads and handed to sink in row order, a
// few rows at a time with the number of rows done; false when the sink stopped it. The check's
// matrix and the distances of every search are both written through here.
bool WriteMatrixRows(int n, const BatchOptions& options, const MatrixRow& row, const RowSink& sink);

// The exact number of bytes the check's matrix file takes, known before it is written.
qint64 MatrixFileSize(const DisMatrix& matrix, const QLocale& locale = QLocale::system());

// Told the number of rows written so far, first 0 and then after every few rows; returning
// false stops the write, whose result is then cancelled.
using MatrixProgress = std::function<bool(int rowsWritten)>;

// The check's rows are a few copies each, so a few threads keep the one writing thread busy;
// more would only hold more rows in memory.
int MatrixWriteThreads();

// Streams the check's matrix row by row: every value in the single-precision print form, CR LF
// after each row, nothing at all for an empty matrix. The rows are printed on threads threads
// and written in order from the calling thread, which is also where progress is told.
Result WriteMatrixFile(QIODevice& device, const DisMatrix& matrix,
                       const QLocale& locale = QLocale::system(),
                       const MatrixProgress& progress = {}, int threads = MatrixWriteThreads());
// The same into a file that is replaced atomically. A file that would not fit into the free
// space of its file system is refused before anything is written; a failure or a cancel leaves
// the old file byte-identical and no new file behind.
Result WriteMatrixFile(const QString& path, const DisMatrix& matrix,
                       const QLocale& locale = QLocale::system(),
                       const MatrixProgress& progress = {}, int threads = MatrixWriteThreads());
