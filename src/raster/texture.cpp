// Texture-mapped triangles: one map (environment or texture), a texture lit by interpolated
// light colours, and a texture times an environment map. Map coordinates are interpolated
// linearly in screen space (no perspective correction) in 8.8 fixed point.
//
//   textured        modes 3 and 5: the texel as it is; the same four pixels at a time for the
//                   backdrop of mode 0
//   lit textured    mode 6: texel times light, depth in 25.7
//   double textured mode 7: texel times environment texel, the 255/256 edge steps

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/map_steps.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using maps::texelIndex;
using maps::TruncatingDivisor;

// ---- Textured (one map, texel unchanged) ---------------------------------------------------

struct TexturedEdge {
    Fix24_8 x, z, s, t;
};

constexpr bool inMap(std::int16_t v) {
    return v >= 0 && v < kMapSize;
}
constexpr bool inMap(const TexturedVertex& v) {
    return inMap(v.s) && inMap(v.t);
}

// The attributes of a span, stepped by the truncated quotients.
struct TexturedAttributes {
    Fix24_8 z, s, t;
};

// Columns x .. end - 1 of a textured run four at a time while four remain, from the attributes v
// at column x: lanes of z, s and t each the start plus k steps (modulo 2^32, as k single
// steps), the four texels read one by one, the depth rule in one compare. Returns the first
// column not drawn, with v advanced to it.
int texturedFours(std::uint32_t* pixels, std::int32_t* depth, int x, int end, TexturedAttributes& v,
                  const TexturedAttributes& d, const std::uint32_t* map) {
    if (end - x < 4) return x;
    constexpr int kMapRowShift = 9;
    static_assert(1 << kMapRowShift == kMapSize);
    constexpr int kFraction = Fix24_8::kFractionBits;
    __m128i z = simd::ramp4(v.z.raw, d.z.raw), s = simd::ramp4(v.s.raw, d.s.raw),
            t = simd::ramp4(v.t.raw, d.t.raw);
    const __m128i dz = simd::times4(d.z.raw), ds = simd::times4(d.s.raw),
                  dt = simd::times4(d.t.raw);
    const __m128i indexMask = _mm_set1_epi32(static_cast<std::int32_t>(maps::kTexelIndexMask));
    const int first = x;
    for (; x + 4 <= end; x += 4) {
        // ((t >> 8) * 512 + (s >> 8)) mod 2^18, lane by lane.
        const __m128i index =
            _mm_and_si128(_mm_add_epi32(_mm_slli_epi32(_mm_srai_epi32(t, kFraction), kMapRowShift),
                                        _mm_srai_epi32(s, kFraction)),
                          indexMask);
        alignas(16) std::uint32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
        const __m128i texels = _mm_setr_epi32(
            static_cast<std::int32_t>(map[i[0]]), static_cast<std::int32_t>(map[i[1]]),
            static_cast<std::int32_t>(map[i[2]]), static_cast<std::int32_t>(map[i[3]]));
        const __m128i stored = simd::load4(depth + x);
        simd::storeBothMasked(pixels + x, texels, depth + x, z, stored, _mm_cmplt_epi32(z, stored));
        z = _mm_add_epi32(z, dz);
        s = _mm_add_epi32(s, ds);
        t = _mm_add_epi32(t, dt);
    }
    frame::advanceMembers(v, d, x - first);
    return x;
}

