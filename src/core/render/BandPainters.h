#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QImageCanvas;

// Threads that draw the bands of a redraw, each on a canvas of its own that only it ever
// touches: fonts and raw fonts belong to the thread that made them, and every canvas keeps
// its own fonts, glyph masks and painter state. The calling thread is the first of them.
class BandPainters
{
public:
    using Work = std::function<void(QImageCanvas& canvas, int task)>;
    // count threads, the calling one among them. Each but the calling one starts with
    // warmUp(canvas, 0) on a small canvas of its own, so that what it makes (fonts above all) is
    // ready before the first redraw.
    BandPainters(int count, const Work& warmUp);
    ~BandPainters();
    BandPainters(const BandPainters&) = delete;
    BandPainters& operator=(const BandPainters&) = delete;

    int threads() const { return int(canvases_.size()); }
    // Calls work(canvas, task) once for every task from 0 to tasks - 1, spread over the
    // threads, each on its own canvas of w x h pixels (picture undefined where it has not
    // drawn); returns when all are done. Tasks are handed out in order.
    void run(int w, int h, int tasks, const Work& work);

private:
    void loop(int index, const Work& warmUp);
    void runTasks(int index);

    std::vector<std::unique_ptr<QImageCanvas>> canvases_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    unsigned long round_ = 0;
    int busy_ = 0;
    bool stop_ = false;
    const Work* work_ = nullptr;
    int tasks_ = 0;
    int next_ = 0;
    int width_ = 0;
    int height_ = 0;
};
