/*
 * Runs numbered tasks on a fixed set of threads and blocks the caller until the batch is done. run
 * publishes the task, its count and a new generation under the mutex; each worker wakes on the
 * changed generation, does its share unlocked and counts itself out of busy_, and the last one
 * wakes the caller. There is one task slot, so calls to run must not overlap.
 */
#include "render/worker_pool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorlane {

namespace {

// A lower nice value for the calling thread; refused without the privilege, which is fine.
void raiseThreadPriority() {
    // Linux keeps the nice value per thread, hence the kernel thread id.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, tid, -10);
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
    if (threads < 1) threads = 1;
    threads_.reserve(static_cast<std::size_t>(threads));
    for (int w = 0; w < threads; ++w) threads_.emplace_back([this, w] { workerLoop(w); });
}

WorkerPool::~WorkerPool() {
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
    // Workers with an empty share count too, so none still needs task_ once run returns.
    busy_ = threadCount();
    ++generation_;
    start_.notify_all();
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
}

bool WorkerPool::bindWorker(int worker, int processor) {
    if (worker < 0 || worker >= threadCount() || processor < 0 || processor >= CPU_SETSIZE) {
        return false;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return pthread_setaffinity_np(threads_[static_cast<std::size_t>(worker)].native_handle(),
                                  sizeof(set), &set) == 0;
}

void WorkerPool::workerLoop(int worker) {
    raiseThreadPriority();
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
        // With 4 workers and count 10, worker 1 takes 1, 5 and 9.
        for (int index = worker; index < count; index += stride) (*task)(index);
        lock.lock();
        if (--busy_ == 0) done_.notify_one();
    }
}

}  // namespace quorlane
