// In the quadrant layout two workers share every row, so a quadrant's routines must not touch
// an entry of another quadrant at all: not write it, not even with the value it had (a
// neighbour may be writing it at that moment), and not read it. The pre-passes and main passes
// of the transparent modes draw random triangles, most of them across the quadrant's borders,
// into a view whose other quadrants lie in pages that allow no access: any read or write there
// ends the process, which the death test reports.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "raster/map_fixture.h"
#include "raster/phong_lights_fixture.h"
#include "raster/raster.h"

namespace quorlane {
namespace {

// 2048 columns: half a row of 32-bit entries is one 4096-byte page, half a row of four layers
// four pages, so every quadrant's part of a row starts and ends on a page boundary.
constexpr int kW = 2048, kH = 12;

// w x h entries of `entry` bytes in pages of their own, with every quadrant but `open` closed
// to all access.
class QuadrantPages {
  public:
    QuadrantPages(std::size_t entry, int open) : bytes_(entry * kW * kH) {
        memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory_ == MAP_FAILED) std::abort();
        const RenderBand q = quadrantBand(open, kW, kH);
        const std::size_t half = entry * kW / 2;
        auto* base = static_cast<char*>(memory_);
        for (int y = 0; y < kH; ++y) {
            for (int side = 0; side < 2; ++side) {
                const bool mine =
                    y >= q.drawnRowLo() && y < q.drawnRowHi() && side * kW / 2 == q.columnLo();
                if (!mine && mprotect(base + (2 * y + side) * half, half, PROT_NONE) != 0)
                    std::abort();
            }
        }
    }
    ~QuadrantPages() { munmap(memory_, bytes_); }
    QuadrantPages(const QuadrantPages&) = delete;
    QuadrantPages& operator=(const QuadrantPages&) = delete;

    template <typename T>
    T* as() const {
        return static_cast<T*>(memory_);
    }

  private:
    std::size_t bytes_;
    void* memory_;
};

struct Corners {
    PhongTexturedVertex v[3];
};

// Triangles over the whole view and beyond it, with random normals and map coordinates.
std::vector<Corners> randomTriangles(int count) {
    std::mt19937 random(41);
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    auto unit = [&] { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random); };
    std::vector<Corners> triangles(static_cast<std::size_t>(count));
    for (Corners& t : triangles) {
        for (PhongTexturedVertex& v : t.v) {
            v = {static_cast<std::int16_t>(between(-300, kW + 300)),
                 static_cast<std::int16_t>(between(-4, kH + 4)),
                 unit() * 8.0f,
                 {unit(), unit(), -1.0f},
                 static_cast<std::uint16_t>(between(0, 600)),
                 static_cast<std::uint16_t>(between(0, 600))};
        }
    }
    return triangles;
}

// Draws every triangle with the pre-pass and the main pass of `mode` (17, 18 or 19) into
// quadrant k only, then ends the process with status 0, or 3 when the quadrant stayed empty.
[[noreturn]] void drawQuadrant(int mode, int k) {
    const testing::PhongLightTable lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    const std::vector<std::uint32_t> texture = testing::indexMap();
    const int layers = mode == 19 ? kDepthLayers : 1;
    const QuadrantPages view(sizeof(std::uint32_t), k), depth(sizeof(float) * layers, k);
    const RenderBand q = quadrantBand(k, kW, kH);
    auto* pixels = view.as<std::uint32_t>();
    auto* depths = depth.as<float>();
    for (int y = q.drawnRowLo(); y < q.drawnRowHi(); ++y) {
        for (int x = q.columnLo(); x < q.columnHi(); ++x) {
            for (int l = 0; l < layers; ++l)
                depths[(static_cast<std::size_t>(y) * kW + x) * layers + l] = kFloatDepthClear;
        }
    }
    const FloatDepthTarget target{pixels, depths, kW, kH};
    for (const Corners& t : randomTriangles(300)) {
        const PhongTexturedVertex &a = t.v[0], &b = t.v[1], &c = t.v[2];
        const FloatDepthCorner da{a.x, a.y, a.z}, db{b.x, b.y, b.z}, dc{c.x, c.y, c.z};
        if (mode == 19) {
            drawDepthLayersTriangle(da, db, dc, depths, kW, kH, q);
        } else {
            drawFrontDepthTriangle(da, db, dc, depths, kW, kH, q);
        }
    }
    for (const Corners& t : randomTriangles(300)) {
        const PhongTexturedVertex &a = t.v[0], &b = t.v[1], &c = t.v[2];
        if (mode == 17) {
            drawGlassTriangle({a.x, a.y, a.z, a.n}, {b.x, b.y, b.z, b.n}, {c.x, c.y, c.z, c.n},
                              lanes, target, q);
        } else if (mode == 18) {
            drawGlassTexturedTriangle(a, b, c, texture.data(), lanes, target, q);
        } else {
            drawWeightedTriangle(a, b, c, texture.data(), lanes, target, q);
        }
    }
    int drawn = 0;
    for (int y = q.drawnRowLo(); y < q.drawnRowHi(); ++y) {
        for (int x = q.columnLo(); x < q.columnHi(); ++x)
            drawn += pixels[static_cast<std::size_t>(y) * kW + x] != 0 ? 1 : 0;
    }
    std::_Exit(drawn > kW * kH / 16 ? 0 : 3);
}

TEST(QuadrantBounds, TransparentPassesTouchNothingOutsideTheirQuadrant) {
    ASSERT_EQ(sysconf(_SC_PAGESIZE), 4096);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int mode : {17, 18, 19}) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EXIT(drawQuadrant(mode, k), ::testing::ExitedWithCode(0), "")
                << "mode " << mode << " quadrant " << k;
        }
    }
}

}  // namespace
}  // namespace quorlane
