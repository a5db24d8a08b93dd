// Triangulation, crack removal and displacement on closed tori of 10k, 100k and 1M faces, four
// worker threads: each tool alone, the whole actions "do triang." (the chain, the final
// preparation and the backup that makes it all or nothing) and "do displ.", and at 10k faces
// the literal scans of triangulation and crack removal for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../tests/support/literal_cracks.h"
#include "../tests/support/literal_triangulate.h"
#include "bench_meshes.h"
#include "core/kernels.h"
#include "meshops/degenerate_faces.h"
#include "meshops/displace.h"
#include "meshops/mesh_backup.h"
#include "meshops/prepare_object.h"
#include "meshops/remove_cracks.h"
#include "meshops/triangulation_chain.h"
#include "meshops/vertex_cleanup.h"

namespace quorlane {
namespace {

// A tilted view of the unit box in an 800 x 600 view: the whole area covers the object, the
// half area cuts it in two.
TriangulationView viewOf(bool half) {
    Mat3 s = rotationFromAngles(std::sin(0.4f), std::cos(0.4f), std::sin(0.9f), std::cos(0.9f),
                                0.0f, 1.0f);
    scaleMatrix3(s, 250.0f);
    return {s, 400, 300, 7.0f, 7.0f, half ? 400.0f : 793.0f, 593.0f, false};
}

// A torus of about `faces` faces, prepared as after loading.
void preparedTorus(Mesh& mesh, std::int64_t faces, WorkerPool& pool) {
    std::uint32_t rings, segments;
    torusSize(faces, rings, segments);
    makeTorus(mesh, rings, segments);
    SilentFeedback feedback;
    prepareObject(mesh, kMapXY, true, pool, feedback);
}

// The torus half triangulated and prepared, its degenerate faces removed: what crack removal
// works on in "do triang.".
void crackedTorus(Mesh& mesh, std::int64_t faces, WorkerPool& pool) {
    SilentFeedback feedback;
    preparedTorus(mesh, faces, pool);
    triangulate(mesh, viewOf(true), pool, feedback);
    removeUnusedVertices(mesh, feedback);
    allocateMesh(mesh, mesh.vertexCount, mesh.faceCount, true, feedback);
    prepareObject(mesh, kMapXY, true, pool, feedback);
    removeDegenerateFaces(mesh, true);
}

void copyMesh(const Mesh& from, Mesh& to) {
    MeshBackup copy;
    copy.take(from);
    copy.restore(to);
}

// Times tool(mesh) on a fresh copy of `original` per iteration (the copying not timed).
template <typename Tool>
void timeOnCopies(benchmark::State& state, const Mesh& original, Tool tool) {
    Mesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        copyMesh(original, mesh);
        state.ResumeTiming();
        tool(mesh);
    }
    state.counters["faces"] = original.faceCount;
    state.counters["faces_after"] = mesh.faceCount;
}

void BM_Triangulate(benchmark::State& state) {
    WorkerPool pool(4);
    SilentFeedback feedback;
    Mesh original;
    preparedTorus(original, state.range(0), pool);
    timeOnCopies(state, original,
                 [&](Mesh& mesh) { triangulate(mesh, viewOf(false), pool, feedback); });
}
BENCHMARK(BM_Triangulate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TriangulateLiteral(benchmark::State& state) {
    WorkerPool pool(4);
    Mesh mesh;
    preparedTorus(mesh, state.range(0), pool);
    for (auto _ : state) benchmark::DoNotOptimize(testing::literalTriangulate(mesh, viewOf(false)));
}
BENCHMARK(BM_TriangulateLiteral)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RemoveCracks(benchmark::State& state) {
    WorkerPool pool(4);
    SilentFeedback feedback;
    Mesh original;
    crackedTorus(original, state.range(0), pool);
    timeOnCopies(state, original, [&](Mesh& mesh) { removeCracks(mesh, pool, feedback); });
}
BENCHMARK(BM_RemoveCracks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RemoveCracksLiteral(benchmark::State& state) {
    WorkerPool pool(4);
    Mesh mesh;
    crackedTorus(mesh, state.range(0), pool);
    for (auto _ : state) benchmark::DoNotOptimize(testing::literalRemoveCracks(mesh));
}
BENCHMARK(BM_RemoveCracksLiteral)->Arg(10000)->Unit(benchmark::kMillisecond);

// "do triang." of the whole object: backup, chain, final preparation.
void BM_DoTriangWhole(benchmark::State& state) {
    WorkerPool pool(4);
    SilentFeedback feedback;
    Mesh original;
    preparedTorus(original, state.range(0), pool);
    timeOnCopies(state, original, [&](Mesh& mesh) {
        MeshBackup before;
        runAllOrNothing(
            mesh, feedback,
            [&](Feedback& f) {
                if (!triangulationChain(mesh, viewOf(false), kMapXY, pool, f)) return false;
                prepareObject(mesh, kMapXY, true, pool, f);
                return true;
            },
            before);
    });
}
BENCHMARK(BM_DoTriangWhole)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// "do displ.": backup, displacement by a striped texture, preparation without edges.
void BM_DoDispl(benchmark::State& state) {
    WorkerPool pool(4);
    SilentFeedback feedback;
    Mesh mesh;
    preparedTorus(mesh, state.range(0), pool);
    std::vector<std::uint32_t> texture(512 * 512);
    for (std::size_t i = 0; i < texture.size(); ++i) texture[i] = (i / 16) % 2 ? 0x00808080 : 0;
    for (auto _ : state) {
        MeshBackup before;
        runAllOrNothing(
            mesh, feedback,
            [&](Feedback& f) {
                displaceVertices(mesh, texture.data(), DisplacementSettings{}, false, f);
                prepareObject(mesh, kMapXY, false, pool, f);
                return true;
            },
            before);
    }
    state.counters["vertices"] = mesh.vertexCount;
}
BENCHMARK(BM_DoDispl)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
