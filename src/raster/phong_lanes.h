// The lighting of the per-pixel lit spans for four pixels at once, one pixel per lane. Every
// lane goes through the float operations of one pixel of the rule in the order the rule gives
// them, so four pixels come out exactly as four pixels shaded one by one. Internal to raster/.
//
// The rule for one pixel with normal (x, y, z):
//   r = rsqrt-estimate((x x + y y) + z z), n = (x r, y r, z r), or n = 0 where the normal
//   vanished (raster/pixel_normal.h);
//   d_k = max(dot, 0) with dot = (n.x l.x + n.y l.y) + n.z l.z for the direction l of light k;
//   per channel, the strongest over the lights of a light term (phongColours,
//   texturedPhongColours), rounded, then / 256, clamped to 0 .. 255.
// The channels are blue, green and red; the fourth byte of every pixel is 0 (the fourth float
// of every light vector and the fourth byte of the base colour are 0).
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "raster/pixel_normal.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"

namespace quorlane::phong {

inline constexpr int kChannels = 3;

// The attributes of four consecutive pixels, lane k for pixel k.
struct SurfaceLanes {
    __m128 z, nx, ny, nz;
};
struct MapLanes {
    __m128 s, t;
};

// A value of the light lanes as a vector.
inline __m128 lanes(const float (&v)[4]) {
    return _mm_load_ps(v);
}

// f(0), f(1), f(2): the channel loops written out, so that the per-channel values stay in
// registers.
template <typename F>
[[gnu::always_inline]] inline void forEachChannel(const F& f) {
    f(0);
    f(1);
    f(2);
}

inline __m128 squared(__m128 v) {
    return _mm_mul_ps(v, v);
}

using pixel_normal::NormalLanes;

inline NormalLanes normalisedFast(const SurfaceLanes& p) {
    return pixel_normal::normalisedLanes(p.nx, p.ny, p.nz);
}

// The dot product with light l's direction, unclamped.
inline __m128 lightDot(const NormalLanes& n, const PhongLightLanes::Light& l) {
    return pixel_normal::dotLanes(n, lanes(l.direction[0]), lanes(l.direction[1]),
                                  lanes(l.direction[2]));
}

inline __m128 lightFactor(const NormalLanes& n, const PhongLightLanes::Light& l) {
    return _mm_max_ps(lightDot(n, l), _mm_setzero_ps());
}

// The front tolerance: a stored depth D lies on the surface of a pixel at depth z when
// z - 1.1 < D <= z + 1.1 (all ones in those lanes).
inline constexpr float kFrontTolerance = 1.1f;
inline __m128 withinTolerance(__m128 z, __m128 stored) {
    const __m128 reach = _mm_set1_ps(kFrontTolerance);
    return _mm_and_ps(_mm_cmplt_ps(_mm_sub_ps(z, reach), stored),
                      _mm_cmple_ps(stored, _mm_add_ps(z, reach)));
}

// Channel values scaled by 256 to four pixels: round(v) >> 8 per channel.
inline __m128i pixelsFromScaled(const __m128 (&channels)[kChannels]) {
    auto whole = [](__m128 v) { return _mm_srli_epi32(_mm_cvtps_epi32(v), 8); };
    return simd::packPixels(whole(channels[0]), whole(channels[1]), whole(channels[2]));
}

// Mode 15: per channel the strongest of min(base * ((d diffuse + ambient) + highlight), 65535)
// over the lights, the highlight d^8 specular, or d itself in the lanes of nearSecondLayer.
[[gnu::always_inline]] inline __m128i phongColours(const SurfaceLanes& p, __m128 nearSecondLayer,
                                                   const __m128 (&base)[kChannels],
                                                   const PhongLightLanes& lights) {
    const NormalLanes n = normalisedFast(p);
    const __m128 cap = _mm_set1_ps(65535.0f);
    __m128 strongest[kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 d = lightFactor(n, l);
        const __m128 d8 = squared(squared(squared(d)));
        forEachChannel([&](int c) {
            const __m128 highlight = _mm_castsi128_ps(
                simd::select(_mm_castps_si128(nearSecondLayer), _mm_castps_si128(d),
                             _mm_castps_si128(_mm_mul_ps(d8, lanes(l.specular[c])))));
            const __m128 lit = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])), lanes(l.ambient[c])), highlight);
            strongest[c] = _mm_max_ps(_mm_min_ps(_mm_mul_ps(base[c], lit), cap), strongest[c]);
        });
    }
    return pixelsFromScaled(strongest);
}

