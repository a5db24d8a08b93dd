// The pieces of the common triangle frame: the row sort, the band test and the span clip.

#include "raster/triangle_frame.h"

#include <gtest/gtest.h>

#include "raster/raster.h"

namespace quorlane {
namespace {

struct Corner {
    int x, y;
};

TEST(SortByRow, SortsAscendingAndKeepsEqualRowsInOrder) {
    struct Case {
        Corner in[3];
        int expectedX[3];  // x identifies the corner
    };
    const Case cases[] = {
        {{{0, 1}, {1, 2}, {2, 3}}, {0, 1, 2}}, {{{0, 3}, {1, 2}, {2, 1}}, {2, 1, 0}},
        {{{0, 2}, {1, 3}, {2, 1}}, {2, 0, 1}},  // the last swap restarts the comparisons
        {{{0, 5}, {1, 5}, {2, 5}}, {0, 1, 2}},  // equal rows keep their order
        {{{0, 4}, {1, 2}, {2, 4}}, {1, 0, 2}}, {{{0, 4}, {1, 4}, {2, 2}}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        const Corner *a = &c.in[0], *b = &c.in[1], *d = &c.in[2];
        frame::sortByRow(a, b, d);
        EXPECT_EQ(a->x, c.expectedX[0]);
        EXPECT_EQ(b->x, c.expectedX[1]);
        EXPECT_EQ(d->x, c.expectedX[2]);
        EXPECT_LE(a->y, b->y);
        EXPECT_LE(b->y, d->y);
    }
}

TEST(BandTest, VertexOnLoDoesNotCountVertexOnHiDoes) {
    EXPECT_FALSE(frame::vertexInBand(0, 0, 4));
    EXPECT_TRUE(frame::vertexInBand(1, 0, 4));
    EXPECT_TRUE(frame::vertexInBand(4, 0, 4));
    EXPECT_FALSE(frame::vertexInBand(5, 0, 4));
    EXPECT_FALSE(frame::bandHasVertex(Corner{0, 0}, Corner{0, 9}, Corner{0, -3}, 0, 4));
    EXPECT_TRUE(frame::bandHasVertex(Corner{0, 0}, Corner{0, 9}, Corner{0, 4}, 0, 4));
}

TEST(ClipSpan, CutsToTheColumnsAndCountsTheSkippedPixels) {
    const frame::ClippedSpan inside = frame::clipSpan(2, 7, 0, 10);
    EXPECT_EQ(inside.first, 2);
    EXPECT_EQ(inside.end, 7);
    EXPECT_EQ(inside.skipped, 0);
    const frame::ClippedSpan both = frame::clipSpan(-10, 20, 0, 10);
    EXPECT_EQ(both.first, 0);
    EXPECT_EQ(both.end, 10);
    EXPECT_EQ(both.skipped, 10);
    const frame::ClippedSpan quadrant = frame::clipSpan(3, 30, 8, 16);
    EXPECT_EQ(quadrant.first, 8);
    EXPECT_EQ(quadrant.end, 16);
    EXPECT_EQ(quadrant.skipped, 5);
}

TEST(OrderEnds, SwapsAndRejectsEmptyOrOutsideSpans) {
    Corner l{5, 0}, r{2, 1};
    EXPECT_TRUE(frame::orderEnds(l, r, 0, 10));
    EXPECT_EQ(l.x, 2);
    EXPECT_EQ(l.y, 1);  // attributes travel with their end
    EXPECT_EQ(r.x, 5);
    Corner same{3, 0}, same2{3, 0};
    EXPECT_FALSE(frame::orderEnds(same, same2, 0, 10));
    Corner farLeft{-5, 0}, atZero{0, 0};
    EXPECT_FALSE(frame::orderEnds(farLeft, atZero, 0, 10));  // right end 0: nothing visible
    Corner atWidth{10, 0}, beyond{14, 0};
    EXPECT_FALSE(frame::orderEnds(atWidth, beyond, 0, 10));
}

TEST(Reciprocal, EqualsTheTruncatedQuotient) {
    EXPECT_EQ(frame::reciprocal<16>(0), 0);
    EXPECT_EQ(frame::reciprocal<15>(0), 0);
    for (std::int64_t d = 1; d < 70000; ++d) {
        ASSERT_EQ(frame::reciprocal<16>(d), 65536 / d) << d;
        ASSERT_EQ(frame::reciprocal<15>(d), 32768 / d) << d;
    }
    EXPECT_EQ(frame::reciprocal<15>(std::int64_t{1} << 40), 0);
}

TEST(Bands, HalvesAndQuadrantsTileTheView) {
    EXPECT_EQ(halvesBand(0, 640, 480), (RenderBand{0, 240, 0, 640}));
    EXPECT_EQ(halvesBand(1, 640, 480), (RenderBand{240, 480, 0, 640}));
    EXPECT_EQ(quadrantBand(0, 640, 480), (RenderBand{0, 240, 0, 320}));
    EXPECT_EQ(quadrantBand(1, 640, 480), (RenderBand{0, 240, 320, 640}));
    EXPECT_EQ(quadrantBand(2, 640, 480), (RenderBand{240, 480, 0, 320}));
    EXPECT_EQ(quadrantBand(3, 640, 480), (RenderBand{240, 480, 320, 640}));
}

}  // namespace
}  // namespace quorlane
