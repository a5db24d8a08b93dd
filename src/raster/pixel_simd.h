// Small SSE2 helpers shared by the span routines: masked read-modify-write of four entries and
// the packing of channel lanes into 0x00RRGGBB pixels with saturation. Internal to raster/.
//
// The masked stores read and rewrite all four entries; that is safe because a worker's band
// owns every pixel it touches, and entries whose lane fails keep their old value.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace quorlane::simd {

inline __m128i load4(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void store4(void* p, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// (mask & now) | (~mask & before), lane by lane.
inline __m128i select(__m128i mask, __m128i now, __m128i before) {
    return _mm_or_si128(_mm_and_si128(mask, now), _mm_andnot_si128(mask, before));
}

// Replaces the lanes of the four entries at p whose mask lane is all ones.
inline void storeMasked(void* p, __m128i mask, __m128i now) {
    store4(p, select(mask, now, load4(p)));
}

// Replaces the lanes of the four pixels at p and the four depths at d (whose old entries are
// `stored`) where the mask lane is all ones. The pixels are read before the depths are
// written: the view and the depth buffer are separate large allocations that usually start at
// the same offset within a page, and a read that follows a write to an address 4096 bytes
// apart waits for that write as if it overlapped.
inline void storeBothMasked(void* p, __m128i pixels, void* d, __m128i depths, __m128i stored,
                            __m128i mask) {
    const __m128i before = load4(p);
    store4(d, select(mask, depths, stored));
    store4(p, select(mask, pixels, before));
}

// Lanes (blue, green, red, fourth) as 32-bit integers to one pixel, each clamped to 0..255.
inline std::uint32_t packChannels(__m128i lanes) {
    const __m128i words = _mm_packs_epi32(lanes, lanes);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// Four pixels from the per-pixel channel lanes blue (b0..b3), green and red, each clamped to
// 0..255; the fourth byte of every pixel is 0.
inline __m128i packPixels(__m128i blue, __m128i green, __m128i red) {
    const __m128i zero = _mm_setzero_si128();
    // Bytes b0..b3 g0..g3 r0..r3 0 0 0 0.
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(blue, green), _mm_packs_epi32(red, zero));
    const __m128i blueGreen = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 4));
    const __m128i redZero = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 8), zero);
    return _mm_unpacklo_epi16(blueGreen, redZero);
}

// {v, v + step, v + 2 step, v + 3 step}, each sum modulo 2^32.
inline __m128i ramp4(std::int32_t v, std::int32_t step) {
    const auto u = static_cast<std::uint32_t>(step);
    return _mm_add_epi32(_mm_set1_epi32(v), _mm_set_epi32(static_cast<std::int32_t>(3 * u),
                                                          static_cast<std::int32_t>(2 * u),
                                                          static_cast<std::int32_t>(u), 0));
}

inline __m128i times4(std::int32_t step) {
    return _mm_set1_epi32(static_cast<std::int32_t>(4 * static_cast<std::uint32_t>(step)));
}

// v + n * step lane by lane, modulo 2^32 (the low halves of unsigned 64-bit products).
inline __m128i advancedLanes(__m128i v, __m128i step, int n) {
    const __m128i times = _mm_set1_epi32(n);
    const __m128i even = _mm_mul_epu32(step, times);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(step, 32), times);
    const __m128i products = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                                _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    return _mm_add_epi32(v, products);
}

}  // namespace quorlane::simd
