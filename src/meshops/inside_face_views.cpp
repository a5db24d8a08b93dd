#include "meshops/inside_face_views.h"

#include <emmintrin.h>

#include "core/angle_step.h"
#include "core/kernels.h"

namespace quorlane {

Mat3 insideFaceViewRotation(int view) {
    constexpr int kQuarterTurn = 64;
    const SinCos z = sinCosOfSteps(view / 25 * kQuarterTurn);
    const SinCos y = sinCosOfSteps(view / 5 % 5 * kQuarterTurn);
    const SinCos x = sinCosOfSteps(view % 5 * kQuarterTurn);
    return rotationFromAngles(x.s, x.c, y.s, y.c, z.s, z.c);
}

FloatDepthCorner idImageCorner(const Vector3& rotated) {
    const __m128 scaled = _mm_add_ps(
        _mm_mul_ps(_mm_setr_ps(rotated.x, rotated.y, rotated.z, 0.0f), _mm_set1_ps(490.0f)),
        _mm_set1_ps(500.0f));
    // Nearest with ties to even (the default rounding), then saturated to 16 bits.
    const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(scaled), _mm_setzero_si128());
    FloatDepthCorner corner;
    corner.y = static_cast<std::int16_t>(_mm_extract_epi16(packed, 0));  // row from x
    corner.x = static_cast<std::int16_t>(_mm_extract_epi16(packed, 1));  // column from y
    corner.z = _mm_cvtss_f32(_mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(2, 2, 2, 2)));
    return corner;
}

}  // namespace quorlane
