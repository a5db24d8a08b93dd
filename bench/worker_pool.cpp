// What handing a group of tasks to the worker pool costs: a group of four tasks that do
// nothing (the overhead a frame pays for each of its passes on the workers), and a group of
// two (the transform pair) on a pool of four.
#include "core/worker_pool.h"

#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
