#include "core/estimates.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorlane {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Inputs across the range: exact powers of two, values with long expansions, the extremes of
// the normal range, zeros and infinity.
constexpr std::array<float, 11> kInputs = {1.0f,   2.0f,  3.0f, 0.1f,  7.5e-3f, 1234.567f,
                                           1e-30f, 1e30f, 0.0f, -0.0f, kInf};

float hardwareReciprocal(float x) {
    return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
}
float hardwareReciprocalSqrt(float x) {
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
}

// The exact build gives the correctly rounded values (checked against extended precision);
// the default build gives the processor's estimates, within their stated bound.
TEST(Estimates, ReciprocalsAreExactOrTheProcessorsWithinTheBound) {
    for (float x : kInputs) {
        const float r = reciprocalEstimate(x);
        const float s = reciprocalSqrtEstimate(x);
        if constexpr (kExactEstimates) {
            EXPECT_EQ(r, static_cast<float>(1.0L / x)) << x;
            EXPECT_EQ(s, static_cast<float>(1.0L / std::sqrt(static_cast<long double>(x)))) << x;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(r),
                      std::bit_cast<std::uint32_t>(hardwareReciprocal(x)))
                << x;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(s),
                      std::bit_cast<std::uint32_t>(hardwareReciprocalSqrt(x)))
                << x;
        }
        if (std::isfinite(1.0f / x) && 1.0f / x != 0.0f) {
            EXPECT_NEAR(r, 1.0f / x, std::fabs(1.0f / x) * kEstimateRelativeBound) << x;
        }
        if (x > 0.0f && std::isfinite(x)) {
            const double exact = 1.0 / std::sqrt(double{x});
            EXPECT_NEAR(s, exact, exact * kEstimateRelativeBound) << x;
        }
    }
    EXPECT_TRUE(std::isnan(reciprocalSqrtEstimate(-4.0f)));
    EXPECT_EQ(reciprocalEstimate(0.0f), kInf);
    EXPECT_EQ(reciprocalSqrtEstimate(0.0f), kInf);
}

// Each lane is its own scalar estimate, in its own place.
TEST(Estimates, LanesAreTheScalarEstimatesInOrder) {
    const __m128 x = _mm_setr_ps(3.0f, 0.1f, 1e30f, 7.5e-3f);
    alignas(16) float in[4], r[4], s[4];
    _mm_store_ps(in, x);
    _mm_store_ps(r, reciprocalLanes(x));
    _mm_store_ps(s, reciprocalSqrtLanes(x));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i], reciprocalEstimate(in[i])) << "lane " << i;
        EXPECT_EQ(s[i], reciprocalSqrtEstimate(in[i])) << "lane " << i;
    }
}

}  // namespace
}  // namespace quorlane
