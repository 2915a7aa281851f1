#pragma once

#include <QByteArray>
#include <QLocale>
#include <functional>

// How a batch of searches runs and where its rows go.
struct BatchOptions {
    int threads = 1;
    QLocale locale = QLocale::system(); // the separator of the matrix file's print form
};

// Receives the output in order, a few rows at a time, with the number of rows done so far;
// false stops the batch.
using RowSink = std::function<bool(const QByteArray& bytes, qint64 rowsDone)>;
