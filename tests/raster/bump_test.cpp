// The bump-mapped triangles to the pixel: the swapped environment lookup, the perturbation
// leaving the map, the wrapped neighbour heights and the depth rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/map_fixture.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::fixedCanvas;
using testing::indexMap;
using testing::uniformMap;

constexpr int kSize = 16;
const RenderBand kWholeView{0, kSize, 0, kSize};

std::uint32_t envAt(const std::vector<std::uint32_t>& env, int row, int column) {
    return env[static_cast<std::size_t>(row) * 512 + column];
}

// A span over columns 0..3 of row 0 with constant coordinates (whole texels).
TexEnvSpanEnd end(int x, int s, int t, int e, int f, int z = 9) {
    return {x,
            Fix24_8::fromInt(z),
            Fix24_8::fromInt(s),
            Fix24_8::fromInt(t),
            Fix24_8::fromInt(e),
            Fix24_8::fromInt(f)};
}

TEST(BumpTriangle, AFlatBumpMapTakesTheRowFromEAndTheColumnFromF) {
    const std::vector<std::uint32_t> env = indexMap();
    const std::vector<std::uint8_t> bump = uniformMap<std::uint8_t>(77);
    auto c = fixedCanvas(kSize, kSize);
    // Texture coordinates vary over the triangle; e and f are constant.
    drawBumpTriangle({0, 0, 5, 0, 0, 300, 20}, {12, 0, 5, 511, 3, 300, 20},
                     {0, 12, 5, 7, 511, 300, 20}, env.data(), bump.data(), c.target(), kWholeView);
    ASSERT_EQ(c.drawnRows(), testing::rowRange(0, 11));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12 - y; ++x) EXPECT_EQ(c.pixel(x, y), envAt(env, 300, 20));
    }
}

// With e and f at 510 a height difference of 1 still reads row or column 511; 2 leaves the
// map and gives black, with the depth written all the same.
TEST(BumpSpan, APerturbationPastTheEdgeIsBlack) {
    const std::vector<std::uint32_t> env = indexMap();
    struct Case {
        int left, right, above, below;  // heights around the bump position (100, 100)
        std::uint32_t expected;
    };
    const Case cases[] = {
        {51, 50, 0, 0, envAt(env, 510, 511)},  // dh = 1: column 511
        {52, 50, 0, 0, 0},                     // dh = 2: column 512
        {0, 0, 9, 8, envAt(env, 511, 510)},    // dv = 1: row 511
        {0, 0, 10, 8, 0},                      // dv = 2: row 512
        {50, 53, 0, 0, envAt(env, 510, 507)},  // dh = -3
    };
    for (const Case& k : cases) {
        std::vector<std::uint8_t> bump = uniformMap<std::uint8_t>(0);
        const int i = 100 * 512 + 100;
        bump[i - 1] = static_cast<std::uint8_t>(k.left);
        bump[i + 1] = static_cast<std::uint8_t>(k.right);
        bump[i - 512] = static_cast<std::uint8_t>(k.above);
        bump[i + 512] = static_cast<std::uint8_t>(k.below);
        auto c = fixedCanvas(8, 1);
        c.pixels.assign(c.pixels.size(), 0x00ABCDEFu);
        drawBumpSpan(0, end(0, 100, 100, 510, 510), end(4, 100, 100, 510, 510), env.data(),
                     bump.data(), c.target(), {0, 1, 0, 8});
        EXPECT_EQ(c.pixel(2, 0), k.expected) << k.left << " " << k.right;
        EXPECT_EQ(c.depthAt(2, 0), 9 * 256);
    }
}

// The neighbours come from the combined index wrapped: on column 0 the left neighbour is the
// last texel of the row above, on row 0 the upper neighbour is in the last row.
TEST(BumpSpan, NeighbourHeightsWrapThroughTheCombinedIndex) {
    const std::vector<std::uint32_t> env = indexMap();
    struct Case {
        int s, t;
        int heightAt, height;  // one neighbour made higher
        int row, column;       // the environment texel read with e = 300, f = 200
    };
    const Case cases[] = {
        {0, 5, 4 * 512 + 511, 3, 300, 203},    // left of (0, 5): row 4, column 511
        {511, 5, 6 * 512 + 0, 3, 300, 197},    // right of (511, 5): row 6, column 0
        {10, 0, 511 * 512 + 10, 4, 304, 200},  // above (10, 0): row 511
        {10, 511, 0 * 512 + 10, 4, 296, 200},  // below (10, 511): row 0
    };
    for (const Case& k : cases) {
        std::vector<std::uint8_t> bump = uniformMap<std::uint8_t>(0);
        bump[k.heightAt] = static_cast<std::uint8_t>(k.height);
        // A column-wise wrap would read these instead.
        bump[k.t * 512 + 511] = k.s == 0 ? 7 : bump[k.t * 512 + 511];
        auto c = fixedCanvas(8, 1);
        drawBumpSpan(0, end(0, k.s, k.t, 300, 200), end(4, k.s, k.t, 300, 200), env.data(),
                     bump.data(), c.target(), {0, 1, 0, 8});
        EXPECT_EQ(c.pixel(1, 0), envAt(env, k.row, k.column)) << k.s << "," << k.t;
    }
}

