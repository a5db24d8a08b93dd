// Undo and redo on generated tori of 10k, 100k and 1M faces: one iteration is an undo and a
// redo of a step (they swap the kept arrays in and out), and recording a step (a copy of every
// array). The counter "step_mb" is the memory one step of that object keeps.
#include <benchmark/benchmark.h>

#include "bench_meshes.h"
#include "meshops/object_history.h"

namespace quorlane {
namespace {

struct TorusHistory {
    Mesh mesh;
    ObjectFileImage file;
    ObjectHistory history{std::size_t{1} << 30};

    explicit TorusHistory(std::int64_t faces) {
        std::uint32_t rings, segments;
        torusSize(faces, rings, segments);
        makeTorus(mesh, rings, segments);
    }
    HistoryTarget target() { return {mesh, file}; }
};

void BM_UndoRedo(benchmark::State& state) {
    TorusHistory t(state.range(0));
    t.history.record("step", t.target());
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.history.undo(t.target()));
        benchmark::DoNotOptimize(t.history.redo(t.target()));
    }
    state.counters["step_mb"] = static_cast<double>(t.history.bytes()) / (1 << 20);
}
BENCHMARK(BM_UndoRedo)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_RecordStep(benchmark::State& state) {
    TorusHistory t(state.range(0));
    for (auto _ : state) t.history.record("step", t.target());
}
BENCHMARK(BM_RecordStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
