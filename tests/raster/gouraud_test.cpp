// Gouraud triangles and spans, to the pixel: colour steps in 24.8, the clamp of written
// channels, the left clip and the strict depth rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>

#include "core/fixed.h"
#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using testing::FixedCanvas;
using testing::fixedCanvas;

GouraudVertex gv(int x, int y, int b, int g, int r, int z = 0) {
    auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
    return GouraudVertex{s16(x), s16(y), u16(b), u16(g), u16(r), s16(z)};
}

GouraudSpanEnd ge(int x, int b, int g, int r, std::int32_t z) {
    return GouraudSpanEnd{x, b, g, r, Fix24_8::fromRaw(z)};
}

RenderBand wholeView(const FixedCanvas& c) {
    return RenderBand{0, c.h, 0, c.w};
}

constexpr std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

TEST(GouraudTriangle, StepsColoursAlongEdgesAndSpans) {
    FixedCanvas c = fixedCanvas(8, 5);
    drawGouraudTriangle(gv(0, 0, 0, 0, 0), gv(8, 4, 128, 0, 0), gv(0, 4, 0, 0, 0), c.target(),
                        wholeView(c));
    // Row 2 runs from blue 0 to blue 64 over 4 pixels: 16.0 per pixel.
    const std::uint32_t row2[] = {0, 16, 32, 48};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.pixel(x, 2), row2[x]) << x;
    EXPECT_EQ(c.depthAt(4, 2), kFixedDepthClear);
    // Row 3 runs to blue 96 over 6 pixels: (96 * (32768 / 6)) >> 7 = 4095, just under 16.0.
    const std::uint32_t row3[] = {0, 15, 31, 47, 63, 79};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.pixel(x, 3), row3[x]) << x;
    EXPECT_EQ(c.depthAt(6, 3), kFixedDepthClear);
    // Row 4 is the row of the two lower vertices and is never drawn.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.depthAt(x, 4), kFixedDepthClear) << x;
}

TEST(GouraudTriangle, EqualVertexColoursFillWithExactlyThatColour) {
    FixedCanvas c = fixedCanvas(20, 12);
    drawGouraudTriangle(gv(1, 0, 17, 200, 99, 5), gv(19, 5, 17, 200, 99, 5),
                        gv(3, 11, 17, 200, 99, 5), c.target(), wholeView(c));
    int drawn = 0;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (c.depthAt(x, y) == kFixedDepthClear) continue;
            ++drawn;
            EXPECT_EQ(c.pixel(x, y), rgb(99, 200, 17)) << x << "," << y;
            EXPECT_EQ(c.depthAt(x, y), 5 * 256);
        }
    }
    EXPECT_GT(drawn, 80);
}

TEST(GouraudTriangle, ThreeCornersOnOneRowDrawNothing) {
    FixedCanvas c = fixedCanvas(8, 8);
    drawGouraudTriangle(gv(0, 3, 9, 9, 9), gv(7, 3, 9, 9, 9), gv(4, 3, 9, 9, 9), c.target(),
                        wholeView(c));
    EXPECT_TRUE(c.drawnRows().empty());
    for (std::int32_t d : c.depth) EXPECT_EQ(d, kFixedDepthClear);
}

TEST(GouraudSpan, ChannelsBelowZeroAreWrittenAsZero) {
    // Blue 1 to 0 over 100 pixels: the step (-327) >> 7 = -3 rounds down, so the accumulator
    // falls below 0 after 86 pixels; unclamped those pixels would turn bright blue.
    FixedCanvas c = fixedCanvas(100, 1);
    drawGouraudSpan(0, ge(0, 1, 0, 0, 0), ge(100, 0, 0, 0, 0), c.target(), wholeView(c));
    EXPECT_EQ(c.pixel(0, 0), 1u);
    for (int x = 1; x < 100; ++x) EXPECT_EQ(c.pixel(x, 0), 0u) << x;
}

TEST(GouraudSpan, ChannelsAboveTheTopAreWrittenAs255) {
    FixedCanvas c = fixedCanvas(4, 1);
    drawGouraudSpan(0, ge(0, 300, 255, 256, 0), ge(4, 300, 255, 256, 0), c.target(), wholeView(c));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.pixel(x, 0), rgb(255, 255, 255)) << x;
}

