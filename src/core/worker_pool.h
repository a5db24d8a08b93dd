// A pool of worker threads that lives for the whole run. A group of tasks is handed out with
// run(), and the caller waits for the whole group with one wait. Task i always runs on worker
// i mod threadCount(), so a task index can be tied to a processor by binding its worker.
//
// The workers ask for a raised scheduling priority when they start, and bindWorker() asks for
// a processor binding; where the system refuses either, it is silently done without.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorlane {

class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threadCount() const { return static_cast<int>(threads_.size()); }

    // Runs task(0) .. task(count - 1) on the workers and returns when all of them have ended.
    // Called from one thread at a time, never from inside a task.
    void run(int count, const std::function<void(int index)>& task);

    // Asks the system to keep `worker` on `processor`. True when it took effect.
    bool bindWorker(int worker, int processor);

  private:
    void workerLoop(int worker);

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
