#include "meshops/inside_face_views.h"

#include <emmintrin.h>

#include <cmath>
#include <numbers>

#include "core/kernels.h"

namespace quorlane {

namespace {

struct QuarterTurns {
    float s, c;
};

QuarterTurns sinCosOfSteps(int steps) {
    const long double angle = steps * (std::numbers::pi_v<long double> / 128);
    return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

}  // namespace

Mat3 insideFaceViewRotation(int view) {
    constexpr int kQuarterTurn = 64;
    const QuarterTurns z = sinCosOfSteps(view / 25 * kQuarterTurn);
    const QuarterTurns y = sinCosOfSteps(view / 5 % 5 * kQuarterTurn);
    const QuarterTurns x = sinCosOfSteps(view % 5 * kQuarterTurn);
    return rotationFromAngles(x.s, x.c, y.s, y.c, z.s, z.c);
}

FloatDepthCorner idImageCorner(const Vector3& rotated) {
    const __m128 scaled = _mm_add_ps(
        _mm_mul_ps(_mm_setr_ps(rotated.x, rotated.y, rotated.z, 0.0f), _mm_set1_ps(490.0f)),
        _mm_set1_ps(500.0f));
    // Limited to the 16-bit range first (a NaN becomes -32768: the maximum gives its second
    // operand when one is NaN), so that values beyond 32 bits saturate too instead of turning
    // into the conversion's integer indefinite; then nearest with ties to even (the default
    // rounding).
    const __m128 limited =
        _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
    const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(limited), _mm_setzero_si128());
    FloatDepthCorner corner;
    corner.y = static_cast<std::int16_t>(_mm_extract_epi16(packed, 0));  // row from x
    corner.x = static_cast<std::int16_t>(_mm_extract_epi16(packed, 1));  // column from y
    corner.z = _mm_cvtss_f32(_mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(2, 2, 2, 2)));
    return corner;
}

}  // namespace quorlane
