// The float walk of the per-pixel routines written out, for the tests that hold whole triangles
// to their rules: a triangle counts in quadrant q when a corner's row or column lies in it; its
// corners are sorted by row; the long edge is walked against the two short ones, x in 22.10
// fixed point and the attributes (depth, normal, s, t) stepped per row; each row's span is
// ordered and clipped to the drawn rows and the quadrant's columns (a clipped start advanced by
// whole steps), and pixel(x, y, attributes) is called for every pixel of it. The step rule is
// the routine's own: stepOver(from, to, distance).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "raster/raster.h"

namespace quorlane::testing {

// Depth, normal, s and t, as the walk carries them.
struct WalkAttributes {
    float z, nx, ny, nz, s, t;
};

inline WalkAttributes operator+(const WalkAttributes& a, const WalkAttributes& b) {
    return {a.z + b.z, a.nx + b.nx, a.ny + b.ny, a.nz + b.nz, a.s + b.s, a.t + b.t};
}
inline WalkAttributes times(const WalkAttributes& a, float f) {
    return {a.z * f, a.nx * f, a.ny * f, a.nz * f, a.s * f, a.t * f};
}
inline WalkAttributes walkAttributesOf(const PhongTexturedVertex& v) {
    return {v.z, v.n.x, v.n.y, v.n.z, static_cast<float>(v.s), static_cast<float>(v.t)};
}

template <typename StepOver, typename Pixel>
void walkFloatTriangle(PhongTexturedVertex a, PhongTexturedVertex b, PhongTexturedVertex c,
                       const RenderBand& q, const StepOver& stepOver, const Pixel& pixel) {
    auto inside = [&](const PhongTexturedVertex& v) {
        return (q.triangleRowLo() < v.y && v.y <= q.triangleRowHi()) ||
               (q.columnLo() < v.x && v.x <= q.columnHi());
    };
    if (!inside(a) && !inside(b) && !inside(c)) return;
    for (;;) {
        if (a.y > b.y) std::swap(a, b);
        if (b.y <= c.y) break;
        std::swap(b, c);
    }
    auto span = [&](int y, int xa, WalkAttributes l, int xb, WalkAttributes r) {
        if (y < q.drawnRowLo() || y >= q.drawnRowHi() || xa == xb) return;
        if (xa > xb) {
            std::swap(xa, xb);
            std::swap(l, r);
        }
        if (xa >= q.columnHi() || xb <= q.columnLo()) return;
        const WalkAttributes step = stepOver(l, r, xb - xa);
        int first = xa;
        if (xa < q.columnLo()) {
            l = l + times(step, static_cast<float>(q.columnLo() - xa));
            first = q.columnLo();
        }
        for (int x = first; x < std::min(xb, q.columnHi()); ++x, l = l + step) pixel(x, y, l);
    };
    auto columnStep = [](const PhongTexturedVertex& f, const PhongTexturedVertex& t) {
        const int dy = t.y - f.y;
        return dy == 0 ? 0 : static_cast<int>((std::int64_t{t.x - f.x} * 1024) / dy);
    };
    auto attributeStep = [&](const PhongTexturedVertex& f, const PhongTexturedVertex& t) {
        return t.y == f.y ? WalkAttributes{}
                          : stepOver(walkAttributesOf(f), walkAttributesOf(t), t.y - f.y);
    };
    int longX = a.x * 1024, shortX = longX;
    WalkAttributes longA = walkAttributesOf(a), shortA = longA;
    const int longStep = columnStep(a, c);
    const WalkAttributes longAttributeStep = attributeStep(a, c);
    for (int part = 0; part < 2; ++part) {
        const PhongTexturedVertex& from = part == 0 ? a : b;
        const PhongTexturedVertex& to = part == 0 ? b : c;
        if (part == 1) {
            shortX = b.x * 1024;
            shortA = walkAttributesOf(b);
        }
        const int shortStep = columnStep(from, to);
        const WalkAttributes shortAttributeStep = attributeStep(from, to);
        for (int y = from.y; y < to.y; ++y) {
            span(y, longX >> 10, longA, shortX >> 10, shortA);
            longX += longStep;
            longA = longA + longAttributeStep;
            shortX += shortStep;
            shortA = shortA + shortAttributeStep;
        }
    }
}

}  // namespace quorlane::testing
