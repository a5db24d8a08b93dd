// The pipe tool and the Bezier surfaces: the rebuild of the teapot that runs on every mouse
// move of a control-point drag (4096 faces before the merge, a point dragged), the whole build
// of "bezier sr.", the tube of the largest path (n = 11, "Bspl", Q = 16: 496 rings), and the
// pipe editor's frame and the control net over an 880 x 700 view, four worker threads.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_meshes.h"
#include "core/kernels.h"
#include "edit/bezier_net.h"
#include "edit/bezier_surface.h"
#include "edit/pipe_editor.h"
#include "edit/pipe_mesh.h"
#include "edit/pipe_path.h"
#include "meshops/prepare_object.h"

namespace quorlane {
namespace {

constexpr int kViewW = 880, kViewH = 700;

TeasetData teaset() {
    TeasetData t = loadTeaset();
    makePatchIndicesZeroBased(t);
    return t;
}

void BM_BezierRebuildTeapot(benchmark::State& state) {
    TeasetData t = teaset();
    WorkerPool pool(4);
    SilentFeedback feedback;
    Mesh mesh;
    buildBezierSurface(t.pot, mesh, kMapXY, pool, feedback);
    const Vector3 p = t.pot.controlPoints[40];
    const DraggedControlPoint dragged{40, {p.x + 0.1f, p.y, p.z + 0.2f}};
    for (auto _ : state) {
        rebuildBezierSurface(t.pot, dragged, mesh, kMapXY, pool, feedback);
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.counters["faces"] = mesh.faceCount;
}
BENCHMARK(BM_BezierRebuildTeapot)->Unit(benchmark::kMicrosecond);

void BM_BezierBuildTeapot(benchmark::State& state) {
    TeasetData t = teaset();
    WorkerPool pool(4);
    SilentFeedback feedback;
    Mesh mesh;
    for (auto _ : state) {
        buildBezierSurface(t.pot, mesh, kMapXY, pool, feedback);
        benchmark::DoNotOptimize(mesh.positions.data());
    }
}
BENCHMARK(BM_BezierBuildTeapot)->Unit(benchmark::kMillisecond);

// The path of the largest tube as the editor's frame leaves it, in screen pixels.
PipePath largestPath(FrameBuffers& frame, ViewMatrices& matrices) {
    PipePath path;
    placePipeControlPoints(path, 11);
    path.quality = 16;
    fitToUnitBox(path.controlPoints.data(), path.controlPointCount());
    drawPipeEditorFrame(path, kPathBSpline, {{}, 350.0f, kViewW / 2, kViewH / 2}, {}, frame,
                        matrices);
    return path;
}

void BM_BuildPipeMeshLargest(benchmark::State& state) {
    FrameBuffers frame;
    frame.allocate(kViewW, kViewH);
    frame.allocateView();
    ViewMatrices matrices;
    const PipePath path = largestPath(frame, matrices);
    const std::uint32_t rings = pipeRingCount(kPathBSpline, 11, 16);
    std::vector<Vector3> positions(kPipeMeshRoom + 1);
    std::vector<Face> faces(kPipeMeshRoom);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildPipeMesh(path.curve.data(), path.curveCount, rings,
                                               kPipeRingSize, kPipeRadius, positions.data(),
                                               kPipeMeshRoom, faces.data(), kPipeMeshRoom));
    }
    state.counters["rings"] = rings;
}
BENCHMARK(BM_BuildPipeMeshLargest)->Unit(benchmark::kMicrosecond);

void BM_PipeEditorFrame(benchmark::State& state) {
    FrameBuffers frame;
    frame.allocate(kViewW, kViewH);
    frame.allocateView();
    ViewMatrices matrices;
    PipePath path = largestPath(frame, matrices);
    for (auto _ : state) {
        drawPipeEditorFrame(path, kPathBSpline, {{}, 350.0f, kViewW / 2, kViewH / 2}, {}, frame,
                            matrices);
        benchmark::DoNotOptimize(frame.view.data());
    }
}
BENCHMARK(BM_PipeEditorFrame)->Unit(benchmark::kMicrosecond);

void BM_BezierControlNetTeapot(benchmark::State& state) {
    TeasetData t = teaset();
    fitToUnitBox(t.pot.controlPoints.data(), t.pot.controlPoints.size());
    FrameBuffers frame;
    frame.allocate(kViewW, kViewH);
    frame.allocateView();
    Mat3 s = rotationFromAngles(0.3f, 0.95f, 0.2f, 0.98f, 0.0f, 1.0f);
    scaleMatrix3(s, 350.0f);
    std::vector<Vector3> screen;
    for (auto _ : state) {
        placeControlNetOnScreen(t.pot, s, kViewW / 2, kViewH / 2, screen);
        drawBezierControlNet(t.pot, screen, std::nullopt, true, frame);
        benchmark::DoNotOptimize(frame.view.data());
    }
}
BENCHMARK(BM_BezierControlNetTeapot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
