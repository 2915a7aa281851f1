#include "render/BandPainters.h"

#include "render/QImageCanvas.h"

BandPainters::BandPainters(int count, const Work& warmUp) : canvases_(size_t(std::max(count, 1)))
{
    for (int i = 1; i < threads(); ++i)
        threads_.emplace_back([this, i, warmUp] { loop(i, warmUp); });
}

BandPainters::~BandPainters()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void BandPainters::run(int w, int h, int tasks, const Work& work)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        tasks_ = tasks;
        next_ = 0;
        width_ = w;
        height_ = h;
        busy_ = int(threads_.size());
        ++round_;
    }
    wake_.notify_all();
    runTasks(0);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    work_ = nullptr;
}

void BandPainters::runTasks(int index)
{
    std::unique_ptr<QImageCanvas>& canvas = canvases_[size_t(index)];
    int w, h;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        w = width_;
        h = height_;
    }
    // Made, and remade after a resize, on the thread that uses it.
    if (!canvas || canvas->Width() != w || canvas->Height() != h)
        canvas = QImageCanvas::scratch(w, h);
    for (;;) {
        int task;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (next_ >= tasks_)
                return;
            task = next_++;
        }
        (*work_)(*canvas, task);
    }
}

void BandPainters::loop(int index, const Work& warmUp)
{
    if (warmUp) {
        // What the canvas made is lost when the first redraw sizes it anew; what Qt made for
        // this thread (font engines, faces) stays.
        canvases_[size_t(index)] = QImageCanvas::scratch(16, 16);
        warmUp(*canvases_[size_t(index)], 0);
    }
    unsigned long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_)
                break;
            seen = round_;
        }
        runTasks(index);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0)
            finished_.notify_one();
    }
    // The canvas's fonts go with the thread that made them.
    canvases_[size_t(index)].reset();
}