TEST(GouraudTriangle, DarkVertexNeverTurnsBright) {
    FixedCanvas c = fixedCanvas(64, 40);
    drawGouraudTriangle(gv(0, 0, 1, 0, 1), gv(63, 7, 0, 1, 0), gv(5, 39, 0, 0, 1), c.target(),
                        wholeView(c));
    for (int i = 0; i < c.w * c.h; ++i) {
        if (c.depth[i] == kFixedDepthClear) continue;
        EXPECT_LE(c.pixels[i] & 0xFF, 1u) << i;
        EXPECT_LE(c.pixels[i] >> 8 & 0xFF, 1u) << i;
        EXPECT_LE(c.pixels[i] >> 16 & 0xFF, 1u) << i;
    }
}

TEST(GouraudSpan, LeftClipAdvancesColoursAndDepthByTheCutPixels) {
    // -10 .. 20 on a view 640 wide. q = 32768 / 30 = 1092; steps: blue 2175, red -1707,
    // depth (15360000 * 1092) >> 15 = 511875 (the product needs 64 bits).
    FixedCanvas c = fixedCanvas(640, 1);
    drawGouraudSpan(0, ge(20, 255, 100, 0, 30000 * 256), ge(-10, 0, 100, 200, -30000 * 256),
                    c.target(), wholeView(c));
    // Column 0: blue 0 + (21750 >> 8) = 84, red 200 + (-17070 >> 8) = 133.
    EXPECT_EQ(c.pixel(0, 0), rgb(133, 100, 84));
    EXPECT_EQ(c.depthAt(0, 0), -30000 * 256 + 10 * 511875);
    // Column 1 steps from the whole clipped colours: 84 * 256 + 2175, 133 * 256 - 1707.
    EXPECT_EQ(c.pixel(1, 0), rgb(126, 100, 92));
    EXPECT_EQ(c.depthAt(1, 0), -30000 * 256 + 11 * 511875);
    EXPECT_NE(c.depthAt(19, 0), kFixedDepthClear);
    for (int x = 20; x < 640; ++x) EXPECT_EQ(c.depthAt(x, 0), kFixedDepthClear) << x;
}

TEST(GouraudSpan, ClipsToTheViewOnBothSides) {
    FixedCanvas c = fixedCanvas(16, 2);
    drawGouraudSpan(1, ge(-10, 0, 0, 0, 0), ge(26, 36, 0, 0, 36 * 256), c.target(), wholeView(c));
    EXPECT_EQ(c.picture()[0], std::string(16, '.'));
    EXPECT_EQ(c.picture()[1], std::string(16, '#'));
    // Blue steps (36 * 910) >> 7 = 255 per pixel; column 0 is ten steps in: 2550 >> 8 = 9.
    EXPECT_EQ(c.pixel(0, 1), 9u);
    EXPECT_EQ(c.pixel(15, 1), static_cast<std::uint32_t>((9 * 256 + 15 * 255) >> 8));
    for (int x = 0; x < 16; ++x) EXPECT_NE(c.depthAt(x, 1), kFixedDepthClear) << x;
}

TEST(GouraudSpan, EqualDepthIsNotDrawn) {
    FixedCanvas c = fixedCanvas(8, 1);
    for (int x = 0; x < 8; ++x) c.depthAt(x, 0) = 1000;
    c.depthAt(2, 0) = 1001;  // only this entry is farther than the span
    drawGouraudSpan(0, ge(0, 50, 50, 50, 1000), ge(8, 50, 50, 50, 1000), c.target(), wholeView(c));
    EXPECT_EQ(c.picture()[0], "..#.....");
    EXPECT_EQ(c.depthAt(2, 0), 1000);
}

TEST(GouraudTriangle, NeverWritesTheBottomRowOrTheRightEnds) {
    FixedCanvas c = fixedCanvas(10, 8);
    // A right triangle whose right edge is vertical at x = 6 and whose bottom row is 6.
    drawGouraudTriangle(gv(6, 0, 9, 9, 9), gv(6, 6, 9, 9, 9), gv(0, 6, 9, 9, 9), c.target(),
                        wholeView(c));
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(c.picture()[y].substr(6), "....") << y;
    }
    EXPECT_EQ(c.picture()[6], "..........");
    EXPECT_EQ(c.picture()[5], ".#####....");
}

