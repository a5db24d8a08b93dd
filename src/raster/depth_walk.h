// The walk of the routines that carry nothing but depth: the transparency pre-passes and the
// counting and collecting passes of depth peeling. Columns step in 22.10 fixed point as in the
// per-pixel lit families (so that both cover the same pixels), depths in single-precision
// floats, stepped row by row and pixel by pixel. Internal to raster/.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "raster/float_depth.h"
#include "raster/raster.h"
#include "raster/triangle_frame.h"

namespace quorlane::depth_walk {

struct Edge {
    Fix22_10 x;
    float z = 0.0f;
};

// The triangle test of the passes over the whole view: drop a triangle whose three rows or
// three columns are all negative.
constexpr bool notAllNegative(const FloatDepthCorner& a, const FloatDepthCorner& b,
                              const FloatDepthCorner& c) {
    const bool rowsNegative = a.y < 0 && b.y < 0 && c.y < 0;
    const bool columnsNegative = a.x < 0 && b.x < 0 && c.x < 0;
    return !rowsNegative && !columnsNegative;
}

// The common triangle frame's family: accepts(a, b, c) is the triangle test; rows rowBegin ..
// rowEnd - 1 are handed to drawRow(y, x, z of one end, x, z of the other).
template <typename Accept, typename DrawRow>
struct Family {
    using Vertex = FloatDepthCorner;
    using Edge = depth_walk::Edge;
    using Step = depth_walk::Edge;

    const Accept& accept;
    int first, end;
    const DrawRow& drawRow;

    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return accept(a, b, c);
    }
    int rowBegin() const { return first; }
    int rowEnd() const { return end; }

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        return Step{frame::columnStep22_10(from, to), (to.z - from.z) / static_cast<float>(dy)};
    }
    static Edge edgeStart(const Vertex& v) { return Edge{Fix22_10::fromInt(v.x), v.z}; }
    // Float sums are not associative, so skipped rows are stepped one by one as well.
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        for (int row = 0; row < n; ++row) e.z += s.z;
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        drawRow(y, longEdge.x.floor(), longEdge.z, shortEdge.x.floor(), shortEdge.z);
    }
};

template <typename Accept, typename DrawRow>
void walk(const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& c,
          const Accept& accept, int rowBegin, int rowEnd, const DrawRow& drawRow) {
    frame::walkTriangle(a, b, c, Family<Accept, DrawRow>{accept, rowBegin, rowEnd, drawRow});
}

// One row between the ends (x1, z1) and (x2, z2), in either order: visit(x, z) for the columns
// colBegin .. colEnd - 1 the span covers, left to right, z stepped by
// (z(right) - z(left)) / (xr - xl) per pixel, the left clip advancing it by the skipped pixels
// times the step. Equal ends visit nothing. With a narrower part visitBegin .. visitEnd - 1 of
// those columns, only its pixels are visited, but z steps through the pixels before it as
// well, so that every visited pixel has the depth the whole span gives it.
template <typename Visit>
[[gnu::always_inline]] inline void forEachSpanPixel(int x1, float z1, int x2, float z2,
                                                    int colBegin, int colEnd, const Visit& visit,
                                                    int visitBegin = 0, int visitEnd = 1 << 30) {
    struct End {
        int x;
        float z;
    } left{x1, z1}, right{x2, z2};
    if (!frame::orderEnds(left, right, visitBegin > colBegin ? visitBegin : colBegin,
                          visitEnd < colEnd ? visitEnd : colEnd))
        return;
    const float dz = (right.z - left.z) / static_cast<float>(right.x - left.x);
    const frame::ClippedSpan run = frame::clipSpan(left.x, right.x, colBegin, colEnd);
    float z = left.z;
    if (run.skipped > 0) z += dz * static_cast<float>(run.skipped);
    const int end = run.end < visitEnd ? run.end : visitEnd;
    int x = run.first;
    for (; x < visitBegin && x < end; ++x) z += dz;
    for (; x < end; ++x) {
        visit(x, z);
        z += dz;
    }
}

// The part of the view one call of a pass over the whole view writes: rows 1 .. height - 1
// (row 0 is never written) within the band's drawn rows, and the band's columns.
struct ViewRows {
    int first, end;
    int columnLo, columnHi;
};
constexpr ViewRows viewRowsOf(const RenderBand& band, int height) {
    return {band.drawnRowLo() > 1 ? band.drawnRowLo() : 1,
            band.drawnRowHi() < height ? band.drawnRowHi() : height, band.columnLo(),
            band.columnHi()};
}

}  // namespace quorlane::depth_walk
