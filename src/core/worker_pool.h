// A pool of worker threads that lives for the whole run. A group of tasks is handed out with
// run(), and the caller waits for the whole group with one wait. Task i always runs on worker
// i mod threadCount().
//
// The workers ask for a raised scheduling priority when they start, and each keeps to a
// processor of its own when the process may use exactly as many as there are workers; where
// the system refuses, they run without. A worker that cannot be started at all makes the
// construction fail (below).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace quorlane {

// Starts a thread that runs `body`, or throws std::system_error when the system cannot make
// one, as std::thread does. The pool takes its threads from one of these, so that a test can
// make the system refuse.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// The system's own: a std::thread.
std::thread startSystemThread(std::function<void()> body);

class WorkerPool {
  public:
    // Starts the workers. When one cannot be started, the ones already running are ended and
    // joined, and the std::system_error is passed on to the caller (which reports it).
    explicit WorkerPool(int threads, const ThreadStarter& start = startSystemThread);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threadCount() const { return static_cast<int>(threads_.size()); }

    // Runs task(0) .. task(count - 1) on the workers and returns when all of them have ended.
    // Called from one thread at a time, never from inside a task.
    void run(int count, const std::function<void(int index)>& task);

    // Runs the steps in order, each as run(count, step) would, and returns when the last one has
    // ended: no task of a step begins before every task of the step before it has ended. With
    // at least count workers the steps are one group, whose count workers meet between the
    // steps instead of going back to sleep and being woken again, and the caller waits once;
    // with fewer workers each step is a group of its own. Task i of every step runs on the
    // same worker.
    using Step = std::function<void(int index)>;
    void runSteps(int count, std::span<const Step* const> steps);

  private:
    // Worker `worker` of `workers`.
    void workerLoop(int worker, int workers);
    void stopWorkers();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    int busy_ = 0;                  // workers that have not finished the current group
    std::uint64_t generation_ = 0;  // counts the groups handed out
    bool stopping_ = false;
};

}  // namespace quorlane
