#pragma once

#include "analysis/BatchOptions.h"

#include <QByteArray>
#include <functional>

// Produces the bytes of task 0, 1, ... count - 1 on a pool of threads and hands them to the
// caller's thread in task order. At most 2 x threads tasks' bytes are held at once, whatever
// the count, so the memory is that of the threads' own work and a few tasks of output.
//
// produce(task, worker, out) runs on a pool thread; worker (0 .. threads - 1) names the
// thread, so each keeps its own scratch; out arrives empty, with the capacity of earlier use.
// consume(task, bytes) runs on the calling thread; false stops the work: no task starts after
// it and the call returns false.
using ProduceBytes = std::function<void(int task, int worker, QByteArray& out)>;
using ConsumeBytes = std::function<bool(int task, const QByteArray& bytes)>;
bool RunInOrder(int count, int threads, const ProduceBytes& produce, const ConsumeBytes& consume);

// How many rows of cellsPerRow cells each make one task of a batch of rows on threads.
int RowsPerTask(qint64 cellsPerRow, int rows, int threads);

// Rows 1 .. rows of cellsPerRow cells each, run in order as tasks of RowsPerTask rows:
// produce(row, worker, out) appends one row on a pool thread (worker below the threads asked
// for, clamped to 1 .. rows); sink gets each task's bytes on the calling thread with the rows
// done so far, and false from it stops the work and the call returns false.
using ProduceRow = std::function<void(int row, int worker, QByteArray& out)>;
bool RunRowsInOrder(int rows, qint64 cellsPerRow, int threads, const ProduceRow& produce,
                    const RowSink& sink);

// The threads to use when none are asked for: every core.
int DefaultThreadCount();
