// SPDX-License-Identifier: Apache-2.0
#include "render/convert_split.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dsp/usable_processors.h"
#include "dsp/worker_threads.h"

namespace {

// Threads that wait for the bands of a picture, started on the first split and kept until the
// process ends: a frame of playback hands them its bands instead of starting threads of its
// own. The calling thread converts bands too, so that a pool short of threads (the system would
// not start them all, or none) still converts every band.
class ConversionPool {
  public:
    static ConversionPool& Instance() {
        static ConversionPool pool;
        return pool;
    }

    // Runs task(i) for every i below `count`, on the pool's threads and the calling one; returns
    // when all have run. One picture at a time: the player converts on one thread.
    void Run(uint32_t count, const std::function<void(uint32_t)>& task) {
        std::unique_lock<std::mutex> lock(mutex_);
        StartThreads();
        task_ = &task;
        next_ = 0;
        count_ = count;
        unfinished_ = count;
        wake_.notify_all();
        while (next_ < count_) {
            RunOne(lock);
        }
        finished_.wait(lock, [this] { return unfinished_ == 0; });
        task_ = nullptr;
    }

    // At exit: no picture is being converted then, so every thread is waiting and ends.
    ~ConversionPool() { Stop(); }

    // For tests: the threads joined, and started afresh by the next Run.
    void Restart() {
        Stop();
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.clear();
        stopping_ = false;
        started_ = false;
    }

    unsigned Threads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<unsigned>(threads_.size());
    }

  private:
    ConversionPool() = default;

    // One thread fewer than the process may use: the calling thread is the last. Once only;
    // threads the system refuses are done without.
    void StartThreads() {
        if (started_) {
            return;
        }
        started_ = true;
        const unsigned wanted = UsableProcessorCount() - 1;
        for (unsigned i = 0; i < wanted; ++i) {
            std::thread thread;
            if (!StartThread(&thread, [this] { Serve(); })) {
                break;
            }
            threads_.push_back(std::move(thread));
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    // Takes the next task and runs it unlocked.
    void RunOne(std::unique_lock<std::mutex>& lock) {
        const uint32_t index = next_++;
        const std::function<void(uint32_t)>& task = *task_;
        lock.unlock();
        task(index);
        lock.lock();
        if (--unfinished_ == 0) {
            finished_.notify_all();
        }
    }

    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || (task_ != nullptr && next_ < count_); });
            if (stopping_) {
                return;
            }
            RunOne(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    bool stopping_ = false;
    const std::function<void(uint32_t)>* task_ = nullptr;
    uint32_t next_ = 0;
    uint32_t count_ = 0;
    uint32_t unfinished_ = 0;
};

}  // namespace

void ConvertPictureSplit(PictureFunction convert, const FramePlanes* planes,
                         const ConvertParameters& parameters, BYTE* destination, ptrdiff_t pitch,
                         unsigned workers) {
    const uint32_t height = parameters.height;
    const uint32_t bands =
        std::max<uint32_t>(1, std::min<uint32_t>(workers, height / kMinimumBandRows));
    if (bands <= 1) {
        convert(planes, parameters, AllRows(parameters), destination, pitch);
        return;
    }
    // Even band heights: no 2 x 2 block is split between two threads.
    const uint32_t bandRows = ((height + bands - 1) / bands + 1) / 2 * 2;
    const uint32_t count = (height + bandRows - 1) / bandRows;
    RunConversionTasks(count, [&](uint32_t band) {
        const uint32_t begin = band * bandRows;
        convert(planes, parameters, RowRange{begin, std::min(height, begin + bandRows)},
                destination, pitch);
    });
}

void RunConversionTasks(uint32_t count, const std::function<void(uint32_t)>& task) {
    ConversionPool::Instance().Run(count, task);
}

unsigned ConversionPoolThreads() {
    return ConversionPool::Instance().Threads();
}

void RestartConversionPool() {
    ConversionPool::Instance().Restart();
}

unsigned ConversionWorkers(double lastMs, unsigned lastWorkers, unsigned usable) {
    // The time one thread alone would take, from the time the last frame took on its workers.
    const double alone = lastMs * std::max(lastWorkers, 1u);
    return alone > kSplitAboveMs ? std::max(usable, 1u) : 1;
}

unsigned ConversionTiming::NextWorkers() const {
    static const unsigned usable = UsableProcessorCount();
    return ConversionWorkers(lastMs_, lastWorkers_, usable);
}