// The triangle rule written out directly: corners sorted by row, edges stepped one row at a
// time in plain 24.8 integers, every row handed to the span routine (which drops the rows
// outside the band).
void referenceGouraudTriangle(GouraudVertex a, GouraudVertex b, GouraudVertex c,
                              FixedCanvas& canvas, const RenderBand& band) {
    if (!frame::bandHasVertex(a, b, c, band.triangleRowLo(), band.triangleRowHi())) return;
    for (;;) {
        if (a.y > b.y) std::swap(a, b);
        if (b.y <= c.y) break;
        std::swap(b, c);
    }
    struct Edge {
        std::int32_t x, z, b, g, r;
    };
    auto start = [](const GouraudVertex& v) {
        return Edge{v.x * 256, v.z * 256, v.b * 256, v.g * 256, v.r * 256};
    };
    auto step = [](const GouraudVertex& from, const GouraudVertex& to) {
        const int dy = to.y - from.y;
        const std::int32_t q = dy == 0 ? 0 : 32768 / dy;
        auto d = [q](int t, int f) { return (diff16(t, f) * q) >> 7; };
        return Edge{d(to.x, from.x), d(to.z, from.z), d(to.b, from.b), d(to.g, from.g),
                    d(to.r, from.r)};
    };
    auto add = [](Edge& e, const Edge& s) {
        e = Edge{wrapAdd(e.x, s.x), wrapAdd(e.z, s.z), wrapAdd(e.b, s.b), wrapAdd(e.g, s.g),
                 wrapAdd(e.r, s.r)};
    };
    auto span = [&](int y, const Edge& l, const Edge& s) {
        auto end = [](const Edge& e) {
            return GouraudSpanEnd{e.x >> 8, e.b >> 8, e.g >> 8, e.r >> 8, Fix24_8::fromRaw(e.z)};
        };
        drawGouraudSpan(y, end(l), end(s), canvas.target(), band);
    };
    Edge longEdge = start(a), shortEdge = start(a);
    const Edge ac = step(a, c), ab = step(a, b), bc = step(b, c);
    int y = a.y;
    for (; y < b.y; ++y, add(longEdge, ac), add(shortEdge, ab)) span(y, longEdge, shortEdge);
    shortEdge = start(b);
    for (; y < c.y; ++y, add(longEdge, ac), add(shortEdge, bc)) span(y, longEdge, shortEdge);
}

TEST(GouraudTriangle, MatchesTheRuleOnRandomTriangles) {
    constexpr int kW = 72, kH = 40;
    std::mt19937 rng(15);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The whole view, a half, a band drawn in two parts and a band of one drawn row.
    const RenderBand bands[] = {RenderBand(0, kH, 0, kW), RenderBand(0, kH / 2, 0, kW),
                                RenderBand(kH / 2, kH, 0, kW).withDrawnRows(kH / 2, 27),
                                RenderBand(kH / 2, kH, 0, kW).withDrawnRows(27, kH),
                                RenderBand(5, 30, 0, kW).withDrawnRows(11, 12)};
    int drawn = 0;
    for (int trial = 0; trial < 9000 && !HasFailure(); ++trial) {
        // Mostly small triangles (a few pixels, often on the view's or a band's edges, many of
        // one or two rows and one or two pixels a row), some crossing the whole view and beyond
        // it, some flat or on one row.
        constexpr int kSizes[] = {60, 12, 4, 4, 1, 2};
        const int size = kSizes[trial % 6];
        const int cx = any(-8, kW + 8), cy = any(-4, kH + 4);
        // Colours of the light map, or of the whole 16-bit range; depths near one another
        // (ties with the stored depths) or of the whole 16-bit range.
        const int colourTop = trial / 6 % 3 == 0 ? 65535 : 255;
        const int depthRange = trial % 5 == 0 ? 32767 : 40;
        auto corner = [&] {
            auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
            auto u16 = [](int v) { return static_cast<std::uint16_t>(v); };
            return GouraudVertex{s16(cx + any(-size, size)), s16(cy + any(-size, size)),
                                 u16(any(0, colourTop)),     u16(any(0, colourTop)),
                                 u16(any(0, colourTop)),     s16(any(-depthRange, depthRange))};
        };
        const GouraudVertex a = corner(), b = corner();
        GouraudVertex c = corner();
        if (trial % 7 == 0) c.y = a.y;  // a flat top or bottom
        const RenderBand& band = bands[trial % 5];
        FixedCanvas fast(kW, kH, 0, 0);
        for (std::int32_t& d : fast.depth) d = any(-depthRange, depthRange) * 256;
        FixedCanvas slow = fast;
        drawGouraudTriangle(a, b, c, fast.target(), band);
        referenceGouraudTriangle(a, b, c, slow, band);
        ASSERT_EQ(fast.pixels, slow.pixels) << trial;
        ASSERT_EQ(fast.depth, slow.depth) << trial;
        drawn += fast.pixels != FixedCanvas(kW, kH, 0, 0).pixels;
    }
    EXPECT_GT(drawn, 1500);
}

}  // namespace
}  // namespace quorlane
