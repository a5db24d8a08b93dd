// The colours of the transparent families for four pixels at once, one pixel per lane: glass
// (mode 17), textured glass and weighted transparency (modes 18, 19) and the shaded fragments
// of depth peeling (mode 20). Each lane goes through the float operations of one pixel in the
// order written here, so four pixels come out exactly as four pixels shaded one by one.
// The colours are added to the pixels by the caller. Internal to raster/.
//
// A highlight is added only in some lanes; a group of four without one skips its terms, which
// changes nothing: the light without it is never -0, so adding +0 would leave it as it is.
#pragma once

#include <emmintrin.h>

#include "raster/phong_lanes.h"
#include "raster/pixel_simd.h"

namespace quorlane::phong {

// Mode 17, per channel the strongest of 0 and min((d diffuse + ambient) + highlight, 255) over
// the lights, rounded to the nearest integer (ties to even); taken as the strongest of 0 and the
// light terms, at most 255, which is the same value (no term is a NaN: the normal is finite or
// 0, and so are the lights). The normal's z is taken as |z|, so
// front and back faces are lit alike, and d is the dot product unclamped: a light behind the
// surface lowers the colour below the ambient one. The highlight is d^8 specular (three
// squarings, positive whatever the sign of d) in the lanes of front, 0 elsewhere.
[[gnu::always_inline]] inline __m128i glassColours(const SurfaceLanes& p, __m128 front,
                                                   const PhongLightLanes& lights) {
    NormalLanes n = normalisedFast(p);
    n.z = _mm_andnot_ps(_mm_set1_ps(-0.0f), n.z);
    const __m128 cap = _mm_set1_ps(255.0f);
    __m128 strongest[kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    const bool anyFront = _mm_movemask_ps(front) != 0;
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 d = lightDot(n, l);
        const __m128 d8 = anyFront ? squared(squared(squared(d))) : _mm_setzero_ps();
        forEachChannel([&](int c) {
            __m128 lit = _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])), lanes(l.ambient[c]));
            if (anyFront)
                lit = _mm_add_ps(lit, _mm_and_ps(front, _mm_mul_ps(d8, lanes(l.specular[c]))));
            strongest[c] = _mm_max_ps(lit, strongest[c]);
        });
    }
    return simd::packPixels(_mm_cvtps_epi32(_mm_min_ps(strongest[0], cap)),
                            _mm_cvtps_epi32(_mm_min_ps(strongest[1], cap)),
                            _mm_cvtps_epi32(_mm_min_ps(strongest[2], cap)));
}

// Which power the highlight of the weighted families takes: of the clamped factor
// max(d, 0) (modes 18, 19) or of the dot product itself (depth peeling).
enum class HighlightOf { ClampedFactor, Dot };

// Modes 18, 19 and 20: the light L = min(per channel the strongest of 0 and
// (d' diffuse + ambient) + highlight over the lights, 255), d' = max(d, 0), the highlight
// p^16 specular (four squarings, p as Power says) in the lanes of highlighted, 0 elsewhere;
// then per channel round(min((L T) w, 65535)) >> 8 with T the bilinear texel (raster/
// phong_lanes.h) and w the lane's weight. A weight of 1 leaves L T as it is (at most
// 255 x 255, below the cap).
template <HighlightOf Power>
[[gnu::always_inline]] inline __m128i weightedColours(const SurfaceLanes& p, const MapLanes& m,
                                                      __m128 highlighted, __m128 weight,
                                                      const std::uint32_t* texture,
                                                      const PhongLightLanes& lights) {
    const NormalLanes n = normalisedFast(p);
    __m128 strongest[kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    const bool anyHighlighted = _mm_movemask_ps(highlighted) != 0;
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 dot = lightDot(n, l);
        // With the clamped factor, a light that reaches none of the four pixels (d' = 0 in
        // every lane) lights them with its ambient colour alone: 0 diffuse + ambient is the
        // ambient colour, and so is adding a highlight of 0^16 (up to the sign of a zero, which
        // the rounding to a whole channel value makes 0 either way).
        if constexpr (Power == HighlightOf::ClampedFactor) {
            if (_mm_movemask_ps(_mm_cmpgt_ps(dot, _mm_setzero_ps())) == 0) {
                forEachChannel(
                    [&](int c) { strongest[c] = _mm_max_ps(lanes(l.ambient[c]), strongest[c]); });
                continue;
            }
        }
        const __m128 d = _mm_max_ps(dot, _mm_setzero_ps());
        const __m128 base = Power == HighlightOf::Dot ? dot : d;
        const __m128 p16 =
            anyHighlighted ? squared(squared(squared(squared(base)))) : _mm_setzero_ps();
        forEachChannel([&](int c) {
            __m128 lit = _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])), lanes(l.ambient[c]));
            if (anyHighlighted) {
                lit =
                    _mm_add_ps(lit, _mm_and_ps(highlighted, _mm_mul_ps(p16, lanes(l.specular[c]))));
            }
            strongest[c] = _mm_max_ps(lit, strongest[c]);
        });
    }
    __m128 texel[kChannels];
    bilinearTexels(m, texture, texel);
    const __m128 lightCap = _mm_set1_ps(255.0f), valueCap = _mm_set1_ps(65535.0f);
    __m128 scaled[kChannels];
    forEachChannel([&](int c) {
        const __m128 lit = _mm_mul_ps(_mm_min_ps(strongest[c], lightCap), texel[c]);
        scaled[c] = _mm_min_ps(_mm_mul_ps(lit, weight), valueCap);
    });
    return pixelsFromScaled(scaled);
}

}  // namespace quorlane::phong
