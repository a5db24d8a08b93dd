#include "core/worker_pool.h"

#include <immintrin.h>

#include <atomic>
#include <chrono>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace quorlane {

namespace {

// Where the workers of one group of steps meet: the last of `parties` to arrive opens the
// next step. The steps of a frame are shares of equal work, so the others mostly arrive within
// microseconds of each other and wait by spinning, which costs no wake-up; one held up by the
// system makes them sleep after 20 us, so that a processor they share with other work goes
// back to it (a longer spin measured no faster and can starve the one they wait for).
class StepBarrier {
  public:
    explicit StepBarrier(int parties) : parties_(parties) {}

    void arriveAndWait() {
        const std::uint32_t step = step_.load(std::memory_order_acquire);
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == parties_) {
            arrived_.store(0, std::memory_order_relaxed);
            step_.store(step + 1, std::memory_order_release);
            step_.notify_all();
            return;
        }
        constexpr auto kSpinTime = std::chrono::microseconds(20);
        const auto spinEnd = std::chrono::steady_clock::now() + kSpinTime;
        do {
            for (int spin = 0; spin < 64; ++spin) {
                if (step_.load(std::memory_order_acquire) != step) return;
                _mm_pause();
            }
        } while (std::chrono::steady_clock::now() < spinEnd);
        while (step_.load(std::memory_order_acquire) == step) step_.wait(step);
    }

  private:
    const int parties_;
    std::atomic<int> arrived_ = 0;
    std::atomic<std::uint32_t> step_ = 0;
};

// Keeps worker `worker` on a processor of its own when the process may use exactly as many
// processors as the pool has workers. Woken together, workers that are free to move are then
// often queued behind each other on one processor while the one the waking thread leaves stays
// idle, so that one task of a group starts only when another has ended (measured: 1.5 ms late
// for tasks of 1.5 ms on four processors). With more processors the system finds an idle one
// for each; with fewer, some of them must share a processor whatever is done.
void keepToOwnProcessor(int worker, int workers) {
    const std::vector<int> processors = currentThreadProcessors();
    if (static_cast<int>(processors.size()) != workers) return;
    (void)setCurrentThreadProcessors({processors[static_cast<std::size_t>(worker)]});
}

}  // namespace

std::thread startSystemThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

WorkerPool::WorkerPool(int threads, const ThreadStarter& start) {
    if (threads < 1) threads = 1;
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        for (int w = 0; w < threads; ++w)
            threads_.push_back(start([this, w, threads] { workerLoop(w, threads); }));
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

void WorkerPool::runSteps(int count, std::span<const Step* const> steps) {
    if (count <= 0 || steps.empty()) return;
    if (count > threadCount()) {
        for (const Step* step : steps) run(count, *step);
        return;
    }
    // Each of the count tasks has a worker of its own, so all of them run at the same time and
    // every one reaches the barrier.
    StepBarrier barrier(count);
    run(count, [&](int index) {
        bool first = true;
        for (const Step* step : steps) {
            if (!first) barrier.arriveAndWait();
            first = false;
            (*step)(index);
        }
    });
}

void WorkerPool::workerLoop(int worker, int workers) {
    (void)raiseCurrentThreadPriority();
    keepToOwnProcessor(worker, workers);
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
