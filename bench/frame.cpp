// Whole frames of renderFrame on a 1520 x 980 view (the view of a 1920 x 1080 screen) for
// every shading mode that draws the object (a routine or a set-up pass that draws), on spheres of
// 10k, 100k and 1M faces that fill about nine tenths of the view height, with a pool of four
// workers. The background-and-depth clear alone is the floor: every frame benchmark also reports
// its time as a multiple of the clear measured in the same run ("x_clear").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_meshes.h"
#include "llvmpipe_frame.h"
#include "meshops/prepare_object.h"
#include "model/lights.h"
#include "model/random.h"
#include "model/textures.h"
#include "render/dispatch.h"
#include "render/frame_renderer.h"

namespace quorlane {
namespace {

constexpr int kViewW = 1520, kViewH = 980;

// Everything a frame needs, made once per benchmark.
struct Scene {
    FrameBuffers frame;
    Mesh mesh;
    ButtonTable buttons;
    Maps maps;
    Lights lights;
    WorkerPool workers{4};
    FrameValues values;
    ViewMatrices matrices;

    explicit Scene(std::uint32_t rings) {
        frame.allocate(kViewW, kViewH);
        frame.allocateView();
        maps.allocate();
        normaliseShadowPlane(lights);
        setUpLightsAtStart(lights, maps.light.data(), maps.env.data());
        // The start-up maps, so that the texture modes read real texels.
        RandomGenerator random;
        buildStartMaps(maps, kBumpsRandom, random);
        if (rings > 0) {
            makeSphere(mesh, rings);
            SilentFeedback feedback;
            prepareObject(mesh, kMapXY, true, workers, feedback);
        }
    }
    FrameContext context() {
        FrameContext c(frame, mesh, buttons, maps, workers, values, matrices);
        c.angles = SpinAngles{20, 30, 0};
        c.zoomScale = 0.9f * kViewH / 2;
        c.centreX = kViewW / 2;
        c.centreY = kViewH / 2;
        c.area = TriangulationArea{7, 7, kViewW - 7, kViewH - 7};
        c.pixelLights = &lights.pixel;
        c.lights = &lights;
        return c;
    }
};

std::uint32_t ringsFor(std::int64_t faces) {
    return static_cast<std::uint32_t>(std::lround(std::sqrt(static_cast<double>(faces) / 4)));
}

// Milliseconds of the clear alone, averaged over a few rounds.
double clearMilliseconds(Scene& scene) {
    const FrameContext c = scene.context();
    const ShadingModeRow& row = shadingModeRow(c.mode());
    constexpr int kRounds = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) clearFrame(c, row);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / kRounds;
}

void BM_ClearAlone(benchmark::State& state) {
    Scene scene(0);
    scene.buttons.button(ButtonId::DrModel).current = 2;
    const FrameContext c = scene.context();
    for (auto _ : state) {
        clearFrame(c, shadingModeRow(2));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): shading mode, range(1): faces.
void BM_Frame(benchmark::State& state) {
    Scene scene(ringsFor(state.range(1)));
    scene.buttons.button(ButtonId::DrModel).current = static_cast<std::uint8_t>(state.range(0));
    const FrameContext c = scene.context();
    renderFrame(c);  // grows the per-frame values before timing
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderFrame(c);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    const double frameMs = spent.count() / static_cast<double>(state.iterations());
    const double clearMs = clearMilliseconds(scene);
    state.counters["faces"] = scene.mesh.faceCount;
    state.counters["clear_ms"] = clearMs;
    state.counters["x_clear"] = frameMs / clearMs;
}
// The modes that draw the object; with faceModesOnly, only those drawn in bands by the
// workers (the halves and the quadrants).
std::vector<std::int64_t> drawnModes(bool faceModesOnly) {
    std::vector<std::int64_t> modes;
    for (const ShadingModeRow& row : kShadingModes) {
        const bool inBands =
            row.layout == WorkerLayout::Halves || row.layout == WorkerLayout::Quadrants;
        if (drawsObject(row) && (inBands || !faceModesOnly)) modes.push_back(shadingModeOf(row));
    }
    return modes;
}

BENCHMARK(BM_Frame)
    ->ArgsProduct({drawnModes(false), {10000, 100000, 1000000}})
    ->ArgNames({"mode", "faces"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Mesa's llvmpipe drawing the same sphere (Gouraud, one light, depth test) at the same view size
// on as many threads as our workers, against our mode 2 in the same run, both with back faces
// culled or both without ("culling" on or off on our side): the iterations time llvmpipe; then
// as many of our frames are timed. Counters: llvmpipe_ms, quorlane_ms and their ratio
// ours_per_llvmpipe. Skipped, saying so, where the off-screen library is not installed.
// range(0): faces; range(1): 1 with culling.
void BM_LlvmpipeFrame(benchmark::State& state) {
#if QUORLANE_HAVE_OSMESA
    Scene scene(ringsFor(state.range(0)));
    scene.buttons.button(ButtonId::DrModel).current = 2;
    const bool cull = state.range(1) != 0;
    scene.buttons.button(ButtonId::Culling).current = cull ? kOn : kOff;
    const FrameContext c = scene.context();
    LlvmpipeFrame llvmpipe(scene.mesh, kViewW, kViewH, c.zoomScale, 4, cull);
    if (!llvmpipe.ready()) {
        state.SkipWithError("Mesa's off-screen context could not be made");
        return;
    }
    llvmpipe.draw();
    if (llvmpipe.coveredPixels() == 0) {
        state.SkipWithError("llvmpipe drew nothing");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) llvmpipe.draw();
    const std::chrono::duration<double, std::milli> theirs =
        std::chrono::steady_clock::now() - start;
    renderFrame(c);
    const auto ourStart = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) renderFrame(c);
    const std::chrono::duration<double, std::milli> ours =
        std::chrono::steady_clock::now() - ourStart;
    const double n = static_cast<double>(state.iterations());
    state.counters["faces"] = scene.mesh.faceCount;
    state.counters["llvmpipe_ms"] = theirs.count() / n;
    state.counters["quorlane_ms"] = ours.count() / n;
    state.counters["ours_per_llvmpipe"] = ours.count() / theirs.count();
    state.SetLabel(llvmpipe.renderer());
#else
    state.SkipWithError(
        "Mesa's off-screen library (Debian's libosmesa6-dev) is not installed: no llvmpipe "
        "comparison");
#endif
}
BENCHMARK(BM_LlvmpipeFrame)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"faces", "culling"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scene's context in shading mode `mode` after one whole frame, so that the transform and
// the per-frame values are in place.
FrameContext afterFirstFrame(Scene& scene, int mode) {
    scene.buttons.button(ButtonId::DrModel).current = static_cast<std::uint8_t>(mode);
    const FrameContext c = scene.context();
    renderFrame(c);
    return c;
}

// The face modes' triangle work alone, without the worker scheduling that makes whole-frame
// times noisy on a busy machine: after one whole frame (transform and per-frame values in
// place), every band of the mode's layout drawn one after the other on this thread, after the
// mode's clear. CPU time of this thread; range(0): shading mode, 100k faces.
void BM_BandsOnOneThread(benchmark::State& state) {
    Scene scene(ringsFor(100000));
    const int mode = static_cast<int>(state.range(0));
    const FrameContext c = afterFirstFrame(scene, mode);
    const ShadingModeRow& row = shadingModeRow(mode);
    for (auto _ : state) {
        clearFrame(c, row);
        for (int k = 0; k < bandCount(row.layout); ++k) {
            row.drawBand(
                c, BandTask{layoutBand(row.layout, k, kViewW, kViewH), bandTestOf(row.layout)});
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BandsOnOneThread)
    ->ArgsProduct({drawnModes(true)})
    ->ArgName("mode")
    ->Unit(benchmark::kMillisecond);

// The band tasks of a whole frame as the workers run them (the face masks marked, each task
// clearing its own rows just before drawing them), one after the other on this thread: the
// work of the workers, cache effects included, without the scheduling noise of whole frames.
// CPU time of this thread; range(0): shading mode, range(1): faces.
void BM_TasksOnOneThread(benchmark::State& state) {
    Scene scene(ringsFor(state.range(1)));
    const int mode = static_cast<int>(state.range(0));
    const FrameContext c = afterFirstFrame(scene, mode);
    const ShadingModeRow& row = shadingModeRow(mode);
    for (auto _ : state) {
        FrameTasks tasks = frameTasks(c, row);
        for (int share = 0; share < kShareCount; ++share) markTaskFaces(c, row, tasks, share);
        for (int k = 0; k < tasks.count; ++k) runTask(c, row, tasks, k, tasksClearRows(row));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TasksOnOneThread)
    ->ArgsProduct({{2}, {10000, 100000, 1000000}})
    ->ArgNames({"mode", "faces"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorlane

BENCHMARK_MAIN();
