// Flat triangles and spans, to the pixel: the row walk, the band test, span clipping and the
// strict depth rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FixedCanvas;
using testing::fixedCanvas;
using testing::rowRange;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

FlatVertex fv(int x, int y, int z = 0) {
    return FlatVertex{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(z)};
}

RenderBand wholeView(const FixedCanvas& c) {
    return RenderBand{0, c.h, 0, c.w};
}

TEST(FlatTriangle, WalksLongEdgeAgainstBothShortEdges) {
    // Edge steps: AC 170, AB 1706, BC -1366 (22.10); x is rounded down for each row.
    FixedCanvas c = fixedCanvas(8, 7);
    drawFlatTriangle(fv(0, 0, 3), fv(5, 3, 3), fv(1, 6, 3), kRed, c.target(), wholeView(c));
    const std::vector<std::string> expected = {
        "........",  // both edges at x = 0
        "#.......",  //
        "###.....",  //
        "#####...",  // the short edge restarts exactly at B
        "###.....",  //
        "##......",  //
        "........",  // the row of C is never drawn
    };
    EXPECT_EQ(c.picture(), expected);
    EXPECT_EQ(c.pixel(4, 3), kRed);  // the colour is written unchanged
    EXPECT_EQ(c.depthAt(4, 3), 3 * 1024);
}

TEST(FlatTriangle, InterpolatesDepthIn22_10) {
    FixedCanvas c = fixedCanvas(8, 5);
    drawFlatTriangle(fv(0, 0, 0), fv(8, 4, 64), fv(0, 4, 0), kRed, c.target(), wholeView(c));
    // Row 2 runs from (x 0, z 0) to (x 4, z 32.0): 8.0 per pixel.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.depthAt(x, 2), x * 8 * 1024) << x;
    EXPECT_EQ(c.pixel(4, 2), 0u);
    // Row 3 runs to (x 6, z 48.0).
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.depthAt(x, 3), x * 8 * 1024) << x;
}

TEST(FlatTriangle, DegenerateTrianglesDrawNothing) {
    struct Case {
        const char* what;
        FlatVertex a, b, c;
    };
    const Case cases[] = {
        {"three corners on one row", fv(0, 3), fv(7, 3), fv(3, 3)},
        {"one pixel wide: every row has equal ends", fv(2, 0), fv(2, 4), fv(3, 4)},
        {"a vertical sliver", fv(5, 1), fv(5, 6), fv(5, 3)},
    };
    for (const Case& t : cases) {
        FixedCanvas c = fixedCanvas(8, 8);
        drawFlatTriangle(t.a, t.b, t.c, kRed, c.target(), wholeView(c));
        EXPECT_TRUE(c.drawnRows().empty()) << t.what;
    }
}

// The halves layout of an 8 x 8 view: band 0 is rows 0..3, band 1 rows 4..7. A lone top
// vertex is a point, so its own row has no pixels.
TEST(FlatTriangle, BandTestCountsVerticesStrictlyBelowLoAndUpToHi) {
    struct Case {
        const char* what;
        FlatVertex a, b, c;
        std::vector<int> band0Rows, band1Rows;
    };
    const Case cases[] = {
        {"tall triangle: row 0 does not count for band 0",
         fv(4, 0),
         fv(40, 7),
         fv(-40, 7),
         {},
         rowRange(4, 6)},
        {"one vertex above the view, two below the middle",
         fv(4, -5),
         fv(40, 7),
         fv(-40, 7),
         {},
         rowRange(4, 6)},
        {"lowest vertex on row hh counts for band 0 only",
         fv(-40, 0),
         fv(40, 0),
         fv(4, 4),
         rowRange(0, 3),
         {}},
        {"a vertex inside each band", fv(4, 1), fv(40, 7), fv(-40, 7), rowRange(2, 3),
         rowRange(4, 6)},
        {"vertices on row lo of band 1 and below the view: drawn nowhere",
         fv(-40, 4),
         fv(40, 4),
         fv(4, 20),
         {},
         {}},
        {"the same with its bottom vertex inside band 1",
         fv(-40, 4),
         fv(40, 4),
         fv(4, 6),
         {},
         rowRange(4, 5)},
    };
    for (const Case& t : cases) {
        for (int k = 0; k < 2; ++k) {
            FixedCanvas c = fixedCanvas(8, 8);
            drawFlatTriangle(t.a, t.b, t.c, kRed, c.target(), halvesBand(k, 8, 8));
            EXPECT_EQ(c.drawnRows(), k == 0 ? t.band0Rows : t.band1Rows)
                << t.what << ", band " << k;
        }
    }
}

