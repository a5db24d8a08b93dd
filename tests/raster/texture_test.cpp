// The texture-mapped triangles to the pixel: which triangles the one-map routine drops, the
// wrapped texel index, the light and environment products.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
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

// A right triangle over rows 0..11 with its right angle at (0, 0); the first corner carries
// (s0, t0), the others in-map coordinates.
struct Corners {
    std::int16_t s0, t0;
};

std::vector<std::uint32_t> applyLight(const std::vector<std::uint32_t>& texels, int light) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t t : texels) {
        std::uint32_t p = 0;
        for (int k = 0; k < 3; ++k) p |= ((((t >> (8 * k)) & 0xFF) * light) >> 8) << (8 * k);
        out.push_back(p);
    }
    return out;
}

TEST(TexturedTriangle, CoordinatesOutsideTheMapDropOnlyTheOneMapTriangle) {
    const std::vector<std::uint32_t> map = indexMap();
    const std::vector<std::uint32_t> white = uniformMap(0xFFFFFFFFu);
    for (const Corners c : {Corners{512, 0}, Corners{0, 512}, Corners{-1, 0}, Corners{0, -3}}) {
        SCOPED_TRACE(::testing::Message() << "s0 " << c.s0 << " t0 " << c.t0);
        auto one = fixedCanvas(kSize, kSize);
        drawTexturedTriangle({0, 0, 5, c.s0, c.t0}, {12, 0, 5, 10, 10}, {0, 12, 5, 10, 10},
                             map.data(), one.target(), kWholeView);
        EXPECT_EQ(one.drawnRows(), std::vector<int>{});
        EXPECT_EQ(one.depthAt(0, 0), kFixedDepthClear);

        // The same triangle in range, for the pixels it covers.
        auto inRange = fixedCanvas(kSize, kSize);
        drawTexturedTriangle({0, 0, 5, 10, 10}, {12, 0, 5, 10, 10}, {0, 12, 5, 10, 10}, map.data(),
                             inRange.target(), kWholeView);
        ASSERT_EQ(inRange.drawnRows(), testing::rowRange(0, 11));

        // Pixel (0, 0) carries the first corner's coordinates exactly: the combined index
        // wraps, so (-1, 0) reads the last texel and (0, 512) the first.
        const std::uint32_t wrapped =
            map[(static_cast<std::uint32_t>(c.t0) * 512 + static_cast<std::uint32_t>(c.s0)) &
                0x3FFFF];
        auto lit = fixedCanvas(kSize, kSize);
        drawLitTexturedTriangle(
            {0, 0, 5, 255, 255, 255, c.s0, c.t0}, {12, 0, 5, 255, 255, 255, 10, 10},
            {0, 12, 5, 255, 255, 255, 10, 10}, map.data(), lit.target(), kWholeView);
        EXPECT_EQ(lit.picture(), inRange.picture());
        EXPECT_EQ(lit.pixel(0, 0), applyLight({wrapped}, 255)[0]);

        auto twice = fixedCanvas(kSize, kSize);
        drawDoubleTexturedTriangle({0, 0, 5, c.s0, c.t0, 0, 0}, {12, 0, 5, 10, 10, 0, 0},
                                   {0, 12, 5, 10, 10, 0, 0}, map.data(), white.data(),
                                   twice.target(), kWholeView);
        EXPECT_EQ(twice.picture(), inRange.picture());
        EXPECT_EQ(twice.pixel(0, 0), (applyLight({wrapped}, 255)[0] & 0xFFFFFF) | 0xFF000000u);
    }
}

// The backdrop's routine draws every row four pixels at a time: on random triangles over
// random depths (now and then a corner off the map, which drops the triangle) and in row parts,
// the pixels and depths of the one-pixel routine.
TEST(BackdropTriangle, DrawsWhatTheTexturedTriangleDraws) {
    const std::vector<std::uint32_t> map = indexMap();
    std::mt19937 random(11);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    constexpr int kW = 45, kH = 23;
    for (int trial = 0; trial < 300; ++trial) {
        auto one = fixedCanvas(kW, kH);
        for (std::int32_t& d : one.depth) d = any(-20, 20) * 256;
        auto four = one;
        auto corner = [&] {
            return TexturedVertex{
                static_cast<std::int16_t>(any(-15, kW + 15)),
                static_cast<std::int16_t>(any(-8, kH + 8)), static_cast<std::int16_t>(any(-20, 20)),
                static_cast<std::int16_t>(any(-2, 511)), static_cast<std::int16_t>(any(0, 513))};
        };
        const TexturedVertex a = corner(), b = corner(), c = corner();
        const RenderBand whole{0, kH, 0, kW};
        const RenderBand band = trial % 2 == 0 ? whole : bandRowPart(whole, trial % 3, 3);
        drawTexturedTriangle(a, b, c, map.data(), one.target(), band);
        drawBackdropTriangle(a, b, c, map.data(), four.target(), band);
        ASSERT_EQ(four.pixels, one.pixels) << trial;
        ASSERT_EQ(four.depth, one.depth) << trial;
    }
}

TEST(TexturedTriangle, TheLastTexelIsReachedUnclamped) {
    const std::vector<std::uint32_t> map = indexMap();
    auto c = fixedCanvas(kSize, kSize);
    drawTexturedTriangle({0, 0, 5, 511, 511}, {12, 0, 5, 511, 511}, {0, 12, 5, 511, 511},
                         map.data(), c.target(), kWholeView);
    EXPECT_EQ(c.pixel(3, 3), map[262143]);
}

