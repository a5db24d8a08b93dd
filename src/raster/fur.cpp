// Fur: the surface is lit per pixel like the textured Phong routine, and from every surface
// pixel that passes the depth test up to seven single-pixel hairs are planted along its
// normal, at 4, 8, ..., 28 pixels, each present where its layer of the fur maps says so.
// Hairs are depth-tested like surfaces, so they stand out of the silhouette and hide one
// another.
//
// The walk is the float walk of the per-pixel routines (raster/phong_walk.h) except that every
// float step, per row and per pixel, multiplies by the reciprocal estimate of the rows or
// pixels instead of dividing by them. Pixels are lit four at a time (the colour and normal of a
// pixel depend on its own attributes only), but visited one by one in order: a hair may land
// on a later pixel of the same span, whose depth test must then see it.

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/estimates.h"
#include "core/fur_layout.h"
#include "raster/phong_lanes.h"
#include "raster/phong_walk.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using phong::SpanEnd;
using phong::TexturedAttributes;

constexpr float kHairSpacing = 4.0f;

// (b - a) times the reciprocal estimate of the distance.
TexturedAttributes stepByEstimate(const TexturedAttributes& a, const TexturedAttributes& b,
                                  int distance) {
    const __m128 r = _mm_set1_ps(reciprocalEstimate(static_cast<float>(distance)));
    return phong::lanewise(
        b, [&a, r](__m128 v, std::size_t i) { return _mm_mul_ps(_mm_sub_ps(v, a.v[i]), r); });
}

// Everything a fur span reads and writes.
struct FurCanvas {
    const std::uint8_t* layers;
    const PhongLightLanes& lights;
    const FloatDepthTarget& target;
    RenderBand band;
};

// Four pixels lit and placed: the colours, the unit normals and the hair bytes of each (none
// where the normal vanished).
struct LitGroup {
    alignas(16) std::uint32_t colour[4];
    alignas(16) float nx[4], ny[4], nz[4];
    std::uint64_t hairs[4];
};

// The fur-map texel of each lane: row trunc(max(s, 0)), column trunc(max(t, 0)), each wrapped
// into the layer (a NaN coordinate counts as 0).
__m128i furTexel(const phong::MapLanes& m) {
    const __m128 zero = _mm_setzero_ps();
    const __m128i wrap = _mm_set1_epi32(kMapSize - 1);
    const __m128i row = _mm_and_si128(_mm_cvttps_epi32(_mm_max_ps(m.s, zero)), wrap);
    const __m128i column = _mm_and_si128(_mm_cvttps_epi32(_mm_max_ps(m.t, zero)), wrap);
    static_assert(kMapSize == 1 << 9);
    return _mm_add_epi32(_mm_slli_epi32(row, 9), column);
}

// The surface colours: per channel the strongest over the lights of min(d diffuse + d^8
// specular, 255), rounded.
__m128i furColours(const phong::NormalLanes& n, const PhongLightLanes& lights) {
    using phong::lanes;
    using phong::squared;
    const __m128 cap = _mm_set1_ps(255.0f);
    __m128 strongest[phong::kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 d = phong::lightFactor(n, l);
        const __m128 d8 = squared(squared(squared(d)));
        phong::forEachChannel([&](int c) {
            const __m128 lit = _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])),
                                          _mm_mul_ps(d8, lanes(l.specular[c])));
            strongest[c] = _mm_max_ps(_mm_min_ps(lit, cap), strongest[c]);
        });
    }
    return simd::packPixels(_mm_cvtps_epi32(strongest[0]), _mm_cvtps_epi32(strongest[1]),
                            _mm_cvtps_epi32(strongest[2]));
}

// The layer bytes of hairs 1 .. 7 of texel `texel` as one word, byte k - 1 for hair k (layer 7,
// the texel's eighth byte, dropped).
std::uint64_t hairBytes(const std::uint8_t* layers, std::size_t texel) {
    std::uint64_t bytes;
    std::memcpy(&bytes, layers + furMapOffset(0, texel), sizeof bytes);
    static_assert(kFurTexelLayers == 8 && kFurHairs == 7);
    return bytes & 0x00FFFFFFFFFFFFFFull;
}

LitGroup lightGroup(const TexturedAttributes (&pixels)[4], const FurCanvas& f) {
    const phong::PixelLanes p = phong::transposed(pixels);
    LitGroup g;
    // The hair bytes are read first, so that the reads are under way while the light is worked
    // out.
    alignas(16) std::int32_t texel[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(texel), furTexel(p.map));
    for (int k = 0; k < 4; ++k)
        g.hairs[k] = hairBytes(f.layers, static_cast<std::size_t>(texel[k]));
    const phong::NormalLanes n = phong::normalisedFast(p.surface);
    _mm_store_si128(reinterpret_cast<__m128i*>(g.colour), furColours(n, f.lights));
    _mm_store_ps(g.nx, n.x);
    _mm_store_ps(g.ny, n.y);
    _mm_store_ps(g.nz, n.z);
    const int vanished = _mm_movemask_ps(n.vanished);
    for (int k = 0; k < 4; ++k) {
        if ((vanished >> k) & 1) g.hairs[k] = 0;
    }
    return g;
}