TEST(FlatTriangle, BandsDrawDisjointRowsOfOneTriangle) {
    FixedCanvas both = fixedCanvas(8, 8), upper = fixedCanvas(8, 8), lower = fixedCanvas(8, 8);
    const FlatVertex a = fv(-20, 1), b = fv(20, 1), cc = fv(3, 7);
    for (int k = 0; k < 2; ++k)
        drawFlatTriangle(a, b, cc, kRed, both.target(), halvesBand(k, 8, 8));
    drawFlatTriangle(a, b, cc, kRed, upper.target(), halvesBand(0, 8, 8));
    drawFlatTriangle(a, b, cc, kRed, lower.target(), halvesBand(1, 8, 8));
    EXPECT_EQ(upper.drawnRows(), rowRange(1, 3));
    EXPECT_EQ(lower.drawnRows(), rowRange(4, 6));
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(both.picture()[y], (y < 4 ? upper : lower).picture()[y]) << y;
    }
}

TEST(FlatSpan, ClipsBothEndsAndAdvancesTheLeftDepth) {
    FixedCanvas c = fixedCanvas(16, 3);
    // dz = (4607 - 1000) / 36 = 100 (truncated); pixel 0 lies 10 steps in.
    const FlatSpanEnd left{-10, Fix22_10::fromRaw(1000)}, right{26, Fix22_10::fromRaw(4607)};
    for (int order = 0; order < 2; ++order) {
        FixedCanvas d = fixedCanvas(16, 3);
        if (order == 0) drawFlatSpan(1, left, right, kRed, d.target(), wholeView(d));
        if (order == 1) drawFlatSpan(1, right, left, kRed, d.target(), wholeView(d));
        EXPECT_EQ(d.picture(), (std::vector<std::string>{std::string(16, '.'), std::string(16, '#'),
                                                         std::string(16, '.')}));
        for (int x = 0; x < 16; ++x) EXPECT_EQ(d.depthAt(x, 1), 2000 + 100 * x) << x;
    }
}

TEST(FlatSpan, DropsEmptyAndOutsideSpans) {
    struct Case {
        const char* what;
        int y, xa, xb;
        RenderBand band;
    };
    const Case cases[] = {
        {"ends on the same pixel", 1, 3, 3, {0, 4, 0, 8}},
        {"left end at the view width", 1, 8, 12, {0, 4, 0, 8}},
        {"right end at column 0", 1, -6, 0, {0, 4, 0, 8}},
        {"row above the band", 1, 0, 6, {2, 4, 0, 8}},
        {"row hi of the band", 2, 0, 6, {0, 2, 0, 8}},
    };
    for (const Case& t : cases) {
        FixedCanvas c = fixedCanvas(8, 4);
        drawFlatSpan(t.y, FlatSpanEnd{t.xa, {}}, FlatSpanEnd{t.xb, {}}, kRed, c.target(), t.band);
        EXPECT_TRUE(c.drawnRows().empty()) << t.what;
    }
}

TEST(FlatSpan, RightEndPixelIsNotDrawn) {
    FixedCanvas c = fixedCanvas(8, 1);
    drawFlatSpan(0, FlatSpanEnd{2, {}}, FlatSpanEnd{6, {}}, kRed, c.target(), wholeView(c));
    EXPECT_EQ(c.picture()[0], "..####..");
}

TEST(FlatTriangle, StrictDepthKeepsTheFirstOfEqualDepths) {
    FixedCanvas c = fixedCanvas(12, 10);
    const FlatVertex a = fv(0, 0, 50), b = fv(11, 3, 50), d = fv(2, 9, 50);
    drawFlatTriangle(a, b, d, kRed, c.target(), wholeView(c));
    const std::vector<std::uint32_t> once = c.pixels;
    const std::vector<std::int32_t> onceDepth = c.depth;
    // Against a cleared buffer every pixel of the triangle was drawn.
    int drawn = 0;
    for (std::uint32_t p : once) drawn += p == kRed;
    EXPECT_GT(drawn, 30);
    // The same triangle again, at the same depth in another colour, changes nothing.
    drawFlatTriangle(a, b, d, kBlue, c.target(), wholeView(c));
    EXPECT_EQ(c.pixels, once);
    EXPECT_EQ(c.depth, onceDepth);
    // One step nearer, it replaces them all.
    drawFlatTriangle(fv(0, 0, 49), fv(11, 3, 49), fv(2, 9, 49), kBlue, c.target(), wholeView(c));
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(c.pixels[i], once[i] == kRed ? kBlue : 0u) << i;
    }
}

}  // namespace
}  // namespace quorlane
