#include "core/worker_pool.h"

#include <utility>

#include "platform/system.h"

namespace quorlane {

std::thread startSystemThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

WorkerPool::WorkerPool(int threads, const ThreadStarter& start) {
    if (threads < 1) threads = 1;
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        for (int w = 0; w < threads; ++w) threads_.push_back(start([this, w] { workerLoop(w); }));
    } catch (...) {
        // A joinable thread must not be destroyed: end the started ones before passing on.
        stopWorkers();
        throw;
    }
}

WorkerPool::~WorkerPool() {
    stopWorkers();
}

void WorkerPool::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::run(int count, const std::function<void(int index)>& task) {
    if (count <= 0) return;
    std::unique_lock lock(mutex_);
    task_ = &task;
    count_ = count;
    busy_ = threadCount();
    ++generation_;
    start_.notify_all();
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
}

void WorkerPool::workerLoop(int worker) {
    (void)raiseCurrentThreadPriority();
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        const auto* task = task_;
        const int count = count_;
        const int stride = threadCount();
        lock.unlock();
        for (int index = worker; index < count; index += stride) (*task)(index);
        lock.lock();
        if (--busy_ == 0) done_.notify_one();
    }
}

}  // namespace quorlane
