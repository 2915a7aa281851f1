#pragma once

#include "analysis/AnalysisState.h"
#include "model/DrawingFile.h"

#include <QLocale>
#include <QString>

class QIODevice;

// The matrix file's name: the drawing's path with its last two characters replaced by "mat".
QString MatrixFileName(const QString& drawingPath);

// Streams the matrix row by row: every value in the single-precision print form, CR LF after
// each row, nothing at all for an empty matrix.
FileResult WriteMatrixFile(QIODevice& device, const DisMatrix& matrix,
                           const QLocale& locale = QLocale::system());
// The same into a file that is replaced atomically; a failure names the file.
FileResult WriteMatrixFile(const QString& path, const DisMatrix& matrix,
                           const QLocale& locale = QLocale::system());
