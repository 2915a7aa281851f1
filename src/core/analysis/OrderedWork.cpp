#include "analysis/OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A pool of std::jthreads over a shared task counter: the searches are independent and
// uniform, the output must leave in order, and nothing more than a bounded ring of buffers is
// needed, which the standard library gives without another dependency.
//
// Each slot of the ring has two turns: the task it may be filled for next, and the task whose
// bytes it holds. Producers wait for the first, the caller for the second, each slot under a
// lock of its own, so a thread is woken only by the slot it waits on. Two producers can wait
// on one slot at once (a slow thread holds its task while a fast one laps it), so a slot handed
// back wakes both; only the caller waits for bytes. The turns were atomics waited on with
// std::atomic::wait once, and that lost wake-ups under load (a waiter left asleep with its
// turn come), so they are plain ints under the slot's lock.
bool RunInOrder(int count, int threads, const ProduceBytes& produce, const ConsumeBytes& consume)
{
    if (count <= 0)
        return true;
    threads = std::clamp(threads, 1, count);
    const int ringSize = std::min(count, 2 * threads);
    struct Slot {
        QByteArray bytes;
        std::mutex lock;
        std::condition_variable freed;  // producers wait here
        std::condition_variable filled; // the caller waits here
        int ready = -1;                 // the task whose bytes it holds
        int freeFor = 0;                // the task that may fill it next; kStopped once stopped
    };
    constexpr int kStopped = INT_MIN;
    const std::unique_ptr<Slot[]> ring(new Slot[size_t(ringSize)]);
    for (int s = 0; s < ringSize; ++s)
        ring[size_t(s)].freeFor = s;
    std::atomic<int> nextTask{0};

    const auto work = [&](int worker) {
        for (;;) {
            const int task = nextTask.fetch_add(1, std::memory_order_relaxed);
            if (task >= count)
                return;
            Slot& slot = ring[size_t(task % ringSize)];
            {
                std::unique_lock<std::mutex> held(slot.lock);
                slot.freed.wait(held,
                                [&] { return slot.freeFor == task || slot.freeFor == kStopped; });
                if (slot.freeFor == kStopped)
                    return;
            }
            // The slot's earlier task has been consumed, so nobody else touches it now.
            slot.bytes.resize(0);
            produce(task, worker, slot.bytes);
            {
                const std::lock_guard<std::mutex> held(slot.lock);
                slot.ready = task;
            }
            slot.filled.notify_one();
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
            {
                std::unique_lock<std::mutex> held(slot.lock);
                slot.filled.wait(held, [&] { return slot.ready == task; });
            }
            ok = consume(task, slot.bytes);
            if (!ok) {
                for (int s = 0; s < ringSize; ++s) {
                    Slot& stopped = ring[size_t(s)];
                    {
                        const std::lock_guard<std::mutex> held(stopped.lock);
                        stopped.freeFor = kStopped;
                    }
                    stopped.freed.notify_all();
                }
                break;
            }
            {
                const std::lock_guard<std::mutex> held(slot.lock);
                slot.freeFor = task + ringSize;
            }
            slot.freed.notify_all();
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
