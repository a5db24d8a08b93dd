// The reach rules of a band: a triangle whose corner rows do not meet the drawn rows, or whose
// corner columns do not meet the columns, draws nothing there, so the quadrant routines may
// leave it before its corners are made. Held against the pixels a float walk really writes,
// and at the edges where a corner lies on the first or the end column.

#include <gtest/gtest.h>

#include <random>

#include "raster/canvas.h"
#include "raster/raster.h"

namespace quorlane {
namespace {

constexpr int kW = 40, kH = 30;

TEST(BandReach, ColumnsMeetWhenSomeCornerLiesOnEachSide) {
    const RenderBand band(0, kH, 10, 20);
    struct Case {
        int x0, x1, x2;
        bool meets;
    };
    const Case cases[] = {
        {2, 5, 10, false},    // the rightmost corner on the first column: spans end before it
        {2, 5, 11, true},     // one column further: column 10 can be drawn
        {20, 25, 30, false},  // the leftmost corner on the end column
        {19, 25, 30, true},   // one column before it
        {12, 14, 18, true},   // inside
        {0, 5, 35, true},     // across the band
        {15, 15, 15, true},   // all on one inner column (the rule is the corners', not the area)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(band.meetsColumns(c.x0, c.x1, c.x2), c.meets)
            << c.x0 << " " << c.x1 << " " << c.x2;
        // The order of the corners does not matter.
        EXPECT_EQ(band.meetsColumns(c.x2, c.x0, c.x1), c.meets);
    }
}

// Random triangles over and around a quadrant, each drawn by the front-depth pass over the
// whole view: whenever one writes a pixel of the quadrant, both rules let it through, and the
// cases where they refuse it occur.
TEST(BandReach, ATriangleThatDrawsInTheBandMeetsItsRowsAndColumns) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(-5, kW + 5), y(-5, kH + 5);
    int drew = 0, refused = 0;
    for (int k = 0; k < 4; ++k) {
        const RenderBand q = quadrantBand(k, kW, kH);
        for (int t = 0; t < 400; ++t) {
            const FloatDepthCorner a{static_cast<std::int16_t>(x(random)),
                                     static_cast<std::int16_t>(y(random)), 1.0f},
                b{static_cast<std::int16_t>(a.x + x(random) % 7 - 3),
                  static_cast<std::int16_t>(a.y + y(random) % 7 - 3), 1.0f},
                c{static_cast<std::int16_t>(a.x + x(random) % 9 - 4),
                  static_cast<std::int16_t>(a.y + y(random) % 9 - 4), 1.0f};
            testing::FloatCanvas canvas = testing::floatCanvas(kW, kH);
            drawFrontDepthTriangle(a, b, c, canvas.depth.data(), kW, kH, q);
            bool inBand = false;
            for (int py = q.drawnRowLo(); py < q.drawnRowHi(); ++py)
                for (int px = q.columnLo(); px < q.columnHi(); ++px)
                    inBand |= canvas.depth[py * kW + px] != kFloatDepthClear;
            const bool meets = q.meetsDrawnRows(a.y, b.y, c.y) && q.meetsColumns(a.x, b.x, c.x);
            if (inBand) {
                ++drew;
                EXPECT_TRUE(meets) << "quadrant " << k << " triangle " << t;
            }
            refused += meets ? 0 : 1;
        }
    }
    EXPECT_GT(drew, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace quorlane