// Map coordinates are capped at 510 so that the four texels lie inside the map (a NaN
// coordinate becomes 510); the floor at 0 keeps one that rounding pushed below 0 there too.
inline __m128 cappedCoordinates(__m128 v) {
    return _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(510.0f)), _mm_setzero_ps());
}

// Channel c of four texels as floats.
inline __m128 channelOf(__m128i texels, int c) {
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(texels, 8 * c), _mm_set1_epi32(0xFF)));
}

// The texels at (s, t) filtered from their four neighbours, per channel
// ((w00 T00 + w10 T10) + w01 T01) + w11 T11.
[[gnu::always_inline]] inline void bilinearTexels(const MapLanes& m, const std::uint32_t* texture,
                                                  __m128 (&channels)[kChannels]) {
    static_assert(kMapSize == 1 << 9);
    const __m128 sc = cappedCoordinates(m.s), tc = cappedCoordinates(m.t);
    const __m128i i = _mm_cvttps_epi32(sc), j = _mm_cvttps_epi32(tc);
    const __m128 fs = _mm_sub_ps(sc, _mm_cvtepi32_ps(i)), ft = _mm_sub_ps(tc, _mm_cvtepi32_ps(j));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 gs = _mm_sub_ps(one, fs), gt = _mm_sub_ps(one, ft);
    const __m128 w00 = _mm_mul_ps(gs, gt), w10 = _mm_mul_ps(fs, gt);
    const __m128 w01 = _mm_mul_ps(gs, ft), w11 = _mm_mul_ps(fs, ft);
    alignas(16) std::int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_add_epi32(_mm_slli_epi32(j, 9), i));
    // Pixel k's texel pairs (T00, T10) and (T01, T11), then one vector per neighbour.
    auto pair = [texture](std::int32_t at) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texture + at));
    };
    const __m128i a0 = _mm_unpacklo_epi32(pair(index[0]), pair(index[1])),
                  b0 = _mm_unpacklo_epi32(pair(index[2]), pair(index[3]));
    const __m128i a1 = _mm_unpacklo_epi32(pair(index[0] + kMapSize), pair(index[1] + kMapSize)),
                  b1 = _mm_unpacklo_epi32(pair(index[2] + kMapSize), pair(index[3] + kMapSize));
    const __m128i t00 = _mm_unpacklo_epi64(a0, b0), t10 = _mm_unpackhi_epi64(a0, b0);
    const __m128i t01 = _mm_unpacklo_epi64(a1, b1), t11 = _mm_unpackhi_epi64(a1, b1);
    forEachChannel([&](int c) {
        const __m128 sum =
            _mm_add_ps(_mm_mul_ps(w00, channelOf(t00, c)), _mm_mul_ps(w10, channelOf(t10, c)));
        channels[c] = _mm_add_ps(_mm_add_ps(sum, _mm_mul_ps(w01, channelOf(t01, c))),
                                 _mm_mul_ps(w11, channelOf(t11, c)));
    });
}

// Mode 16: the filtered texel times the light, per channel the strongest of
// d diffuse + d^16 specular over the lights, at most 255.
[[gnu::always_inline]] inline __m128i texturedPhongColours(const SurfaceLanes& p, const MapLanes& m,
                                                           const std::uint32_t* texture,
                                                           const PhongLightLanes& lights) {
    const NormalLanes n = normalisedFast(p);
    __m128 strongest[kChannels] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (const PhongLightLanes::Light& l : lights.light) {
        const __m128 d = lightFactor(n, l);
        const __m128 d16 = squared(squared(squared(squared(d))));
        forEachChannel([&](int c) {
            const __m128 lit = _mm_add_ps(_mm_mul_ps(d, lanes(l.diffuse[c])),
                                          _mm_mul_ps(d16, lanes(l.specular[c])));
            strongest[c] = _mm_max_ps(lit, strongest[c]);
        });
    }
    __m128 texel[kChannels];
    bilinearTexels(m, texture, texel);
    __m128 scaled[kChannels];
    forEachChannel([&](int c) {
        scaled[c] = _mm_mul_ps(_mm_min_ps(strongest[c], _mm_set1_ps(255.0f)), texel[c]);
    });
    return pixelsFromScaled(scaled);
}

}  // namespace quorlane::phong
