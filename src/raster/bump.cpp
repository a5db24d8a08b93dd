// Bump-mapped triangles: environment mapping with the lookup moved by the height differences
// of the bump map around each pixel's texture coordinate, alone (mode 4) or times the texture
// (mode 8). Affine 8.8 walk; the two routines step their attributes differently.

#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/map_steps.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using maps::kTexelIndexMask;
using maps::roundedSpanSteps;
using maps::texelIndex;

// The environment texel at the perturbed position, or 0 (black) when the position leaves the
// map. The neighbour heights come from the combined index wrapped, so column 0 reads its left
// neighbour from the end of the row above and row 0 its upper neighbour from the last row.
// The coordinate from n.y (f) picks the column and the one from n.x (e) the row.
inline std::uint32_t bumpedEnvTexel(Fix24_8 s, Fix24_8 t, Fix24_8 e, Fix24_8 f,
                                    const std::uint32_t* env, const std::uint8_t* bump) {
    const std::uint32_t i =
        static_cast<std::uint32_t>(t.floor()) * kMapSize + static_cast<std::uint32_t>(s.floor());
    const int dh = bump[(i - 1) & kTexelIndexMask] - bump[(i + 1) & kTexelIndexMask];
    const int dv = bump[(i - kMapSize) & kTexelIndexMask] - bump[(i + kMapSize) & kTexelIndexMask];
    const std::int32_t column = f.floor() + dh;
    const std::int32_t row = e.floor() + dv;
    if (column < 0 || column >= kMapSize || row < 0 || row >= kMapSize) return 0;
    return env[static_cast<std::size_t>(row) * kMapSize + column];
}

// ---- Bump (perturbed environment texel) ----------------------------------------------------

[[gnu::always_inline]] inline void bumpSpan(int y, const TexEnvSpanEnd& a, const TexEnvSpanEnd& b,
                                            const std::uint32_t* env, const std::uint8_t* bump,
                                            const RenderTarget& target, int lo, int hi) {
    if (y < lo || y >= hi) return;
    const TexEnvSpanEnd *pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, 0, target.width)) return;
    const TexEnvSpanEnd &left = *pl, &right = *pr;
    const int dx = right.x - left.x;
    const Fix24_8 dz = maps::TruncatingDivisor(dx).step(std::int64_t{right.z.raw} - left.z.raw);
    const auto [ds, dt, de, df] = roundedSpanSteps({left.s, left.t, left.e, left.f},
                                                   {right.s, right.t, right.e, right.f}, dx);
    const frame::ClippedSpan run = frame::clipSpan(left.x, right.x, 0, target.width);
    const int n = run.skipped;
    Fix24_8 z = left.z.advancedBy(dz, n), s = left.s.advancedBy(ds, n);
    Fix24_8 t = left.t.advancedBy(dt, n), e = left.e.advancedBy(de, n);
    Fix24_8 f = left.f.advancedBy(df, n);
    const std::size_t offset = maps::rowOffset(y, target.width);
    std::uint32_t* pixels = target.pixels + offset;
    std::int32_t* depth = target.depth + offset;
    for (int x = run.first; x < run.end; ++x) {
        maps::writeIfNearer(pixels[x], depth[x], z.raw, bumpedEnvTexel(s, t, e, f, env, bump));
        z += dz;
        s += ds;
        t += dt;
        e += de;
        f += df;
    }
}

// ---- Bump textured (perturbed environment texel times the texel) ---------------------------

struct BumpTexturedEdge {
    Fix24_8 x, z, s, t, e, f, s2, t2;
};

[[gnu::always_inline]] inline void bumpTexturedSpan(int y, const BumpTexturedSpanEnd& a,
                                                    const BumpTexturedSpanEnd& b,
                                                    const std::uint32_t* env,
                                                    const std::uint8_t* bump,
                                                    const std::uint32_t* texture,
                                                    const RenderTarget& target, int lo, int hi) {
    if (y < lo || y >= hi) return;
    const BumpTexturedSpanEnd *pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, 0, target.width)) return;
    const BumpTexturedSpanEnd &left = *pl, &right = *pr;
    const int dx = right.x - left.x;
    const auto [dz, ds, dt, de] = roundedSpanSteps({left.z, left.s, left.t, left.e},
                                                   {right.z, right.s, right.t, right.e}, dx);
    const auto [df, ds2, dt2, unused] = roundedSpanSteps(
        {left.f, left.s2, left.t2, Fix24_8{}}, {right.f, right.s2, right.t2, Fix24_8{}}, dx);
    const frame::ClippedSpan run = frame::clipSpan(left.x, right.x, 0, target.width);
    const int n = run.skipped;
    Fix24_8 z = left.z.advancedBy(dz, n), s = left.s.advancedBy(ds, n);
    Fix24_8 t = left.t.advancedBy(dt, n), e = left.e.advancedBy(de, n);
    Fix24_8 f = left.f.advancedBy(df, n), s2 = left.s2.advancedBy(ds2, n);
    Fix24_8 t2 = left.t2.advancedBy(dt2, n);
    const std::size_t offset = maps::rowOffset(y, target.width);
    std::uint32_t* pixels = target.pixels + offset;
    std::int32_t* depth = target.depth + offset;
    for (int x = run.first; x < run.end; ++x) {
        // A black (out-of-map) environment texel stays black whatever the texel.
        const std::uint32_t colour =
            maps::modulateBytes(bumpedEnvTexel(s, t, e, f, env, bump), texture[texelIndex(s2, t2)]);
        maps::writeIfNearer(pixels[x], depth[x], z.raw, colour);
        z += dz;
        s += ds;
        t += dt;
        e += de;
        f += df;
        s2 += ds2;
        t2 += dt2;
    }
}

