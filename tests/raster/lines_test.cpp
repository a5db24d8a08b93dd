// The colour-interpolating line and the map-sampling line, to the pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/raster.h"

namespace quorlane {
namespace {

using testing::FixedCanvas;
using testing::fixedCanvas;

using Pixels = std::vector<std::pair<int, int>>;

// The drawn pixels, row by row from the top, left to right.
template <typename Canvas>
Pixels drawnPixels(Canvas& c) {
    Pixels out;
    for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (c.pixel(x, y) != c.background) out.emplace_back(x, y);
        }
    }
    return out;
}

GouraudLineEnd gle(int x, int y, float b, float g, float r) {
    return GouraudLineEnd{x, y, {b, g, r, 1.0f}};
}

int channel(std::uint32_t pixel, int k) {
    return static_cast<int>(pixel >> (8 * k) & 0xFF);
}

TEST(GouraudLine, BlackToWhiteOverElevenRowsReachesWhite) {
    FixedCanvas c(8, 12, 0xDEADBEEF, 0);
    drawGouraudLine(gle(3, 0, 0, 0, 0), gle(3, 10, 255, 255, 255), c.pixels.data(), c.w);
    Pixels expected;
    for (int y = 0; y <= 10; ++y) expected.emplace_back(3, y);
    EXPECT_EQ(drawnPixels(c), expected);
    // Ten steps of 25.5 through the reciprocal estimate: within one of the exact value.
    for (int y = 0; y <= 10; ++y) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(channel(c.pixel(3, y), k), 25.5 * y, 1.0) << y;
        }
        EXPECT_EQ(channel(c.pixel(3, y), 3), 1);  // the fourth lane carries 1.0
    }
    EXPECT_EQ(c.pixel(3, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GouraudLine, WalksRowsAsRunsThatStopShortOfTheFarEnd) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},  // dx spread over dy + 1 rows
        {3, 3, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},  // the upper end is always the top
        {0, 0, 8, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {5, 2, 5, 2, {{5, 2}}},
    };
    for (const Case& t : cases) {
        FixedCanvas c(10, 5, 0xDEADBEEF, 0);
        drawGouraudLine(gle(t.x0, t.y0, 0, 0, 0), gle(t.x1, t.y1, 90, 90, 90), c.pixels.data(),
                        c.w);
        EXPECT_EQ(drawnPixels(c), t.expected) << t.x0 << "," << t.y0 << " " << t.x1 << "," << t.y1;
    }
}

TEST(GouraudLine, ColoursAdvanceInDrawingOrderOnRightToLeftRows) {
    // From (8, 0) to (0, 1): row 0 gets the run 4..7, row 1 the run 0..3, each drawn left to
    // right; eight pixels, one colour step (10.0 per channel) each.
    FixedCanvas c(10, 2, 0xDEADBEEF, 0);
    drawGouraudLine(gle(8, 0, 0, 0, 0), gle(0, 1, 80, 80, 80), c.pixels.data(), c.w);
    const Pixels order = {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t p = c.pixel(order[i].first, order[i].second);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(channel(p, k), 10 * static_cast<int>(i)) << i;
    }
    EXPECT_EQ(drawnPixels(c).size(), order.size());
}

TEST(GouraudLine, EqualRowsRunFromTheFirstEnd) {
    // End a on the right: rows = 1, the single run covers 0..7 and starts at the left with
    // end a's colour, running against the line's direction.
    FixedCanvas c(10, 1, 0xDEADBEEF, 0);
    drawGouraudLine(gle(8, 0, 0, 0, 0), gle(0, 0, 80, 80, 80), c.pixels.data(), c.w);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(channel(c.pixel(x, 0), 0), 10 * x) << x;
    EXPECT_EQ(c.pixel(8, 0), 0xDEADBEEFu);
}

// A map whose texel (s, t) holds 0x01000000 + t * 512 + s, so every texel tells where it is.
std::vector<std::uint32_t> numberedMap() {
    std::vector<std::uint32_t> map(kMapSize * kMapSize);
    for (std::uint32_t i = 0; i < map.size(); ++i) map[i] = 0x01000000 + i;
    return map;
}

TexturedLineEnd tle(int x, int y, int z = 0, int s = 0, int t = 0) {
    auto s16 = [](int v) { return static_cast<std::int16_t>(v); };
    return TexturedLineEnd{s16(x), s16(y), s16(z), s16(s), s16(t)};
}

