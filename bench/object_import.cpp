// Loading a 1M-face object from a binary .stl and a binary .ply image through the mesh
// library (the read into the Mesh alone, and with the object preparation that start-up and N
// run after it), and the library's writing of the same files.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_meshes.h"
#include "meshops/prepare_object.h"
#include "model/file_export.h"
#include "model/object_load.h"

namespace quorlane {
namespace {

constexpr ObjectKind kKinds[] = {ObjectKind::Stl, ObjectKind::Ply};

// The torus of 2000 x 250 squares (1M faces) as a file image of the kind.
ObjectFileImage torusImage(ObjectKind kind) {
    Mesh mesh;
    makeTorus(mesh, 2000, 250);
    std::string why;
    const std::optional<std::string> bytes = exportWithLibrary(mesh, kind, why);
    ObjectFileImage image;
    if (!bytes || !image.bytes.allocate(bytes->size())) return image;
    std::memcpy(image.bytes.data(), bytes->data(), bytes->size());
    image.kind = kind;
    return image;
}

void BM_LoadLibraryImage1M(benchmark::State& state) {
    const ObjectFileImage image = torusImage(kKinds[state.range(0)]);
    SilentFeedback feedback;
    Mesh mesh;
    for (auto _ : state) {
        if (loadObjectFromImage(image, mesh, feedback) != LoadResult::Loaded) {
            state.SkipWithError("the image does not load");
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "binary .stl" : "binary .ply");
    state.counters["faces"] = mesh.faceCount;
    state.counters["MB"] = static_cast<double>(image.size()) / 1e6;
}
BENCHMARK(BM_LoadLibraryImage1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the user waits for: the load and the preparation with edges, on four workers.
void BM_LoadAndPrepare1M(benchmark::State& state) {
    const ObjectFileImage image = torusImage(kKinds[state.range(0)]);
    SilentFeedback feedback;
    WorkerPool pool(4);
    Mesh mesh;
    for (auto _ : state) {
        loadObjectFromImage(image, mesh, feedback);
        prepareObject(mesh, kMapXY, true, pool, feedback);
    }
    state.SetLabel(state.range(0) == 0 ? "binary .stl" : "binary .ply");
    state.counters["vertices"] = mesh.vertexCount;
}
BENCHMARK(BM_LoadAndPrepare1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExportLibrary1M(benchmark::State& state) {
    Mesh mesh;
    makeTorus(mesh, 2000, 250);
    std::string why;
    for (auto _ : state) {
        benchmark::DoNotOptimize(exportWithLibrary(mesh, kKinds[state.range(0)], why));
    }
    state.SetLabel(state.range(0) == 0 ? "binary .stl" : "binary .ply");
}
BENCHMARK(BM_ExportLibrary1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