struct BumpTexturedFamily : frame::BandRows {
    using Vertex = BumpTexturedVertex;
    using Edge = BumpTexturedEdge;
    using Step = BumpTexturedEdge;

    const RenderTarget& target;
    const std::uint32_t* env;
    const std::uint8_t* bump;
    const std::uint32_t* texture;

    // Every attribute, x and z included, by round(difference * 255 / dy).
    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        const float dyOver255 = static_cast<float>(dy) / 255.0f;
        const auto [x, z, s, t] =
            maps::divided255Steps(diff16(to.x, from.x), diff16(to.z, from.z), diff16(to.s, from.s),
                                  diff16(to.t, from.t), dyOver255);
        const auto [e, f, s2, t2] =
            maps::divided255Steps(diff16(to.e, from.e), diff16(to.f, from.f),
                                  diff16(to.s2, from.s2), diff16(to.t2, from.t2), dyOver255);
        return Step{x, z, s, t, e, f, s2, t2};
    }
    static Edge edgeStart(const Vertex& v) {
        return Edge{Fix24_8::fromInt(v.x),  Fix24_8::fromInt(v.z), Fix24_8::fromInt(v.s),
                    Fix24_8::fromInt(v.t),  Fix24_8::fromInt(v.e), Fix24_8::fromInt(v.f),
                    Fix24_8::fromInt(v.s2), Fix24_8::fromInt(v.t2)};
    }
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        e.z = e.z.advancedBy(s.z, n);
        e.s = e.s.advancedBy(s.s, n);
        e.t = e.t.advancedBy(s.t, n);
        e.e = e.e.advancedBy(s.e, n);
        e.f = e.f.advancedBy(s.f, n);
        e.s2 = e.s2.advancedBy(s.s2, n);
        e.t2 = e.t2.advancedBy(s.t2, n);
    }
    static BumpTexturedSpanEnd spanEnd(const Edge& e) {
        return BumpTexturedSpanEnd{e.x.floor(), e.z, e.s, e.t, e.e, e.f, e.s2, e.t2};
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        bumpTexturedSpan(y, spanEnd(longEdge), spanEnd(shortEdge), env, bump, texture, target,
                         band.drawnRowLo(), band.drawnRowHi());
    }
};

}  // namespace

void drawBumpTriangle(const TexEnvVertex& a, const TexEnvVertex& b, const TexEnvVertex& c,
                      const std::uint32_t* env, const std::uint8_t* bump,
                      const RenderTarget& target, const RenderBand& band) {
    auto span = [&](int y, const TexEnvSpanEnd& l, const TexEnvSpanEnd& r) {
        bumpSpan(y, l, r, env, bump, target, band.drawnRowLo(), band.drawnRowHi());
    };
    frame::walkTriangle(a, b, c,
                        frame::LazyEdges<maps::TexEnvFamily<decltype(span)>>{{{band}, span}});
}

void drawBumpSpan(int y, TexEnvSpanEnd a, TexEnvSpanEnd b, const std::uint32_t* env,
                  const std::uint8_t* bump, const RenderTarget& target, const RenderBand& band) {
    bumpSpan(y, a, b, env, bump, target, band.drawnRowLo(), band.drawnRowHi());
}

void drawBumpTexturedTriangle(const BumpTexturedVertex& a, const BumpTexturedVertex& b,
                              const BumpTexturedVertex& c, const std::uint32_t* env,
                              const std::uint8_t* bump, const std::uint32_t* texture,
                              const RenderTarget& target, const RenderBand& band) {
    frame::walkTriangle(a, b, c,
                        frame::LazyEdges<BumpTexturedFamily>{{{band}, target, env, bump, texture}});
}

void drawBumpTexturedSpan(int y, BumpTexturedSpanEnd a, BumpTexturedSpanEnd b,
                          const std::uint32_t* env, const std::uint8_t* bump,
                          const std::uint32_t* texture, const RenderTarget& target,
                          const RenderBand& band) {
    bumpTexturedSpan(y, a, b, env, bump, texture, target, band.drawnRowLo(), band.drawnRowHi());
}

}  // namespace quorlane
