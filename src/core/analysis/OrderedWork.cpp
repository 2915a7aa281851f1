#include "analysis/OrderedWork.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A pool of std::jthreads over a shared task counter: the searches are independent and
// uniform, the output must leave in order, and nothing more than a bounded ring of buffers is
// needed, which the standard library gives without another dependency. Threads block only
// when the ring is full or the next task is not done yet, and are woken only then, so short
// tasks do not turn into a queue of wake-ups.
bool RunInOrder(int count, int threads, const ProduceBytes& produce, const ConsumeBytes& consume)
{
    if (count <= 0)
        return true;
    threads = std::clamp(threads, 1, count);
    const int ringSize = 2 * threads;
    struct Slot {
        QByteArray bytes;
        std::atomic<int> readyTask{-1};
    };
    const std::unique_ptr<Slot[]> ring(new Slot[size_t(ringSize)]);
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<int> nextTask{0};
    std::atomic<int> consumed{0};
    std::atomic<bool> stop{false};
    std::atomic<int> waiting{0};  // threads, the caller's among them, that wait on changed

    // Waits until done() holds; the side that makes it hold calls wake().
    const auto waitFor = [&](const auto& done) {
        if (done())
            return;
        std::unique_lock lock(mutex);
        ++waiting;
        changed.wait(lock, done);
        --waiting;
    };
    const auto wake = [&] {
        if (waiting.load() > 0) {
            { std::lock_guard lock(mutex); }
            changed.notify_all();
        }
    };

    const auto work = [&](int worker) {
        for (;;) {
            const int task = nextTask.fetch_add(1);
            if (task >= count)
                return;
            waitFor([&] { return stop.load() || task < consumed.load() + ringSize; });
            if (stop.load())
                return;
            // The slot's earlier task has been consumed, so nobody else touches it now.
            Slot& slot = ring[size_t(task % ringSize)];
            slot.bytes.resize(0);
            produce(task, worker, slot.bytes);
            slot.readyTask.store(task);
            wake();
        }
    };

    bool ok = true;
    {
        std::vector<std::jthread> pool;
        pool.reserve(size_t(threads));
        for (int w = 0; w < threads; ++w)
            pool.emplace_back(work, w);
        for (int task = 0; task < count && ok; ++task) {
            Slot& slot = ring[size_t(task % ringSize)];
            waitFor([&] { return slot.readyTask.load() == task; });
            ok = consume(task, slot.bytes);
            slot.readyTask.store(-1);
            if (!ok)
                stop.store(true);
            consumed.store(task + 1);
            wake();
        }
    }  // the pool joins here
    return ok;
}

int DefaultThreadCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}
