// What handing a group of tasks to the worker pool costs: a group of four or two tasks that do
// nothing on a pool of four, and three steps of four empty tasks run as one group (as a frame
// runs its vertex, face and band steps) against three groups one after the other.
#include "core/worker_pool.h"

#include <benchmark/benchmark.h>

#include <array>

namespace quorlane {
namespace {

// range(0): tasks in the group.
void BM_EmptyGroup(benchmark::State& state) {
    WorkerPool pool(4);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pool.run(count, [](int index) { benchmark::DoNotOptimize(index); });
    }
}
BENCHMARK(BM_EmptyGroup)
    ->Arg(4)
    ->Arg(2)
    ->ArgName("tasks")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// range(0): 1 for the three steps as one group, 0 for three groups.
void BM_ThreeEmptySteps(benchmark::State& state) {
    WorkerPool pool(4);
    const WorkerPool::Step step = [](int index) { benchmark::DoNotOptimize(index); };
    const std::array<const WorkerPool::Step*, 3> steps{&step, &step, &step};
    const bool oneGroup = state.range(0) != 0;
    for (auto _ : state) {
        if (oneGroup) {
            pool.runSteps(4, steps);
        } else {
            for (const WorkerPool::Step* s : steps) pool.run(4, *s);
        }
    }
}
BENCHMARK(BM_ThreeEmptySteps)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("one_group")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
