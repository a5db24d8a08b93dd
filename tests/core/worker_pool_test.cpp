#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system.h"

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

// Every task of a step sees what every task of the step before wrote, whether the steps are one
// group whose workers meet between them (at most as many tasks as workers) or a group each
// (more tasks than workers); each task of every step runs on the worker of its index, and
// every step runs each of its tasks once.
TEST(WorkerPool, StepsEndOnEveryWorkerBeforeTheNextBegins) {
    const std::array<std::pair<int, int>, 4> cases{{{4, 4}, {4, 3}, {2, 5}, {1, 1}}};
    for (const auto& [threads, count] : cases) {
        WorkerPool pool(threads);
        const auto n = static_cast<std::size_t>(count);
        for (int round = 0; round < 200; ++round) {
            std::vector<int> first(n, 0), second(n, 0);
            std::vector<std::thread::id> where(n), whereLater(n);
            std::atomic<int> thirdRuns = 0;
            const WorkerPool::Step a = [&](int i) {
                // The first finishes last, so that a step that did not wait would miss it.
                if (i == 0) std::this_thread::sleep_for(std::chrono::microseconds(round % 3 * 50));
                first[static_cast<std::size_t>(i)] = i + 1;
                where[static_cast<std::size_t>(i)] = std::this_thread::get_id();
            };
            const WorkerPool::Step b = [&](int i) {
                int sum = 0;
                for (int v : first) sum += v;
                second[static_cast<std::size_t>(i)] = sum;
                whereLater[static_cast<std::size_t>(i)] = std::this_thread::get_id();
            };
            const WorkerPool::Step c = [&](int) { ++thirdRuns; };
            const std::array<const WorkerPool::Step*, 3> steps{&a, &b, &c};
            pool.runSteps(count, steps);
            ASSERT_EQ(second, std::vector<int>(n, count * (count + 1) / 2))
                << threads << " workers, " << count << " tasks";
            ASSERT_EQ(where, whereLater);
            ASSERT_EQ(thirdRuns.load(), count);
        }
    }
    WorkerPool pool(2);
    int runs = 0;
    const WorkerPool::Step step = [&](int) { ++runs; };
    const std::array<const WorkerPool::Step*, 1> one{&step};
    pool.runSteps(0, one);  // no tasks, and no steps, run nothing
    pool.runSteps(2, std::span<const WorkerPool::Step* const>());
    EXPECT_EQ(runs, 0);
}

// The processors each task of one group may run on, for a pool of `workers` made while this
// thread may use the first `allowed` of `processors`.
std::vector<std::vector<int>> taskProcessors(const std::vector<int>& processors, int allowed,
                                             int workers) {
    const std::vector<int> first(processors.begin(), processors.begin() + allowed);
    EXPECT_TRUE(setCurrentThreadProcessors(first));
    std::vector<std::vector<int>> seen(static_cast<std::size_t>(workers));
    {
        WorkerPool pool(workers);
        pool.run(workers, [&](int index) { seen[index] = currentThreadProcessors(); });
    }
    EXPECT_TRUE(setCurrentThreadProcessors(processors));
    return seen;
}

TEST(WorkerPool, WorkersKeepToAProcessorEachOnlyWhenThereAreAsManyAsWorkers) {
    const std::vector<int> processors = currentThreadProcessors();
    if (processors.size() < 3) GTEST_SKIP() << "needs three processors to choose from";
    // As many processors as workers: one each, all different.
    const auto own = taskProcessors(processors, 2, 2);
    ASSERT_EQ(own[0].size(), 1u);
    ASSERT_EQ(own[1].size(), 1u);
    EXPECT_NE(own[0][0], own[1][0]);
    for (const auto& p : own) EXPECT_TRUE(p[0] == processors[0] || p[0] == processors[1]);
    // More processors than workers, and fewer: every worker keeps all of them.
    const std::vector<int> three(processors.begin(), processors.begin() + 3);
    for (const auto& p : taskProcessors(processors, 3, 2)) EXPECT_EQ(p, three);
    const std::vector<int> two(processors.begin(), processors.begin() + 2);
    for (const auto& p : taskProcessors(processors, 2, 3)) EXPECT_EQ(p, two);
}

}  // namespace
}  // namespace quorlane
