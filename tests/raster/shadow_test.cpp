// Shadow triangles to the pixel: darkened once per frame under any number of triangles, the
// floor at 0, row 0 never shadowed, the triangles left of or above the view skipped, 16.16
// edges taken in 64 bits, and against a direct scalar form of the rule on random triangles,
// whole and in parts of the rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

struct ShadowCanvas {
    ShadowCanvas(int width, int height, std::uint32_t background)
        : w(width),
          h(height),
          pixels(static_cast<std::size_t>(width) * height, background),
          mask(static_cast<std::size_t>(width) * height, 0) {}
    ShadowTarget target() { return {pixels.data(), mask.data(), w, h}; }
    RenderBand whole() const { return RenderBand(0, h, 0, w); }
    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
    int w, h;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> mask;
};

ShadowPoint sp(int x, int y) {
    return ShadowPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// The rule written out directly: sort, skip, 64-bit steps, the two halves, the spans.
void referenceShadow(ShadowPoint a, ShadowPoint b, ShadowPoint c, ShadowCanvas& canvas) {
    for (;;) {
        if (a.y > b.y) std::swap(a, b);
        if (b.y <= c.y) break;
        std::swap(b, c);
    }
    if ((a.x < 0 && b.x < 0 && c.x < 0) || (a.y < 0 && b.y < 0 && c.y < 0)) return;
    auto step = [](ShadowPoint from, ShadowPoint to) -> std::int64_t {
        const std::int64_t dy = to.y - from.y;
        return dy == 0 ? 0 : (std::int64_t{to.x - from.x} * 65536) / dy;
    };
    auto span = [&](int y, std::int64_t p, std::int64_t q) {
        std::int64_t l = p >> 16, r = q >> 16;
        if (y <= 0 || y >= canvas.h || l == r) return;
        if (l > r) std::swap(l, r);
        if (l >= canvas.w || r <= 0) return;
        for (std::int64_t x = std::max<std::int64_t>(l, 0); x < std::min<std::int64_t>(r, canvas.w);
             ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * canvas.w + x;
            if (canvas.mask[i] != 0) continue;
            std::uint32_t out = 0;
            for (int byte = 0; byte < 4; ++byte) {
                const int v = static_cast<int>((canvas.pixels[i] >> (8 * byte)) & 0xFF);
                out |= static_cast<std::uint32_t>(std::max(v - (byte == 3 ? 255 : 175), 0))
                       << (8 * byte);
            }
            canvas.pixels[i] = out;
            canvas.mask[i] = 1;
        }
    };
    std::int64_t longX = std::int64_t{a.x} * 65536, shortX = longX;
    const std::int64_t longStep = step(a, c);
    for (int y = a.y; y < b.y; ++y, longX += longStep, shortX += step(a, b)) span(y, longX, shortX);
    shortX = std::int64_t{b.x} * 65536;
    for (int y = b.y; y < c.y; ++y, longX += longStep, shortX += step(b, c)) span(y, longX, shortX);
}

TEST(ShadowTriangle, DarkensAPixelOnceUnderTwoTriangles) {
    ShadowCanvas canvas(16, 12, 0x00FFFFFFu);
    drawShadowTriangle(sp(0, 1), sp(12, 1), sp(0, 11), canvas.target(), canvas.whole());
    drawShadowTriangle(sp(2, 2), sp(14, 2), sp(2, 10), canvas.target(), canvas.whole());
    EXPECT_EQ(canvas.pixel(3, 3), 0x00505050u);   // under both: 255 - 175 once
    EXPECT_EQ(canvas.pixel(1, 1), 0x00505050u);   // under the first only
    EXPECT_EQ(canvas.pixel(13, 2), 0x00505050u);  // under the second only
    EXPECT_EQ(canvas.pixel(15, 5), 0x00FFFFFFu);
    EXPECT_EQ(canvas.mask[3 * 16 + 3], 1);
    EXPECT_EQ(canvas.mask[5 * 16 + 15], 0);
}

// Every byte floors at 0: a dark grey with a set fourth byte becomes black.
TEST(ShadowTriangle, FloorsEveryByteAtZero) {
    for (const std::uint32_t background : {0x00404040u, 0xFF404040u, 0x80AFB0AEu}) {
        ShadowCanvas canvas(8, 8, background);
        drawShadowTriangle(sp(0, 1), sp(8, 1), sp(0, 8), canvas.target(), canvas.whole());
        std::uint32_t want = 0;
        if (background == 0x80AFB0AEu) want = 0x00000100u;
        EXPECT_EQ(canvas.pixel(2, 2), want) << std::hex << background;
    }
}

TEST(ShadowTriangle, NeverShadowsRowZero) {
    ShadowCanvas canvas(8, 8, 0x00FFFFFFu);
    drawShadowTriangle(sp(-4, -6), sp(12, -6), sp(4, 8), canvas.target(), canvas.whole());
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.pixel(x, 0), 0x00FFFFFFu) << x;
    EXPECT_EQ(canvas.pixel(4, 1), 0x00505050u);
}