// One row of a textured triangle. FourWide draws the run four pixels at a time (the same
// pixels), which pays on the long rows of the backdrop; the short spans of the object's faces
// in modes 3 and 5 go one pixel at a time.
template <bool FourWide>
[[gnu::always_inline]] inline void texturedSpan(int y, const TexturedSpanEnd& a,
                                                const TexturedSpanEnd& b, const std::uint32_t* map,
                                                const RenderTarget& target, int lo, int hi) {
    const maps::SpanRow<TexturedSpanEnd> row = maps::spanRow(y, a, b, target, lo, hi);
    if (!row.drawn) return;
    const TexturedSpanEnd &left = *row.left, &right = *row.right;
    const TruncatingDivisor perPixel(right.x - left.x);
    auto step = [&perPixel](Fix24_8 from, Fix24_8 to) {
        return perPixel.step(std::int64_t{to.raw} - from.raw);
    };
    const TexturedAttributes d{step(left.z, right.z), step(left.s, right.s), step(left.t, right.t)};
    TexturedAttributes v{left.z, left.s, left.t};
    frame::advanceMembers(v, d, row.run.skipped);
    int x = row.run.first;
    if constexpr (FourWide) x = texturedFours(row.pixels, row.depth, x, row.run.end, v, d, map);
    for (; x < row.run.end; ++x) {
        maps::writeIfNearer(row.pixels[x], row.depth[x], v.z.raw, map[texelIndex(v.s, v.t)]);
        frame::advanceMembers(v, d, 1);
    }
}

template <bool FourWide>
struct TexturedFamily : frame::BandRows {
    using Vertex = TexturedVertex;
    using Edge = TexturedEdge;
    using Step = TexturedEdge;

    const RenderTarget& target;
    const std::uint32_t* map;

    // The band test, then the whole triangle dropped when a corner lies off the map.
    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return BandRows::accepts(a, b, c) && inMap(a) && inMap(b) && inMap(c);
    }

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        const TruncatingDivisor rows(dy);
        auto step = [&rows](std::int32_t difference) { return rows.step(difference, 256); };
        return Step{step(diff16(to.x, from.x)), step(diff16(to.z, from.z)),
                    step(diff16(to.s, from.s)), step(diff16(to.t, from.t))};
    }
    static Edge edgeStart(const Vertex& v) {
        return Edge{Fix24_8::fromInt(v.x), Fix24_8::fromInt(v.z), Fix24_8::fromInt(v.s),
                    Fix24_8::fromInt(v.t)};
    }
    static TexturedSpanEnd spanEnd(const Edge& e) {
        return TexturedSpanEnd{e.x.floor(), e.z, e.s, e.t};
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        texturedSpan<FourWide>(y, spanEnd(longEdge), spanEnd(shortEdge), map, target,
                               band.drawnRowLo(), band.drawnRowHi());
    }
};

// ---- Lit textured (texel times light colour) -----------------------------------------------

struct LitTexturedEdge {
    Fix24_8 x;
    Fix25_7 z;
    Fix24_8 b, g, r, s, t;
};

// Pixels first .. end - 1 of one row. Lanes of lightDepth: blue, green, red (24.8) and the
// depth (25.7), stepped together by one add.
void fillLitTexturedRun(std::uint32_t* pixels, std::int32_t* depth, int first, int end,
                        __m128i lightDepth, __m128i step, Fix24_8 s, Fix24_8 t, Fix24_8 ds,
                        Fix24_8 dt, const std::uint32_t* texture) {
    const __m128i zero = _mm_setzero_si128();
    // Keeps the three light lanes, clears the depth lane, so the fourth byte comes out 0.
    const __m128i lightMask = _mm_setr_epi32(-1, -1, -1, 0);
    for (int x = first; x < end; ++x) {
        const std::int32_t z = _mm_cvtsi128_si32(_mm_shuffle_epi32(lightDepth, 0xFF));
        // light >> 8 (0..255) times the texel byte in a 16-bit lane, then >> 8. The texel
        // bytes sit in the low halves of 32-bit lanes, so the 16-bit multiply takes the low 16
        // bits of each light lane and leaves the high halves 0: no clamp, the product wraps with
        // the lane (it never exceeds 255 * 255 for lights of 0..255).
        const __m128i light = _mm_and_si128(_mm_srai_epi32(lightDepth, 8), lightMask);
        const __m128i texel32 = _mm_unpacklo_epi16(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texture[texelIndex(s, t)])), zero),
            zero);
        const __m128i lit = _mm_srli_epi32(_mm_mullo_epi16(texel32, light), 8);
        const __m128i lit16 = _mm_packs_epi32(lit, zero);  // 0..255: nothing saturates
        maps::writeIfNearer(
            pixels[x], depth[x], z,
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lit16, zero))));
        lightDepth = _mm_add_epi32(lightDepth, step);
        s += ds;
        t += dt;
    }
}

