// The float-depth walker: strict groups of four and the non-strict remainder, clipping, and
// the rejection of triangles outside the buffer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FloatCanvas;
using testing::floatCanvas;
using testing::rowRange;

FloatDepthCorner corner(int x, int y, float z = 1.0f) {
    return FloatDepthCorner{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), z};
}

TEST(FloatDepthSpan, EqualDepthKeepsGroupsOfFourAndTakesTheRemainder) {
    FloatCanvas c = floatCanvas(8, 1);
    fillFloatDepthSpan(0, 0, 6, 2.5f, 2.5f, 1, c.target());
    fillFloatDepthSpan(0, 6, 0, 2.5f, 2.5f, 2, c.target());
    const std::uint32_t expected[] = {1, 1, 1, 1, 2, 2, 0, 0};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.pixel(x, 0), expected[x]) << x;
}

TEST(FloatDepthSpan, GroupsCountFromTheClippedLeftEnd) {
    // From -3 to 6: the visible pixels 0..5 form one group and a remainder of two.
    FloatCanvas c = floatCanvas(8, 1);
    fillFloatDepthSpan(0, -3, 6, 0.0f, 0.0f, 1, c.target());
    fillFloatDepthSpan(0, -3, 6, 0.0f, 0.0f, 2, c.target());
    const std::uint32_t expected[] = {1, 1, 1, 1, 2, 2, 0, 0};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.pixel(x, 0), expected[x]) << x;
}

TEST(FloatDepthSpan, StepsDepthAndClipsBothEnds) {
    // -4 .. 12 on a buffer 8 wide, depth 0 .. 16: one per pixel, pixel 0 four steps in.
    FloatCanvas c = floatCanvas(8, 2);
    fillFloatDepthSpan(1, 12, -4, 16.0f, 0.0f, 7, c.target());
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(c.pixel(x, 1), 7u) << x;
        EXPECT_FLOAT_EQ(c.depthAt(x, 1), 4.0f + x) << x;
    }
    EXPECT_EQ(c.drawnRows(), std::vector<int>{1});
}

TEST(FloatDepthSpan, DropsEmptyAndOutsideSpans) {
    struct Case {
        const char* what;
        int row, x1, x2;
    };
    const Case cases[] = {
        {"equal columns", 1, 3, 3},    {"row above", -1, 0, 5},      {"row at the height", 4, 0, 5},
        {"left end beyond", 1, 9, 12}, {"right end at 0", 1, -5, 0},
    };
    for (const Case& t : cases) {
        FloatCanvas c = floatCanvas(8, 4);
        fillFloatDepthSpan(t.row, static_cast<std::int16_t>(t.x1), static_cast<std::int16_t>(t.x2),
                           1.0f, 1.0f, 5, c.target());
        EXPECT_TRUE(c.drawnRows().empty()) << t.what;
    }
}

TEST(FloatDepthTriangle, LeftClipGivesTheInterpolatedDepth) {
    // Rows r: from (-8, depth 0) to (-8 + 2r, depth 2r), one per pixel; column 0 is eight
    // pixels in, so its depth is 8 rather than the edge's 0.
    FloatCanvas c = floatCanvas(8, 9);
    fillFloatDepthTriangle(corner(-8, 0, 0.0f), corner(8, 8, 16.0f), corner(-8, 8, 0.0f), 3,
                           c.target());
    // Row 5 ends at column 2 (-8 + 10), so it holds pixels 0 and 1.
    EXPECT_EQ(c.picture()[5], "##......");
    EXPECT_EQ(c.picture()[6], "####....");
    EXPECT_EQ(c.picture()[7], "######..");
    EXPECT_EQ(c.drawnRows(), rowRange(5, 7));
    for (int y = 5; y <= 7; ++y) {
        for (int x = 0; x < 2 * y - 8; ++x) EXPECT_FLOAT_EQ(c.depthAt(x, y), 8.0f + x) << x;
    }
}

TEST(FloatDepthTriangle, RejectsTrianglesAboveOrLeftOfTheBuffer) {
    struct Case {
        const char* what;
        FloatDepthCorner a, b, c;
    };
    const Case cases[] = {
        {"all rows negative", corner(0, -9), corner(7, -5), corner(2, -1)},
        {"all columns negative", corner(-9, 0), corner(-1, 3), corner(-5, 7)},
        {"three corners on one row", corner(0, 2), corner(7, 2), corner(3, 2)},
    };
    for (const Case& t : cases) {
        FloatCanvas c = floatCanvas(8, 8);
        fillFloatDepthTriangle(t.a, t.b, t.c, 5, c.target());
        EXPECT_TRUE(c.drawnRows().empty()) << t.what;
    }
}

TEST(FloatDepthTriangle, SkipsRowsBeyondTheLastAndNeverDrawsTheBottomRowOrRightEnds) {
    FloatCanvas tall = floatCanvas(8, 6);
    fillFloatDepthTriangle(corner(0, -3), corner(6, -3), corner(0, 40), 5, tall.target());
    EXPECT_EQ(tall.drawnRows(), rowRange(0, 5));
    for (int y = 0; y < 6; ++y) EXPECT_EQ(tall.pixel(6, y), 0u) << y;

    FloatCanvas c = floatCanvas(8, 6);
    fillFloatDepthTriangle(corner(6, 0), corner(6, 5), corner(0, 5), 5, c.target());
    EXPECT_EQ(c.drawnRows(), rowRange(1, 4));
    for (int y = 0; y < 6; ++y) EXPECT_EQ(c.picture()[y].substr(6), "..") << y;
}

}  // namespace
}  // namespace quorlane