// The hairs of the surface pixel (x, y) at depth z with unit normal n and hair bytes `hairs`: hair
// k at (x + round(4k n.x), y + round(4k n.y)), depth z + 4k n.z, where layer k - 1 has a hair and
// the point lies in the hair rectangle, depth-tested in the order of k (two may land on one pixel).
void plantHairs(int x, int y, float z, const Vector3& n, std::uint64_t hairs, const FurCanvas& f) {
    if (hairs == 0) return;
    const RenderBand& q = f.band;
    const int xlo = q.columnLo() + kFurHairMargin, xhi = q.columnHi() - kFurHairMargin;
    const int ylo = q.drawnRowLo() + kFurHairMargin, yhi = q.drawnRowHi() - kFurHairMargin;
    // Held here: the stores below could otherwise change them as far as the compiler knows.
    float* const depth = f.target.depth;
    std::uint32_t* const pixels = f.target.pixels;
    const auto width = static_cast<std::size_t>(f.target.width);
    // Written out for each k, so that every spacing is a constant.
#pragma GCC unroll 7
    for (int k = 1; k <= kFurHairs; ++k, hairs >>= 8) {
        const auto v = static_cast<std::uint8_t>(hairs);
        if (v == 0) continue;
        const float spacing = kHairSpacing * static_cast<float>(k);
        const int hx = x + _mm_cvtss_si32(_mm_set_ss(spacing * n.x));
        const int hy = y + _mm_cvtss_si32(_mm_set_ss(spacing * n.y));
        if (hx <= xlo || hx > xhi || hy <= ylo || hy > yhi) continue;
        const float zh = z + spacing * n.z;
        const std::size_t i = static_cast<std::size_t>(hy) * width + hx;
        if (zh < depth[i]) {
            depth[i] = zh;
            pixels[i] = static_cast<std::uint32_t>(v) * 32u;
        }
    }
}

// One row of the quadrant: drop, order, step by the estimate, clip, and visit the pixels from
// left to right in groups of four.
void furSpanFrame(int y, const SpanEnd<2>& a, const SpanEnd<2>& b, const FurCanvas& f) {
    const RenderBand& band = f.band;
    if (y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
    const SpanEnd<2>*pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, band.columnLo(), band.columnHi())) return;
    const SpanEnd<2>&left = *pl, &right = *pr;
    const TexturedAttributes step = stepByEstimate(left.v, right.v, right.x - left.x);
    const frame::ClippedSpan run =
        frame::clipSpan(left.x, right.x, band.columnLo(), band.columnHi());
    TexturedAttributes value = left.v;
    if (run.skipped > 0)
        value = phong::plus(value, phong::times(step, static_cast<float>(run.skipped)));
    const std::size_t offset = static_cast<std::size_t>(y) * f.target.width;
    float* depth = f.target.depth + offset;
    std::uint32_t* pixels = f.target.pixels + offset;
    for (int x = run.first; x < run.end; x += 4) {
        const int count = std::min(4, run.end - x);
        TexturedAttributes group[4];
        bool nearer = false;
        for (int k = 0; k < 4; ++k) {
            group[k] = k < count ? value : group[count - 1];
            if (k >= count) continue;
            nearer = nearer || _mm_cvtss_f32(value.v[0]) < depth[x + k];
            value = phong::plus(value, step);
        }
        // Hairs only ever bring depths nearer: a group that is hidden now stays hidden.
        if (!nearer) continue;
        const LitGroup lit = lightGroup(group, f);
        for (int k = 0; k < count; ++k) {
            const float z = _mm_cvtss_f32(group[k].v[0]);
            if (!(z < depth[x + k])) continue;
            depth[x + k] = z;
            pixels[x + k] = lit.colour[k];
            plantHairs(x + k, y, z, {lit.nx[k], lit.ny[k], lit.nz[k]}, lit.hairs[k], f);
        }
    }
}

// The float walk with the column steps of the per-pixel routines and the attribute steps by
// the reciprocal estimate of the rows in place of the divided ones.
template <typename DrawRow>
struct FurFamily : phong::PhongFamily<PhongTexturedVertex, DrawRow> {
    using Base = phong::PhongFamily<PhongTexturedVertex, DrawRow>;
    using typename Base::Step;
    using typename Base::Vertex;

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        return Step{frame::columnStep22_10(from, to),
                    stepByEstimate(phong::attributesOf(from), phong::attributesOf(to), dy)};
    }
};

}  // namespace

void drawFurTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                     const PhongTexturedVertex& c, const std::uint8_t* furMaps,
                     const PhongLightLanes& lights, const FloatDepthTarget& target,
                     const RenderBand& band) {
    const FurCanvas canvas{furMaps, lights, target, band};
    auto row = [&](int y, const SpanEnd<2>& l, const SpanEnd<2>& r) {
        furSpanFrame(y, l, r, canvas);
    };
    frame::walkTriangle(a, b, c, FurFamily<decltype(row)>{{band, row}});
}

void drawFurSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b, const std::uint8_t* furMaps,
                 const PhongLightLanes& lights, const FloatDepthTarget& target,
                 const RenderBand& band) {
    furSpanFrame(y, phong::spanEndOf(a), phong::spanEndOf(b),
                 FurCanvas{furMaps, lights, target, band});
}

}  // namespace quorlane