TEST(BumpSpan, AHiddenPixelChangesNeitherBufferAndAVisibleBlackOneWritesItsDepth) {
    const std::vector<std::uint32_t> env = indexMap();
    std::vector<std::uint8_t> bump = uniformMap<std::uint8_t>(0);
    bump[100 * 512 + 99] = 5;  // dh = 5 at (100, 100): column 515, black
    const std::vector<std::uint32_t> texture = uniformMap(0x00FFFFFFu);
    for (const bool textured : {false, true}) {
        auto c = fixedCanvas(8, 1);
        c.pixels.assign(c.pixels.size(), 0x00ABCDEFu);
        c.depthAt(1, 0) = 9 * 256;      // equal depth: hidden
        c.depthAt(2, 0) = 9 * 256 - 1;  // nearer: hidden
        const auto a = end(0, 100, 100, 510, 510), b = end(4, 100, 100, 510, 510);
        if (textured) {
            drawBumpTexturedSpan(0, {a.x, a.z, a.s, a.t, a.e, a.f, a.s, a.t},
                                 {b.x, b.z, b.s, b.t, b.e, b.f, b.s, b.t}, env.data(), bump.data(),
                                 texture.data(), c.target(), {0, 1, 0, 8});
        } else {
            drawBumpSpan(0, a, b, env.data(), bump.data(), c.target(), {0, 1, 0, 8});
        }
        EXPECT_EQ(c.pixel(1, 0), 0x00ABCDEFu);
        EXPECT_EQ(c.pixel(2, 0), 0x00ABCDEFu);
        EXPECT_EQ(c.depthAt(1, 0), 9 * 256);
        EXPECT_EQ(c.depthAt(2, 0), 9 * 256 - 1);
        // Visible and out of the map: black on a white texture, depth written.
        EXPECT_EQ(c.pixel(0, 0), 0u);
        EXPECT_EQ(c.pixel(3, 0), 0u);
        EXPECT_EQ(c.depthAt(3, 0), 9 * 256);
        EXPECT_EQ(c.pixel(4, 0), 0x00ABCDEFu);
    }
}

TEST(BumpTexturedSpan, ThePerturbedTexelTimesTheTexelAtTheSecondCoordinates) {
    std::vector<std::uint32_t> env = uniformMap(0xFF8040FFu);
    std::vector<std::uint32_t> texture = uniformMap(0u);
    texture[7 * 512 + 6] = 0x80FFFF80u;  // read through (s2, t2) = (6, 7)
    const std::vector<std::uint8_t> bump = uniformMap<std::uint8_t>(0);
    auto c = fixedCanvas(8, 1);
    const Fix24_8 z = Fix24_8::fromInt(9);
    const Fix24_8 s = Fix24_8::fromInt(100), e = Fix24_8::fromInt(40);
    const Fix24_8 s2 = Fix24_8::fromInt(6), t2 = Fix24_8::fromInt(7);
    drawBumpTexturedSpan(0, {0, z, s, s, e, e, s2, t2}, {4, z, s, s, e, e, s2, t2}, env.data(),
                         bump.data(), texture.data(), c.target(), {0, 1, 0, 8});
    // Bytes (0xFF * 0x80) >> 8, (0x40 * 0xFF) >> 8, (0x80 * 0xFF) >> 8, (0xFF * 0x80) >> 8.
    EXPECT_EQ(c.pixel(2, 0), 0x7F7F3F7Fu);
}

// Every attribute of the bump-textured walk steps by round(difference * 255 / dy), the column
// too: an edge from column 0 to column 11 over 11 rows reaches column 9 on row 10 (10 * 255
// = 2550 in 24.8) where the exact slope gives 10.
TEST(BumpTexturedTriangle, EdgeColumnsStepBy255Over256) {
    const std::vector<std::uint32_t> env = uniformMap(0xFFFFFFFFu);
    const std::vector<std::uint32_t> texture = uniformMap(0xFFFFFFFFu);
    const std::vector<std::uint8_t> bump = uniformMap<std::uint8_t>(0);
    auto c = fixedCanvas(kSize, kSize);
    drawBumpTexturedTriangle({0, 0, 5, 9, 9, 40, 40, 9, 9}, {11, 11, 5, 9, 9, 40, 40, 9, 9},
                             {0, 11, 5, 9, 9, 40, 40, 9, 9}, env.data(), bump.data(),
                             texture.data(), c.target(), kWholeView);
    // Rows 0..10 pair the long edge AC (column 0) with AB, whose column steps by 255 a row:
    // row 1 ends at column 0 (nothing drawn), row 10 at column 9.
    EXPECT_EQ(c.picture()[10], "#########.......");
    EXPECT_EQ(c.picture()[1], "................");
}

}  // namespace
}  // namespace quorlane
