#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace quorlane {
namespace {

// A starter that makes `allowed` threads and then refuses, as the system does when it has no
// room for another thread; it counts the threads that have ended.
struct RefusingStarter {
    int allowed;
    std::atomic<int>& started;
    std::atomic<int>& ended;
    std::thread operator()(std::function<void()> body) const {
        if (started.load() == allowed)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread([body = std::move(body), &ended = ended] {
            body();
            ++ended;
        });
    }
};

// A worker that cannot be started fails the construction with the system's error, after the
// workers already running have ended and been joined (no thread is left behind).
TEST(WorkerPool, AWorkerThatCannotStartFailsTheConstructionAndEndsTheOthers) {
    for (int allowed : {0, 1, 3}) {
        std::atomic<int> started = 0, ended = 0;
        EXPECT_THROW(WorkerPool(4, RefusingStarter{allowed, started, ended}), std::system_error);
        EXPECT_EQ(started.load(), allowed);
        EXPECT_EQ(ended.load(), allowed);
    }
    std::atomic<int> started = 0, ended = 0;
    {
        WorkerPool pool(4, RefusingStarter{4, started, ended});
        std::atomic<int> runs = 0;
        pool.run(8, [&](int) { ++runs; });
        EXPECT_EQ(runs.load(), 8);
    }
    EXPECT_EQ(ended.load(), 4);
}

TEST(WorkerPool, RunsEveryTaskOnceAndWaitsForAll) {
    WorkerPool pool(4);
    for (int count : {1, 2, 4, 7, 33}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        pool.run(count, [&](int index) {
            std::this_thread::sleep_for(std::chrono::microseconds(200 * (index % 3)));
            runs[static_cast<std::size_t>(index)].fetch_add(1);
        });
        for (int i = 0; i < count; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1);
    }
}

TEST(WorkerPool, ManyGroupsInARow) {
    WorkerPool pool(3);
    std::atomic<long> total = 0;
    for (int group = 0; group < 2000; ++group) {
        pool.run(3, [&](int index) { total += index + 1; });
    }
    EXPECT_EQ(total.load(), 2000L * 6);
    pool.run(0, [&](int) { total = -1; });  // an empty group runs nothing
    EXPECT_EQ(total.load(), 2000L * 6);
}

TEST(WorkerPool, TaskIndexKeepsItsWorker) {
    WorkerPool pool(2);
    std::vector<std::thread::id> first(4), second(4);
    pool.run(4, [&](int i) { first[static_cast<std::size_t>(i)] = std::this_thread::get_id(); });
    pool.run(4, [&](int i) { second[static_cast<std::size_t>(i)] = std::this_thread::get_id(); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], first[2]);
    EXPECT_EQ(first[1], first[3]);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace quorlane
