// Object preparation on closed tori of 10k, 100k and 1M faces, four worker threads, and the
// direct vertex-normal scan (every corner of every face per vertex) on the 10k torus for
// comparison with the corner lists.
#include "meshops/prepare_object.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "../tests/support/direct_normals.h"
#include "meshops/edges.h"
#include "meshops/normals.h"

namespace quorlane {
namespace {

class SilentFeedback : public Feedback {
  public:
    void showMessage(const char*) override {}
    void showStatus(const char*) override {}
    void clearStatusStrip() override {}
};

// rings x segments quads of two triangles each.
void makeTorus(Mesh& mesh, std::uint32_t rings, std::uint32_t segments) {
    SilentFeedback feedback;
    allocateMesh(mesh, rings * segments, 2 * rings * segments, false, feedback);
    std::uint32_t f = 0;
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            const double a = 6.283185307179586 * r / rings, b = 6.283185307179586 * s / segments;
            const double radius = 2.0 + 0.7 * std::cos(b);
            mesh.positions[r * segments + s] = {static_cast<float>(radius * std::cos(a)),
                                                static_cast<float>(radius * std::sin(a)),
                                                static_cast<float>(0.7 * std::sin(b))};
            const std::uint32_t r1 = (r + 1) % rings, s1 = (s + 1) % segments;
            const std::uint32_t v00 = r * segments + s, v01 = r * segments + s1;
            const std::uint32_t v10 = r1 * segments + s, v11 = r1 * segments + s1;
            mesh.faces[f++] = {{v00, v10, v11}};
            mesh.faces[f++] = {{v00, v11, v01}};
        }
    }
}

void torusSize(std::int64_t faces, std::uint32_t& rings, std::uint32_t& segments) {
    segments = faces >= 1000000 ? 500 : faces >= 100000 ? 200 : 50;
    rings = static_cast<std::uint32_t>(faces / (2 * segments));
}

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