[[gnu::always_inline]] inline void litTexturedSpan(int y, const LitTexturedSpanEnd& a,
                                                   const LitTexturedSpanEnd& b,
                                                   const std::uint32_t* texture,
                                                   const RenderTarget& target, int lo, int hi) {
    const maps::SpanRow<LitTexturedSpanEnd> row = maps::spanRow(y, a, b, target, lo, hi);
    if (!row.drawn) return;
    const LitTexturedSpanEnd &left = *row.left, &right = *row.right;
    const TruncatingDivisor perPixel(right.x - left.x);
    // Lanes blue, green, red (24.8) and depth (25.7), and the map coordinates s, t (24.8).
    auto lightDepth = [](const LitTexturedSpanEnd& e) {
        return _mm_setr_epi32(e.b.raw, e.g.raw, e.r.raw, e.z.raw);
    };
    auto coordinates = [](const LitTexturedSpanEnd& e) {
        return _mm_setr_epi32(e.s.raw, e.t.raw, 0, 0);
    };
    __m128i light = lightDepth(left), map = coordinates(left);
    const __m128i lightStep = perPixel.quotients(light, lightDepth(right));
    const __m128i mapStep = perPixel.quotients(map, coordinates(right));
    const frame::ClippedSpan run = row.run;
    if (run.skipped > 0) {
        light = simd::advancedLanes(light, lightStep, run.skipped);
        map = simd::advancedLanes(map, mapStep, run.skipped);
    }
    auto lane1 = [](__m128i v) { return _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1)); };
    fillLitTexturedRun(row.pixels, row.depth, run.first, run.end, light, lightStep,
                       Fix24_8::fromRaw(_mm_cvtsi128_si32(map)), Fix24_8::fromRaw(lane1(map)),
                       Fix24_8::fromRaw(_mm_cvtsi128_si32(mapStep)),
                       Fix24_8::fromRaw(lane1(mapStep)), texture);
}

struct LitTexturedFamily : frame::BandRows {
    using Vertex = LitTexturedVertex;
    using Edge = LitTexturedEdge;
    using Step = LitTexturedEdge;

    const RenderTarget& target;
    const std::uint32_t* texture;

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        // (difference * 256) / dy, the depth's (difference * 128) / dy, four at a time.
        const TruncatingDivisor rows(dy);
        const __m128i zero = _mm_setzero_si128();
        alignas(16) std::int32_t q[8];
        _mm_store_si128(
            reinterpret_cast<__m128i*>(q),
            rows.quotients(zero,
                           _mm_setr_epi32(diff16(to.x, from.x) * 256, diff16(to.b, from.b) * 256,
                                          diff16(to.g, from.g) * 256, diff16(to.r, from.r) * 256)));
        _mm_store_si128(reinterpret_cast<__m128i*>(q + 4),
                        rows.quotients(zero, _mm_setr_epi32(diff16(to.s, from.s) * 256,
                                                            diff16(to.t, from.t) * 256,
                                                            diff16(to.z, from.z) * 128, 0)));
        auto step = [&q](int k) { return Fix24_8::fromRaw(q[k]); };
        return Step{step(0), Fix25_7::fromRaw(q[6]), step(1), step(2), step(3), step(4), step(5)};
    }
    static Edge edgeStart(const Vertex& v) {
        return Edge{Fix24_8::fromInt(v.x), Fix25_7::fromInt(v.z), Fix24_8::fromInt(v.b),
                    Fix24_8::fromInt(v.g), Fix24_8::fromInt(v.r), Fix24_8::fromInt(v.s),
                    Fix24_8::fromInt(v.t)};
    }
    static LitTexturedSpanEnd spanEnd(const Edge& e) {
        return LitTexturedSpanEnd{e.x.floor(), e.z, e.b, e.g, e.r, e.s, e.t};
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        litTexturedSpan(y, spanEnd(longEdge), spanEnd(shortEdge), texture, target,
                        band.drawnRowLo(), band.drawnRowHi());
    }
};

