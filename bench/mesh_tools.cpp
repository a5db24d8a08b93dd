// The vertex clean-up and inside-face tools on generated tori of 10k, 100k and 1M faces,
// fitted into the unit box and prepared, four workers; at 10k faces also the tools as their
// rules are stated (tests/support), for the ratio.
//
// - unused vertices: the torus with an unused vertex after every used one;
// - redundant vertices: the torus as a triangle soup (three vertices of its own per face, as
//   many object files store them), tolerance 0.0009 (the initial "set ap tol");
// - inside faces: the closed torus; and the whole "Rm ins fac" chain with its backup and its
//   preparation.
// Each iteration starts from a fresh copy of the mesh (not timed).
#include <benchmark/benchmark.h>

#include "../tests/support/literal_inside_faces.h"
#include "../tests/support/literal_vertex_cleanup.h"
#include "bench_meshes.h"
#include "meshops/inside_faces.h"
#include "meshops/mesh_backup.h"
#include "meshops/prepare_object.h"
#include "meshops/vertex_cleanup.h"

namespace quorlane {
namespace {

enum class Kind { Closed, WithUnused, Soup };

// The torus of about `faces` faces in the given kind, prepared.
void makeBenchMesh(Mesh& mesh, std::int64_t faces, Kind kind, WorkerPool& pool) {
    std::uint32_t rings, segments;
    torusSize(faces, rings, segments);
    Mesh torus;
    makeTorus(torus, rings, segments);
    SilentFeedback feedback;
    const std::uint32_t v = torus.vertexCount, f = torus.faceCount;
    if (kind == Kind::Closed) {
        MeshBackup copy;
        copy.take(torus);
        copy.restore(mesh);
    } else if (kind == Kind::WithUnused) {
        allocateMesh(mesh, 2 * v, f, false, feedback);
        for (std::uint32_t i = 0; i < v; ++i) {
            mesh.positions[2 * i] = torus.positions[i];
            mesh.positions[2 * i + 1] = {torus.positions[i].x, torus.positions[i].y, 3.0f};
        }
        for (std::uint32_t i = 0; i < f; ++i) {
            for (int k = 0; k < 3; ++k) mesh.faces[i].v[k] = 2 * torus.faces[i].v[k];
        }
    } else {
        allocateMesh(mesh, 3 * f, f, false, feedback);
        for (std::uint32_t i = 0; i < f; ++i) {
            for (int k = 0; k < 3; ++k) {
                mesh.positions[3 * i + k] = torus.positions[torus.faces[i].v[k]];
                mesh.faces[i].v[k] = 3 * i + k;
            }
        }
    }
    prepareObject(mesh, kMapXY, true, pool, feedback);
}

// Runs tool(mesh) on a fresh copy of `original` per iteration.
template <typename Tool>
void runOnCopies(benchmark::State& state, const Mesh& original, Tool tool) {
    Mesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        MeshBackup copy;
        copy.take(original);
        copy.restore(mesh);
        state.ResumeTiming();
        tool(mesh);
        benchmark::DoNotOptimize(mesh.faceCount);
    }
    state.counters["faces"] = static_cast<double>(original.faceCount);
    state.counters["vertices"] = static_cast<double>(original.vertexCount);
    state.counters["faces_after"] = static_cast<double>(mesh.faceCount);
    state.counters["vertices_after"] = static_cast<double>(mesh.vertexCount);
}

template <typename Tool>
void benchTool(benchmark::State& state, Kind kind, Tool tool) {
    WorkerPool pool(4);
    Mesh original;
    makeBenchMesh(original, state.range(0), kind, pool);
    SilentFeedback feedback;
    runOnCopies(state, original, [&](Mesh& mesh) { tool(mesh, pool, feedback); });
}

constexpr float kTolerance = 0.0009f;

void BM_RemoveUnusedVertices(benchmark::State& state) {
    benchTool(state, Kind::WithUnused,
              [](Mesh& m, WorkerPool&, Feedback& f) { removeUnusedVertices(m, f); });
}
void BM_RemoveRedundantVertices(benchmark::State& state) {
    benchTool(state, Kind::Soup, [](Mesh& m, WorkerPool&, Feedback& f) {
        removeRedundantVertices(m, kTolerance, false, f);
    });
}
void BM_RemoveRedundantVerticesNormalCare(benchmark::State& state) {
    benchTool(state, Kind::Soup, [](Mesh& m, WorkerPool&, Feedback& f) {
        removeRedundantVertices(m, kTolerance, true, f);
    });
}
void BM_RemoveInsideFaces(benchmark::State& state) {
    benchTool(state, Kind::Closed,
              [](Mesh& m, WorkerPool& pool, Feedback& f) { removeInsideFaces(m, pool, f); });
}
// The whole "Rm ins fac" action below the shell: backup, the three tools, preparation.
// On the 100k and 1M tori the merge at 0.009 joins each ring of the torus into one vertex, so
// no face is left and the object is put back: the counter "kept_result" is 1 when the chain's
// result stands, 0 when it was undone.
void BM_RemoveInsideFacesChain(benchmark::State& state) {
    ActionResult result = ActionResult::Done;
    benchTool(state, Kind::Closed, [&](Mesh& m, WorkerPool& pool, Feedback& f) {
        MeshBackup before;
        result = runAllOrNothing(
            m, f,
            [&](Feedback& chain) {
                const bool ok = removeInsideFaces(m, pool, chain) &&
                                removeRedundantVertices(m, 0.009f, false, chain) &&
                                removeUnusedVertices(m, chain);
                if (ok) prepareObject(m, kMapXY, true, pool, chain);
                return ok;
            },
            before);
    });
    state.counters["kept_result"] = result == ActionResult::Done ? 1 : 0;
}

void BM_LiteralRemoveUnusedVertices(benchmark::State& state) {
    benchTool(state, Kind::WithUnused, [](Mesh& m, WorkerPool&, Feedback&) {
        m.vertexCount = testing::literalRemoveUnusedVertices(m);
    });
}
void BM_LiteralRemoveRedundantVertices(benchmark::State& state) {
    benchTool(state, Kind::Soup, [](Mesh& m, WorkerPool&, Feedback&) {
        testing::literalRemoveRedundantVertices(m, kTolerance, false);
    });
}
void BM_LiteralRemoveInsideFaces(benchmark::State& state) {
    benchTool(state, Kind::Closed,
              [](Mesh& m, WorkerPool&, Feedback&) { testing::literalRemoveInsideFaces(m); });
}

#define SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RemoveUnusedVertices) SIZES;
BENCHMARK(BM_RemoveRedundantVertices) SIZES;
BENCHMARK(BM_RemoveRedundantVerticesNormalCare) SIZES;
BENCHMARK(BM_RemoveInsideFaces) SIZES;
BENCHMARK(BM_RemoveInsideFacesChain) SIZES;
BENCHMARK(BM_LiteralRemoveUnusedVertices)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralRemoveRedundantVertices)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralRemoveInsideFaces)->Arg(10000)->Unit(benchmark::kMillisecond);
#undef SIZES

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
