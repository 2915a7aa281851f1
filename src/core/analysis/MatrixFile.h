#pragma once

#include "analysis/AnalysisState.h"
#include "model/Result.h"

#include <QLocale>
#include <QString>
#include <functional>

class QIODevice;

// The matrix file's name: the drawing's path with its last two characters replaced by "mat".
QString MatrixFileName(const QString& drawingPath);

// The exact number of bytes the matrix file takes, known before it is written.
qint64 MatrixFileSize(const DisMatrix& matrix, const QLocale& locale = QLocale::system());

// Told the number of rows written after each row; returning false stops the write, whose
// result is then cancelled.
using MatrixProgress = std::function<bool(int rowsWritten)>;

// Streams the matrix row by row: every value in the single-precision print form, CR LF after
// each row, nothing at all for an empty matrix.
Result WriteMatrixFile(QIODevice& device, const DisMatrix& matrix,
                       const QLocale& locale = QLocale::system(),
                       const MatrixProgress& progress = {});
// The same into a file that is replaced atomically. A file that would not fit into the free
// space of its file system is refused before anything is written; a failure or a cancel leaves
// the old file byte-identical and no new file behind.
Result WriteMatrixFile(const QString& path, const DisMatrix& matrix,
                       const QLocale& locale = QLocale::system(),
                       const MatrixProgress& progress = {});