TEST(TexturedLine, WalksEachKindOfLineWithoutItsFarEnd) {
    struct Case {
        const char* what;
        TexturedLineEnd a, b;
        Pixels expected;
    };
    const Case cases[] = {
        {"a single point", tle(5, 5), tle(5, 5), {}},
        {"horizontal", tle(5, 5), tle(9, 5), {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
        {"horizontal, given right to left", tle(9, 5), tle(5, 5), {{5, 5}, {6, 5}, {7, 5}, {8, 5}}},
        {"vertical, from the upper end", tle(3, 6), tle(3, 2), {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {"diagonal rising to the right", tle(1, 4), tle(4, 1), {{3, 2}, {2, 3}, {1, 4}}},
        {"diagonal falling", tle(4, 4), tle(1, 1), {{1, 1}, {2, 2}, {3, 3}}},
        // kx = 768 / 4 = 192: x = 0, 0, 1, 2.
        {"steep", tle(0, 0), tle(3, 4), {{0, 0}, {0, 1}, {1, 2}, {2, 3}}},
        // ky = -768 / 5 = -153: y = 4, 3, 2, 2, 1.
        {"shallow rising", tle(5, 1), tle(0, 4), {{4, 1}, {2, 2}, {3, 2}, {1, 3}, {0, 4}}},
    };
    const std::vector<std::uint32_t> map = numberedMap();
    for (const Case& t : cases) {
        FixedCanvas c = fixedCanvas(12, 8);
        drawTexturedLine(t.a, t.b, map.data(), c.target());
        EXPECT_EQ(drawnPixels(c), t.expected) << t.what;
    }
}

TEST(TexturedLine, InterpolatesDepthAndMapCoordinates) {
    FixedCanvas c = fixedCanvas(12, 8);
    const std::vector<std::uint32_t> map = numberedMap();
    drawTexturedLine(tle(5, 5, 10, 0, 2), tle(9, 5, 14, 4, 6), map.data(), c.target());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.depthAt(5 + i, 5), (10 + i) * 256) << i;
        EXPECT_EQ(c.pixel(5 + i, 5), 0x01000000u + (2 + i) * 512 + i) << i;
    }
}

TEST(TexturedLine, CombinedTexelIndexWrapsWithinTheMap) {
    FixedCanvas c = fixedCanvas(12, 2);
    const std::vector<std::uint32_t> map = numberedMap();
    // s runs 510, 511, 512, 513 on row t = -1: index (-512 + s) modulo 262144, so the line
    // leaves the last texel of the map and continues at its first.
    drawTexturedLine(tle(0, 0, 0, 510, -1), tle(4, 0, 0, 514, -1), map.data(), c.target());
    const std::uint32_t expected[] = {262142, 262143, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.pixel(i, 0), 0x01000000u + expected[i]) << i;
}

TEST(TexturedLine, AnEndOutsideTheViewDrawsNothing) {
    const TexturedLineEnd outside[] = {tle(12, 3), tle(-1, 3), tle(4, 8), tle(4, -1)};
    const std::vector<std::uint32_t> map = numberedMap();
    for (const TexturedLineEnd& e : outside) {
        FixedCanvas c = fixedCanvas(12, 8);
        drawTexturedLine(tle(2, 2), e, map.data(), c.target());
        drawTexturedLine(e, tle(2, 2), map.data(), c.target());
        EXPECT_TRUE(drawnPixels(c).empty()) << e.x << "," << e.y;
    }
}

TEST(TexturedLine, IsHiddenBehindANearerTriangle) {
    FixedCanvas c = fixedCanvas(12, 8);
    // A Gouraud triangle (depth 100, 24.8 like the line) covering columns 3..5 of row 4.
    drawGouraudTriangle(GouraudVertex{0, 0, 9, 9, 9, 100}, GouraudVertex{6, 0, 9, 9, 9, 100},
                        GouraudVertex{6, 8, 9, 9, 9, 100}, c.target(), RenderBand{0, 8, 0, 12});
    const std::vector<std::uint32_t> map = numberedMap();
    const std::uint32_t triangle = c.pixel(5, 4);
    ASSERT_EQ(c.depthAt(3, 4), 100 * 256);
    ASSERT_EQ(c.depthAt(6, 4), kFixedDepthClear);
    drawTexturedLine(tle(3, 4, 200), tle(10, 4, 200), map.data(), c.target());
    for (int x = 3; x < 6; ++x) {
        EXPECT_EQ(c.pixel(x, 4), triangle) << x;
        EXPECT_EQ(c.depthAt(x, 4), 100 * 256) << x;
    }
    for (int x = 6; x < 10; ++x) {
        EXPECT_EQ(c.pixel(x, 4), 0x01000000u) << x;
        EXPECT_EQ(c.depthAt(x, 4), 200 * 256) << x;
    }
    EXPECT_EQ(c.depthAt(10, 4), kFixedDepthClear);
}

}  // namespace
}  // namespace quorlane
