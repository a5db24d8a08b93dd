// Object preparation on closed tori of 10k, 100k and 1M faces, four worker threads, and the
// direct vertex-normal scan (every corner of every face per vertex) on the 10k torus for
// comparison with the corner lists.
#include "meshops/prepare_object.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include "../tests/support/direct_normals.h"
#include "bench_meshes.h"
#include "meshops/edges.h"
#include "meshops/normals.h"

namespace quorlane {
namespace {

void BM_PrepareObject(benchmark::State& state) {
    std::uint32_t rings, segments;
    torusSize(state.range(0), rings, segments);
    Mesh mesh;
    makeTorus(mesh, rings, segments);
    WorkerPool pool(4);
    SilentFeedback feedback;
    for (auto _ : state) {
        prepareObject(mesh, kMapXY, true, pool, feedback);
        benchmark::DoNotOptimize(mesh.edgeCount);
    }
    state.counters["faces"] = mesh.faceCount;
    state.counters["edges"] = mesh.edgeCount;
}
BENCHMARK(BM_PrepareObject)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The edge list alone on the 1M torus.
void BM_EdgeList1M(benchmark::State& state) {
    Mesh mesh;
    makeTorus(mesh, 2000, 250);
    SilentFeedback feedback;
    for (auto _ : state) benchmark::DoNotOptimize(buildEdgeList(mesh, feedback));
}
BENCHMARK(BM_EdgeList1M)->Unit(benchmark::kMillisecond);

// The vertex pass alone, through the corner lists, on the 10k torus.
void BM_VertexNormalsCornerLists10k(benchmark::State& state) {
    Mesh mesh;
    makeTorus(mesh, 100, 50);
    WorkerPool pool(4);
    SilentFeedback feedback;
    computeFaceNormals(mesh, kAllItems, feedback);
    for (auto _ : state) {
        CornerLists corners;
        corners.build(mesh, feedback);
        computeVertexNormals(mesh, corners, kAllItems, feedback);
        benchmark::DoNotOptimize(mesh.vertexNormals[0]);
    }
}
BENCHMARK(BM_VertexNormalsCornerLists10k)->Unit(benchmark::kMillisecond);

// The vertex pass as a scan of all corners per vertex, on the 10k torus, one thread.
void BM_VertexNormalsDirectScan10k(benchmark::State& state) {
    Mesh mesh;
    makeTorus(mesh, 100, 50);
    SilentFeedback feedback;
    computeFaceNormals(mesh, kAllItems, feedback);
    for (auto _ : state) benchmark::DoNotOptimize(testing::directVertexNormals(mesh));
}
BENCHMARK(BM_VertexNormalsDirectScan10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