// Mode 3 maps n.x = -1 and 1 to the environment columns 0 and 510 (e = 255 n.x + 255).
TEST(TexturedTriangle, EnvironmentColumnsOfTheExtremeNormals) {
    const std::vector<std::uint32_t> map = indexMap();
    for (const std::int16_t column : {std::int16_t{0}, std::int16_t{510}}) {
        auto c = fixedCanvas(kSize, kSize);
        drawTexturedTriangle({0, 0, 5, column, 255}, {12, 0, 5, column, 255},
                             {0, 12, 5, column, 255}, map.data(), c.target(), kWholeView);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12 - y; ++x) EXPECT_EQ(c.pixel(x, y), map[255 * 512 + column]);
        }
    }
}

TEST(TexturedTriangle, DepthIsHeldTimes256AndTheSpanStepsTruncate) {
    const std::vector<std::uint32_t> map = indexMap();
    auto c = fixedCanvas(kSize, 1);
    // s from 0 to 10 over 3 pixels: step (2560 / 3) = 853, so pixel 2 reads column 6.
    drawTexturedSpan(0, {0, Fix24_8::fromInt(7), Fix24_8::fromInt(0), Fix24_8::fromInt(2)},
                     {3, Fix24_8::fromInt(8), Fix24_8::fromInt(10), Fix24_8::fromInt(2)},
                     map.data(), c.target(), {0, 1, 0, kSize});
    EXPECT_EQ(c.depthAt(0, 0), 7 * 256);
    EXPECT_EQ(c.depthAt(2, 0), 7 * 256 + 2 * 85);
    EXPECT_EQ(c.pixel(2, 0), map[2 * 512 + 6]);
    EXPECT_EQ(c.pixel(3, 0), 0u);
}

TEST(LitTexturedSpan, FullLightScalesEachChannelBy255Over256) {
    struct Case {
        std::uint32_t texel, expected;
    };
    for (const Case k : {Case{0x00FFFFFFu, 0x00FEFEFEu}, Case{0xFF804020u, 0x007F3F1Fu},
                         Case{0x00010203u, 0x00000102u}}) {
        const std::vector<std::uint32_t> texture = uniformMap(k.texel);
        auto c = fixedCanvas(8, 1);
        const Fix24_8 full = Fix24_8::fromInt(255);
        drawLitTexturedSpan(0, {1, Fix25_7::fromInt(3), full, full, full, {}, {}},
                            {6, Fix25_7::fromInt(3), full, full, full, {}, {}}, texture.data(),
                            c.target(), {0, 1, 0, 8});
        for (int x = 1; x < 6; ++x) EXPECT_EQ(c.pixel(x, 0), k.expected) << x;
        EXPECT_EQ(c.depthAt(1, 0), 3 * 128);
        EXPECT_EQ(c.pixel(6, 0), 0u);
    }
}

TEST(LitTexturedTriangle, DepthIsHeldTimes128) {
    const std::vector<std::uint32_t> texture = uniformMap(0x00FFFFFFu);
    auto c = fixedCanvas(kSize, kSize);
    drawLitTexturedTriangle({0, 0, 40, 0, 128, 255, 0, 0}, {12, 0, 40, 0, 128, 255, 0, 0},
                            {0, 12, 40, 0, 128, 255, 0, 0}, texture.data(), c.target(), kWholeView);
    EXPECT_EQ(c.depthAt(2, 2), 40 * 128);
    EXPECT_EQ(c.pixel(2, 2), 0x00FE7F00u);
}

TEST(DoubleTexturedTriangle, AWhiteEnvironmentScalesTheTextureWithTheFourthByte255) {
    const std::vector<std::uint32_t> texture = uniformMap(0x12FF8001u);
    const std::vector<std::uint32_t> env = uniformMap(0xFFFFFFFFu);
    auto c = fixedCanvas(kSize, kSize);
    drawDoubleTexturedTriangle({0, 0, 5, 0, 0, 0, 0}, {12, 0, 5, 300, 20, 510, 0},
                               {0, 12, 5, 40, 400, 100, 510}, texture.data(), env.data(),
                               c.target(), kWholeView);
    ASSERT_EQ(c.drawnRows(), testing::rowRange(0, 11));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12 - y; ++x) EXPECT_EQ(c.pixel(x, y), 0xFFFE7F00u) << x << "," << y;
    }
}

// The map coordinates step by round(difference * 255 / dy) per row: along a 10-row edge from
// column 0 to 100 the coordinate reaches 2550 / 10 = 255 a row, 99.6 columns after 10 rows.
TEST(DoubleTexturedTriangle, EdgeStepsReachOnly255Over256OfTheSlope) {
    const std::vector<std::uint32_t> texture = indexMap();
    const std::vector<std::uint32_t> env = uniformMap(0xFFFFFFFFu);
    auto c = fixedCanvas(kSize, kSize);
    // Long edge x = 0 from row 0 to row 11, its s from 0 to 110: 110 * 255 / 11 = 2550 a row.
    drawDoubleTexturedTriangle({0, 0, 5, 0, 0, 0, 0}, {12, 0, 5, 0, 0, 0, 0},
                               {0, 11, 5, 110, 0, 0, 0}, texture.data(), env.data(), c.target(),
                               kWholeView);
    // Row 10: s = 25500 in 8.8, column 99 (the exact slope would give column 100).
    const std::uint32_t expected = (applyLight({texture[99]}, 255)[0]) | 0xFF000000u;
    EXPECT_EQ(c.pixel(0, 10), expected);
}

}  // namespace
}  // namespace quorlane
