#include "analysis/OrderedWork.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A pool of std::jthreads over a shared task counter: the searches are independent and
// uniform, the output must leave in order, and nothing more than a bounded ring of buffers is
// needed, which the standard library gives without another dependency.
bool RunInOrder(int count, int threads, const ProduceBytes& produce, const ConsumeBytes& consume)
{
    if (count <= 0)
        return true;
    threads = std::clamp(threads, 1, count);
    const int slotCount = 2 * threads;
    struct Slot {
        QByteArray bytes;
        int readyTask = -1;
    };
    std::vector<Slot> ring(static_cast<size_t>(slotCount));
    std::mutex mutex;
    std::condition_variable ready;  // a slot was filled
    std::condition_variable freed;  // a slot was consumed, or the work stops
    int nextTask = 0;
    int consumed = 0;
    bool stop = false;

    const auto work = [&](int worker) {
        for (;;) {
            int task;
            {
                std::unique_lock lock(mutex);
                freed.wait(lock, [&] { return stop || nextTask >= count || nextTask < consumed + slotCount; });
                if (stop || nextTask >= count)
                    return;
                task = nextTask++;
            }
            // The slot's earlier task has been consumed, so nobody else touches it now.
            Slot& slot = ring[size_t(task % slotCount)];
            slot.bytes.resize(0);
            produce(task, worker, slot.bytes);
            {
                std::lock_guard lock(mutex);
                slot.readyTask = task;
            }
            ready.notify_one();
        }
    };

    bool ok = true;
    {
        std::vector<std::jthread> pool;
        pool.reserve(size_t(threads));
        for (int w = 0; w < threads; ++w)
            pool.emplace_back(work, w);
        for (int task = 0; task < count && ok; ++task) {
            Slot& slot = ring[size_t(task % slotCount)];
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return slot.readyTask == task; });
            }
            ok = consume(task, slot.bytes);
            {
                std::lock_guard lock(mutex);
                slot.readyTask = -1;
                consumed = task + 1;
                stop = !ok;
            }
            freed.notify_all();
        }
    }  // the pool joins here
    return ok;
}

int DefaultThreadCount()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}
