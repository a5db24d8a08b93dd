// The reciprocal and reciprocal-square-root estimates: every use in the program goes through
// these functions. The default build takes the processor's own estimates (rcpps, rsqrtps:
// relative error at most 1.5 x 2^-12, no Newton step), whose last bits differ between
// processor makers. A build with QUORLANE_EXACT_ESTIMATES takes the correctly rounded 1 / x
// and 1 / sqrt(x) instead, so that its pixels and meshes are the same on every processor.
#pragma once

#include <emmintrin.h>

namespace quorlane {

#ifdef QUORLANE_EXACT_ESTIMATES
inline constexpr bool kExactEstimates = true;
#else
inline constexpr bool kExactEstimates = false;
#endif

// The largest relative error of an estimate and the rounding of one product with it. In the
// exact build only roundings to single precision remain: two units in the last place.
inline constexpr float kEstimateRelativeBound = kExactEstimates ? 0x1p-22f : 1.5f / 4096.0f;

// 1 / x in each lane.
inline __m128 reciprocalLanes(__m128 x) {
    if constexpr (kExactEstimates) {
        return _mm_div_ps(_mm_set1_ps(1.0f), x);
    } else {
        return _mm_rcp_ps(x);
    }
}

// 1 / sqrt(x) in each lane. The exact form is taken in double precision (one square root and
// one division, each correctly rounded) and rounded once to single precision.
inline __m128 reciprocalSqrtLanes(__m128 x) {
    if constexpr (kExactEstimates) {
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d low = _mm_div_pd(one, _mm_sqrt_pd(_mm_cvtps_pd(x)));
        const __m128d high = _mm_div_pd(one, _mm_sqrt_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x))));
        return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    } else {
        return _mm_rsqrt_ps(x);
    }
}

inline float reciprocalEstimate(float x) {
    return _mm_cvtss_f32(reciprocalLanes(_mm_set_ss(x)));
}

inline float reciprocalSqrtEstimate(float x) {
    return _mm_cvtss_f32(reciprocalSqrtLanes(_mm_set_ss(x)));
}

}  // namespace quorlane