// ---- Double textured (texel times environment texel) ---------------------------------------

// The fourth byte of a double-textured pixel.
constexpr std::uint32_t kOpaqueByte = 0xFF000000u;

[[gnu::always_inline]] inline void doubleTexturedSpan(int y, const TexEnvSpanEnd& a,
                                                      const TexEnvSpanEnd& b,
                                                      const std::uint32_t* texture,
                                                      const std::uint32_t* env,
                                                      const RenderTarget& target, int lo, int hi) {
    maps::texEnvSpan(y, a, b, target, lo, hi, [&](Fix24_8 s, Fix24_8 t, Fix24_8 e, Fix24_8 f) {
        return maps::modulateBytes(texture[texelIndex(s, t)], env[texelIndex(e, f)]) | kOpaqueByte;
    });
}

}  // namespace

void drawTexturedTriangle(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c,
                          const std::uint32_t* map, const RenderTarget& target,
                          const RenderBand& band) {
    frame::walkTriangle(a, b, c, frame::LazyEdges<TexturedFamily<false>>{{{band}, target, map}});
}

void drawTexturedSpan(int y, TexturedSpanEnd a, TexturedSpanEnd b, const std::uint32_t* map,
                      const RenderTarget& target, const RenderBand& band) {
    texturedSpan<false>(y, a, b, map, target, band.drawnRowLo(), band.drawnRowHi());
}

void drawBackdropTriangle(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c,
                          const std::uint32_t* map, const RenderTarget& target,
                          const RenderBand& band) {
    frame::walkTriangle(a, b, c, frame::LazyEdges<TexturedFamily<true>>{{{band}, target, map}});
}

void drawBackdropSpan(int y, TexturedSpanEnd a, TexturedSpanEnd b, const std::uint32_t* map,
                      const RenderTarget& target, const RenderBand& band) {
    texturedSpan<true>(y, a, b, map, target, band.drawnRowLo(), band.drawnRowHi());
}

void drawLitTexturedTriangle(const LitTexturedVertex& a, const LitTexturedVertex& b,
                             const LitTexturedVertex& c, const std::uint32_t* texture,
                             const RenderTarget& target, const RenderBand& band) {
    frame::walkTriangle(a, b, c, frame::LazyEdges<LitTexturedFamily>{{{band}, target, texture}});
}

void drawLitTexturedSpan(int y, LitTexturedSpanEnd a, LitTexturedSpanEnd b,
                         const std::uint32_t* texture, const RenderTarget& target,
                         const RenderBand& band) {
    litTexturedSpan(y, a, b, texture, target, band.drawnRowLo(), band.drawnRowHi());
}

void drawDoubleTexturedTriangle(const TexEnvVertex& a, const TexEnvVertex& b, const TexEnvVertex& c,
                                const std::uint32_t* texture, const std::uint32_t* env,
                                const RenderTarget& target, const RenderBand& band) {
    auto span = [&](int y, const TexEnvSpanEnd& l, const TexEnvSpanEnd& r) {
        doubleTexturedSpan(y, l, r, texture, env, target, band.drawnRowLo(), band.drawnRowHi());
    };
    frame::walkTriangle(a, b, c,
                        frame::LazyEdges<maps::TexEnvFamily<decltype(span)>>{{{band}, span}});
}

void drawDoubleTexturedSpan(int y, TexEnvSpanEnd a, TexEnvSpanEnd b, const std::uint32_t* texture,
                            const std::uint32_t* env, const RenderTarget& target,
                            const RenderBand& band) {
    doubleTexturedSpan(y, a, b, texture, env, target, band.drawnRowLo(), band.drawnRowHi());
}

}  // namespace quorlane
