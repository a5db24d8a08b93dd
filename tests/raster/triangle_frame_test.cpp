// The pieces of the common triangle frame: the row sort, the band test and the span clip.

#include "raster/triangle_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <type_traits>
#include <vector>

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

TEST(SortByRow, GivesTheStableSortForEveryOrderOfRows) {
    // Every assignment of rows 0..2 to the three corners, ties included.
    for (int code = 0; code < 27; ++code) {
        const Corner in[3] = {{0, code % 3}, {1, code / 3 % 3}, {2, code / 9}};
        std::array<Corner, 3> expected = {in[0], in[1], in[2]};
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Corner& l, const Corner& r) { return l.y < r.y; });
        const Corner *a = &in[0], *b = &in[1], *d = &in[2];
        frame::sortByRow(a, b, d);
        EXPECT_EQ(a->x, expected[0].x) << code;
        EXPECT_EQ(b->x, expected[1].x) << code;
        EXPECT_EQ(d->x, expected[2].x) << code;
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

TEST(DivideTruncated, EqualsTheDivisionOperator) {
    // Every short divisor against the numerators where a multiply-and-shift goes wrong first:
    // both ends of the 32-bit range, multiples of d and their neighbours, and random ones;
    // beyond the short range the division itself is used.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int64_t> any(-(std::int64_t{1} << 31),
                                                    std::int64_t{1} << 31);
    const std::int64_t limit = std::int64_t{1} << 31;
    for (std::int64_t d = 1; d < 1100; ++d) {
        std::vector<std::int64_t> numerators = {0,
                                                1,
                                                -1,
                                                d - 1,
                                                d,
                                                d + 1,
                                                limit,
                                                -limit,
                                                limit - 1,
                                                -limit + 1,
                                                limit + 1,
                                                -limit - 1,
                                                (limit / d) * d,
                                                (limit / d) * d - 1,
                                                std::int64_t{1} << 40};
        for (int i = 0; i < 200; ++i) numerators.push_back(any(rng));
        for (const std::int64_t n : numerators) {
            ASSERT_EQ(frame::divideTruncated(n, d), n / d) << n << " / " << d;
            ASSERT_EQ(frame::divideTruncated(-n, d), -n / d) << -n << " / " << d;
        }
    }
}

TEST(Bands, HalvesAndQuadrantsTileTheView) {
    EXPECT_EQ(halvesBand(0, 640, 480), (RenderBand{0, 240, 0, 640}));
    EXPECT_EQ(halvesBand(1, 640, 480), (RenderBand{240, 480, 0, 640}));
    EXPECT_EQ(quadrantBand(0, 640, 480), (RenderBand{0, 240, 0, 320}));
    EXPECT_EQ(quadrantBand(1, 640, 480), (RenderBand{0, 240, 320, 640}));
    EXPECT_EQ(quadrantBand(2, 640, 480), (RenderBand{240, 480, 0, 320}));
    EXPECT_EQ(quadrantBand(3, 640, 480), (RenderBand{240, 480, 320, 640}));
}

// A band is made whole, its drawn rows those of its band test; a part of it drawn by one of
// several workers keeps the band's rows for the test and draws fewer. No aggregate
// initialisation can set one pair and leave the other behind.
TEST(Bands, APartOfABandDrawsFewerRowsOfTheSameTriangles) {
    static_assert(!std::is_aggregate_v<RenderBand>);
    auto rows = [](const RenderBand& b) {
        return std::array{b.triangleRowLo(), b.triangleRowHi(), b.drawnRowLo(), b.drawnRowHi()};
    };
    const RenderBand whole = halvesBand(1, 640, 480);
    EXPECT_EQ(rows(whole), (std::array{240, 480, 240, 480}));
    EXPECT_EQ(rows(bandRowPart(whole, 0, 2)), (std::array{240, 480, 240, 360}));
    EXPECT_EQ(rows(bandRowPart(whole, 1, 2)), (std::array{240, 480, 360, 480}));
    EXPECT_EQ(rows(whole.withDrawnRows(300, 301)), (std::array{240, 480, 300, 301}));
    EXPECT_EQ(whole.withDrawnRows(240, 480), whole);
}

}  // namespace
}  // namespace quorlane