TEST(ShadowTriangle, SkipsTrianglesLeftOfOrAboveTheView) {
    // Wholly left or above draws nothing; one corner back on the view draws again.
    const std::vector<std::pair<std::vector<ShadowPoint>, bool>> cases = {
        {{sp(-1, 1), sp(-9, 1), sp(-1, 7)}, false},
        {{sp(1, -1), sp(7, -9), sp(6, -2)}, false},
        {{sp(0, 1), sp(-9, 1), sp(-1, 7)}, false},  // x = 0 spans end at 0: nothing drawn
        {{sp(3, -1), sp(7, -9), sp(6, 5)}, true},
    };
    for (const auto& [p, draws] : cases) {
        ShadowCanvas canvas(8, 8, 0x00FFFFFFu);
        drawShadowTriangle(p[0], p[1], p[2], canvas.target(), canvas.whole());
        const bool drew = std::any_of(canvas.mask.begin(), canvas.mask.end(),
                                      [](std::uint8_t m) { return m != 0; });
        EXPECT_EQ(drew, draws) << p[0].x << "," << p[0].y << " " << p[2].x << "," << p[2].y;
    }
}

// The long edge runs 33600 pixels to the right over 32 rows: 33600 * 65536 leaves 32 bits.
// Taken in 64 bits it reaches x = -500 on row 31 and 550 on row 32, so only row 32 crosses
// the view (whole, from the vertical edge at -32000).
TEST(ShadowTriangle, TakesEdgeStepsInSixtyFourBits) {
    ShadowCanvas canvas(64, 40, 0x00FFFFFFu);
    drawShadowTriangle(sp(-32000, 1), sp(-32000, 33), sp(1600, 33), canvas.target(),
                       canvas.whole());
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(canvas.pixel(x, y), y == 32 ? 0x00505050u : 0x00FFFFFFu) << x << "," << y;
        }
    }
}

// Random triangles, near and far (some corners at the ends of the 16-bit range), drawn on one
// canvas in turn: the same pixels and marks as the direct rule, and the same again when the
// rows are drawn in four parts.
TEST(ShadowTriangle, MatchesTheDirectRuleWholeAndInRowParts) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> nearX(-20, 60), nearY(-20, 50), far(-32768, 32767);
    for (int trial = 0; trial < 200; ++trial) {
        ShadowCanvas got(40, 30, 0x00A0B0C0u), parts(40, 30, 0x00A0B0C0u),
            want(40, 30, 0x00A0B0C0u);
        for (int t = 0; t < 6; ++t) {
            ShadowPoint p[3];
            for (ShadowPoint& q : p) {
                const bool farOff = random() % 5 == 0;
                q = farOff ? sp(far(random), far(random)) : sp(nearX(random), nearY(random));
            }
            drawShadowTriangle(p[0], p[1], p[2], got.target(), got.whole());
            for (int k = 0; k < 4; ++k)
                drawShadowTriangle(p[0], p[1], p[2], parts.target(),
                                   bandRowPart(parts.whole(), k, 4));
            referenceShadow(p[0], p[1], p[2], want);
        }
        ASSERT_EQ(got.pixels, want.pixels) << trial;
        ASSERT_EQ(got.mask, want.mask) << trial;
        ASSERT_EQ(parts.pixels, want.pixels) << trial;
    }
}

// A span from the left of the view to beyond its right end: groups of four and the last
// pixels, some marked before, each darkened if it was not.
TEST(ShadowSpan, DarkensTheUnmarkedPixelsOfTheClippedRow) {
    ShadowCanvas canvas(13, 3, 0x00FFFFFFu);
    for (int x : {2, 5, 6, 7, 8, 12}) canvas.mask[13 + x] = 1;
    drawShadowSpan(1, 20, -3, canvas.target(), canvas.whole());
    for (int x = 0; x < 13; ++x) {
        const bool marked = x == 2 || (x >= 5 && x <= 8) || x == 12;
        EXPECT_EQ(canvas.pixel(x, 1), marked ? 0x00FFFFFFu : 0x00505050u) << x;
        EXPECT_EQ(canvas.mask[13 + x], 1) << x;
        EXPECT_EQ(canvas.pixel(x, 0), 0x00FFFFFFu);
        EXPECT_EQ(canvas.pixel(x, 2), 0x00FFFFFFu);
    }
}

}  // namespace
}  // namespace quorlane
