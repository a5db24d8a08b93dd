// The normal of a pixel that is lit per pixel: the interpolated normal scaled to unit length by
// the reciprocal-square-root estimate, four pixels at once, one pixel per lane. Every mode that
// normalises per pixel takes its normal from here. Internal to raster/.
//
// Interpolated normals can vanish: two corner normals that point opposite ways give a zero
// normal somewhere between them, and the estimate of its length is infinite, so scaling it
// gives no number (0 times infinity); a normal of a zero-area face is not finite from the
// start. The colour would then depend on how the colour rule's maximum and minimum treat a
// NaN. Such a normal is made the zero vector instead, so that its dot product with every light
// is exactly 0: the pixel gets the colour of a normal that faces no light, the same in every
// mode and on every run (and a mode that plants something along the normal can tell that there
// is no normal to plant along).
//
// A normal has vanished when its squared length (x x + y y) + z z is not a normal finite
// float: 0, subnormal (too small for the estimate, which takes it for 0), infinite or NaN.
// Otherwise the estimate and the three products are those of the rule as it stands.
#pragma once

#include <emmintrin.h>

#include <cfloat>

#include "core/estimates.h"
#include "core/vector.h"

namespace quorlane::pixel_normal {

// Four normals, lane k for pixel k; vanished is all ones in the lanes whose normal vanished
// (their x, y and z are then +0).
struct NormalLanes {
    __m128 x, y, z;
    __m128 vanished;
};

inline NormalLanes normalisedLanes(__m128 x, __m128 y, __m128 z) {
    const __m128 lengthSquared =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    // Ordered compares: a NaN fails both.
    const __m128 usable = _mm_and_ps(_mm_cmpge_ps(lengthSquared, _mm_set1_ps(FLT_MIN)),
                                     _mm_cmple_ps(lengthSquared, _mm_set1_ps(FLT_MAX)));
    const __m128 r = reciprocalSqrtLanes(lengthSquared);
    return NormalLanes{_mm_and_ps(_mm_mul_ps(x, r), usable), _mm_and_ps(_mm_mul_ps(y, r), usable),
                       _mm_and_ps(_mm_mul_ps(z, r), usable),
                       _mm_andnot_ps(usable, _mm_castsi128_ps(_mm_set1_epi32(-1)))};
}

// The dot product (n.x l.x + n.y l.y) + n.z l.z with a direction given per lane.
inline __m128 dotLanes(const NormalLanes& n, __m128 lx, __m128 ly, __m128 lz) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(n.x, lx), _mm_mul_ps(n.y, ly)), _mm_mul_ps(n.z, lz));
}

// One pixel's normal by the same rule (lane 0 of normalisedLanes).
struct PixelNormal {
    Vector3 n;
    bool vanished = false;
};

inline PixelNormal normalisedPixel(const Vector3& v) {
    const NormalLanes lanes = normalisedLanes(_mm_set_ss(v.x), _mm_set_ss(v.y), _mm_set_ss(v.z));
    return PixelNormal{{_mm_cvtss_f32(lanes.x), _mm_cvtss_f32(lanes.y), _mm_cvtss_f32(lanes.z)},
                       (_mm_movemask_ps(lanes.vanished) & 1) != 0};
}

}  // namespace quorlane::pixel_normal
