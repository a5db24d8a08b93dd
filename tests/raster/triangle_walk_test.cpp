// The walk of the common triangle frame hands each row the accumulators that stepping its edges
// row by row from their upper vertices gives: the long edge AC over rows y(A) .. y(C) - 1, the
// short edge AB above y(B) and BC from y(B) on, only on the drawn rows. Random triangles with
// edges of zero, one, two and many rows, through the plain walk and through the edges that
// are evaluated when a span needs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/fixed.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

struct WalkCorner {
    std::int16_t x = 0, y = 0, v = 0;
};

// The accumulators of one edge (x and one attribute) in 24.8.
struct WalkEdge {
    Fix24_8 x, v;
};

struct WalkedRow {
    int y;
    std::int32_t longX, longV, shortX, shortV;
    friend bool operator==(const WalkedRow&, const WalkedRow&) = default;
};

// The per-row change from `from` down to `to` as the fixed-point families make it.
WalkEdge stepBetween(const WalkCorner& from, const WalkCorner& to) {
    const std::int32_t q = frame::reciprocal<15>(to.y - from.y);
    auto step = [q](std::int32_t d) { return Fix24_8::fromRaw((d * q) >> 7); };
    return WalkEdge{step(diff16(to.x, from.x)), step(diff16(to.v, from.v))};
}

WalkEdge startAt(const WalkCorner& c) {
    return WalkEdge{Fix24_8::fromInt(c.x), Fix24_8::fromInt(c.v)};
}

// The edge from `from` stepped one row at a time, `rows` times.
WalkEdge steppedRows(const WalkCorner& from, const WalkCorner& to, int rows) {
    WalkEdge e = startAt(from);
    const WalkEdge s = stepBetween(from, to);
    for (int r = 0; r < rows; ++r) {
        e.x = Fix24_8::fromRaw(wrapAdd(e.x.raw, s.x.raw));
        e.v = Fix24_8::fromRaw(wrapAdd(e.v.raw, s.v.raw));
    }
    return e;
}

// A family that records the rows it is handed.
struct RecordingFamily : frame::BandRows {
    using Vertex = WalkCorner;
    using Edge = WalkEdge;
    using Step = WalkEdge;

    std::vector<WalkedRow>* rows;

    static Step edgeStep(const Vertex& from, const Vertex& to) { return stepBetween(from, to); }
    static Edge edgeStart(const Vertex& v) { return startAt(v); }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        if (y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
        rows->push_back({y, longEdge.x.raw, longEdge.v.raw, shortEdge.x.raw, shortEdge.v.raw});
    }
};

// The rows a walk of the triangle should hand over, from the corners sorted by row; with
// lazy, only the rows whose ends lie in different columns (the evaluated edges skip the rest).
std::vector<WalkedRow> expectedRows(WalkCorner a, WalkCorner b, WalkCorner c,
                                    const RenderBand& band, bool lazy) {
    std::vector<WalkedRow> rows;
    if (!frame::bandHasVertex(a, b, c, band.triangleRowLo(), band.triangleRowHi())) return rows;
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    for (int y = std::max<int>(a.y, band.drawnRowLo()); y < std::min<int>(c.y, band.drawnRowHi());
         ++y) {
        const WalkEdge l = steppedRows(a, c, y - a.y);
        const WalkEdge s = y < b.y ? steppedRows(a, b, y - a.y) : steppedRows(b, c, y - b.y);
        if (lazy && l.x.floor() == s.x.floor()) continue;
        rows.push_back({y, l.x.raw, l.v.raw, s.x.raw, s.v.raw});
    }
    return rows;
}

TEST(TriangleWalk, EachRowGetsTheEdgesSteppedRowByRow) {
    std::mt19937 generator(2024);
    // Small heights make edges of zero, one and two rows common.
    std::uniform_int_distribution<int> x(-40, 80), small(0, 3), tall(0, 60), v(-3000, 3000);
    const RenderBand bands[] = {RenderBand(0, 60, 0, 64),
                                RenderBand(0, 60, 0, 64).withDrawnRows(7, 31),
                                RenderBand(20, 40, 0, 64).withDrawnRows(25, 26)};
    int walkedRows = 0;
    for (int n = 0; n < 4000; ++n) {
        const bool isSmall = n % 2 == 0;
        const int top = tall(generator);
        auto corner = [&] {
            const int y = isSmall ? top + small(generator) : tall(generator);
            return WalkCorner{static_cast<std::int16_t>(x(generator)), static_cast<std::int16_t>(y),
                              static_cast<std::int16_t>(v(generator))};
        };
        const WalkCorner a = corner(), b = corner(), c = corner();
        for (const RenderBand& band : bands) {
            std::vector<WalkedRow> plain, lazy;
            frame::walkTriangle(a, b, c, RecordingFamily{{band}, &plain});
            frame::walkTriangle(a, b, c, frame::LazyEdges<RecordingFamily>{{{band}, &lazy}});
            ASSERT_EQ(plain, expectedRows(a, b, c, band, false))
                << "rows " << a.y << ", " << b.y << ", " << c.y << " drawn from "
                << band.drawnRowLo();
            ASSERT_EQ(lazy, expectedRows(a, b, c, band, true))
                << "rows " << a.y << ", " << b.y << ", " << c.y << " drawn from "
                << band.drawnRowLo();
            walkedRows += static_cast<int>(plain.size());
        }
    }
    EXPECT_GT(walkedRows, 20000);
}

}  // namespace
}  // namespace quorlane
