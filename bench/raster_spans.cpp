// Flat and Gouraud triangles filling a 1520 x 980 view on one thread, both bands of the halves
// layout one after the other, from 2 faces (pure span fill) to 1M faces (mostly set-up). The
// view and depth clear alone is measured too: whole-frame benchmarks compare against these.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "raster/raster.h"

namespace {

using namespace quorlane;

constexpr int kWidth = 1520, kHeight = 980;

struct View {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight);
    std::vector<std::int32_t> depth = std::vector<std::int32_t>(kWidth * kHeight);
    RenderTarget target() { return {pixels.data(), depth.data(), kWidth, kHeight}; }
    void clear() {
        std::fill(pixels.begin(), pixels.end(), 0u);
        std::fill(depth.begin(), depth.end(), kFixedDepthClear);
    }
};

// A regular grid of about `faces` triangles (two per cell) covering the view, with depth
// and colour varying across it.
std::vector<GouraudVertex> gridTriangles(int faces) {
    const int cells = std::max(1, faces / 2);
    const int columns =
        std::max(1, static_cast<int>(std::lround(std::sqrt(cells * double{kWidth} / kHeight))));
    const int rows = std::max(1, cells / columns);
    auto vertex = [&](int i, int j) {
        const int x = i * kWidth / columns, y = j * kHeight / rows;
        return GouraudVertex{static_cast<std::int16_t>(x),
                             static_cast<std::int16_t>(y),
                             static_cast<std::uint16_t>(x * 255 / kWidth),
                             static_cast<std::uint16_t>(y * 255 / kHeight),
                             static_cast<std::uint16_t>((x + y) & 255),
                             static_cast<std::int16_t>((x * 7 + y * 3) % 2000 - 1000)};
    };
    std::vector<GouraudVertex> out;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const GouraudVertex a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i, j + 1),
                                d = vertex(i + 1, j + 1);
            out.insert(out.end(), {a, b, d, a, d, c});
        }
    }
    return out;
}

void BM_ClearOnly(benchmark::State& state) {
    View view;
    for (auto _ : state) {
        view.clear();
        benchmark::DoNotOptimize(view.pixels.data());
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

// Clears the view, then draws every triangle of the list in both bands of the halves layout.
template <typename Vertex, typename Draw>
void drawFrame(View& view, const std::vector<Vertex>& tris, Draw draw) {
    view.clear();
    for (int k = 0; k < 2; ++k) {
        const RenderBand band = halvesBand(k, kWidth, kHeight);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            draw(tris[i], tris[i + 1], tris[i + 2], view.target(), band);
        }
    }
    benchmark::DoNotOptimize(view.pixels.data());
}

void BM_FlatTriangles(benchmark::State& state) {
    View view;
    std::vector<FlatVertex> flat;
    for (const GouraudVertex& v : gridTriangles(static_cast<int>(state.range(0)))) {
        flat.push_back(FlatVertex{v.x, v.y, v.z});
    }
    for (auto _ : state) {
        drawFrame(
            view, flat,
            [](const FlatVertex& a, const FlatVertex& b, const FlatVertex& c, const RenderTarget& t,
               const RenderBand& band) { drawFlatTriangle(a, b, c, 0xFF808080, t, band); });
    }
    state.counters["faces"] = static_cast<double>(flat.size() / 3);
}
BENCHMARK(BM_FlatTriangles)
    ->Arg(2)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_GouraudTriangles(benchmark::State& state) {
    View view;
    const std::vector<GouraudVertex> tris = gridTriangles(static_cast<int>(state.range(0)));
    for (auto _ : state) drawFrame(view, tris, drawGouraudTriangle);
    state.counters["faces"] = static_cast<double>(tris.size() / 3);
}
BENCHMARK(BM_GouraudTriangles)
    ->Arg(2)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
