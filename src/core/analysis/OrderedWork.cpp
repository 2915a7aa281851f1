#include "analysis/OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

// A pool of std::jthreads over a shared task counter: the searches are independent and
// uniform, the output must leave in order, and nothing more than a bounded ring of buffers is
// needed, which the standard library gives without another dependency.
//
// Each slot of the ring has two turns of its own, so a thread waits only for the one event it
// needs: a producer for its slot to be handed back, the caller for its task to be done. No
// thread wakes another that cannot go on, and a wait that is already over costs a load.
bool RunInOrder(int count, int threads, const ProduceBytes& produce, const ConsumeBytes& consume)
{
    if (count <= 0)
        return true;
    threads = std::clamp(threads, 1, count);
    const int ringSize = std::min(count, 2 * threads);
    struct Slot {
        QByteArray bytes;
        std::atomic<int> ready{-1};  // the task whose bytes it holds
        std::atomic<int> freeFor{0}; // the task that may fill it next; kStopped once stopped
    };
    constexpr int kStopped = INT_MIN;
    const std::unique_ptr<Slot[]> ring(new Slot[size_t(ringSize)]);
    for (int s = 0; s < ringSize; ++s)
        ring[size_t(s)].freeFor.store(s);
    std::atomic<int> nextTask{0};

    // Until turn holds wanted (or, for a producer, the work was stopped).
    const auto awaitTurn = [](std::atomic<int>& turn, int wanted) {
        for (int seen = turn.load(std::memory_order_acquire); seen != wanted;
             seen = turn.load(std::memory_order_acquire)) {
            if (seen == kStopped)
                return false;
            turn.wait(seen, std::memory_order_acquire);
        }
        return true;
    };

    const auto work = [&](int worker) {
        for (;;) {
            const int task = nextTask.fetch_add(1, std::memory_order_relaxed);
            if (task >= count)
                return;
            Slot& slot = ring[size_t(task % ringSize)];
            if (!awaitTurn(slot.freeFor, task))
                return;
            // The slot's earlier task has been consumed, so nobody else touches it now.
            slot.bytes.resize(0);
            produce(task, worker, slot.bytes);
            slot.ready.store(task, std::memory_order_release);
            slot.ready.notify_one();
        }
    };

    bool ok = true;
    {
        std::vector<std::jthread> pool;
        pool.reserve(size_t(threads));
        for (int w = 0; w < threads; ++w)
            pool.emplace_back(work, w);
        for (int task = 0; task < count; ++task) {
            Slot& slot = ring[size_t(task % ringSize)];
            awaitTurn(slot.ready, task);
            ok = consume(task, slot.bytes);
            if (!ok) {
                for (int s = 0; s < ringSize; ++s) {
                    ring[size_t(s)].freeFor.store(kStopped, std::memory_order_release);
                    ring[size_t(s)].freeFor.notify_all();
                }
                break;
            }
            slot.freeFor.store(task + ringSize, std::memory_order_release);
            slot.freeFor.notify_one();
        }
    } // the pool joins here: a producer past its wait finishes its task and finds no more
    return ok;
}

int RowsPerTask(qint64 cellsPerRow, int rows, int threads)
{
    // A quarter million cells (a megabyte or two of text) per task makes the handing-out and
    // the waking rare beside the work, while eight tasks per thread still share it out evenly.
    constexpr qint64 kCellsPerTask = qint64(1) << 18;
    const qint64 bySize = kCellsPerTask / std::max<qint64>(1, cellsPerRow);
    const qint64 byBalance = rows / (8 * qint64(std::max(1, threads)));
    return int(std::clamp<qint64>(std::min(bySize, byBalance), 1, std::max(1, rows)));
}

bool RunRowsInOrder(int rows, qint64 cellsPerRow, int threads, const ProduceRow& produce,
                    const RowSink& sink)
{
    threads = std::clamp(threads, 1, std::max(1, rows));
    const int perTask = RowsPerTask(cellsPerRow, rows, threads);
    const auto lastRow = [&](int task) { return std::min(rows, (task + 1) * perTask); };
    return RunInOrder(
        (rows + perTask - 1) / perTask, threads,
        [&](int task, int worker, QByteArray& out) {
            for (int row = task * perTask + 1; row <= lastRow(task); ++row)
                produce(row, worker, out);
        },
        [&](int task, const QByteArray& bytes) { return sink(bytes, lastRow(task)); });
}

int DefaultThreadCount() { return int(std::max(1u, std::thread::hardware_concurrency())); }
