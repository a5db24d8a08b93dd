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
    maps::texEnvSpan(y, a, b, target, lo, hi, [&](Fix24_8 s, Fix24_8 t, Fix24_8 e, Fix24_8 f) {
        return bumpedEnvTexel(s, t, e, f, env, bump);
    });
}

// ---- Bump textured (perturbed environment texel times the texel) ---------------------------

struct BumpTexturedEdge {
    Fix24_8 x, z, s, t, e, f, s2, t2;
};

// The attributes of a span, stepped by the rounded single-precision quotients.
struct BumpTexturedAttributes {
    Fix24_8 z, s, t, e, f, s2, t2;
};

[[gnu::always_inline]] inline void bumpTexturedSpan(int y, const BumpTexturedSpanEnd& a,
                                                    const BumpTexturedSpanEnd& b,
                                                    const std::uint32_t* env,
                                                    const std::uint8_t* bump,
                                                    const std::uint32_t* texture,
                                                    const RenderTarget& target, int lo, int hi) {
    const maps::SpanRow<BumpTexturedSpanEnd> row = maps::spanRow(y, a, b, target, lo, hi);
    if (!row.drawn) return;
    const BumpTexturedSpanEnd &left = *row.left, &right = *row.right;
    const int dx = right.x - left.x;
    const auto [dz, ds, dt, de] = roundedSpanSteps({left.z, left.s, left.t, left.e},
                                                   {right.z, right.s, right.t, right.e}, dx);
    const auto [df, ds2, dt2, unused] = roundedSpanSteps(
        {left.f, left.s2, left.t2, Fix24_8{}}, {right.f, right.s2, right.t2, Fix24_8{}}, dx);
    const BumpTexturedAttributes step{dz, ds, dt, de, df, ds2, dt2};
    BumpTexturedAttributes v{left.z, left.s, left.t, left.e, left.f, left.s2, left.t2};
    frame::advanceMembers(v, step, row.run.skipped);
    for (int x = row.run.first; x < row.run.end; ++x) {
        // A black (out-of-map) environment texel stays black whatever the texel.
        const std::uint32_t colour = maps::modulateBytes(
            bumpedEnvTexel(v.s, v.t, v.e, v.f, env, bump), texture[texelIndex(v.s2, v.t2)]);
        maps::writeIfNearer(row.pixels[x], row.depth[x], v.z.raw, colour);
        frame::advanceMembers(v, step, 1);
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
