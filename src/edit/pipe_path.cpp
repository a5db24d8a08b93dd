/*
 * Lays control points on a circle and turns a chain of them into curve points, four parameters at
 * a time in SSE lanes. placePipeControlPoints stores n and the points but evaluates nothing; the
 * caller gets the segment count from pipeCurveSegments and hands it to evaluatePipeCurve, which
 * keeps no state. There each batch of parameters passes once through curveWeights and three times
 * through weightedSum, once per axis.
 */
#include "edit/pipe_path.h"

#include <cmath>
#include <numbers>

#include "core/estimates.h"
#include "core/kernels.h"

namespace quorlane {

namespace {

// The four weights of one curve kind at four parameters, one lane per parameter.
struct Weights {
    __m128 w[4];
};

// Bezier uses the Bernstein weights, B-spline the uniform cubic basis over six. At t = 1 they give
// 0, 0, 0, 1 and 0, 1/6, 4/6, 1/6, so a Bezier segment ends on its fourth point while a B-spline
// segment in general does not.
Weights curveWeights(LpBezBspOption kind, __m128 t) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 u = _mm_sub_ps(one, t);
    const __m128 t2 = _mm_mul_ps(t, t), t3 = _mm_mul_ps(t2, t);
    if (kind == kPathBezier) {
        const __m128 three = _mm_set1_ps(3.0f);
        return {{_mm_mul_ps(_mm_mul_ps(u, u), u),
                 _mm_mul_ps(_mm_mul_ps(three, _mm_mul_ps(u, u)), t),
                 _mm_mul_ps(_mm_mul_ps(three, u), t2), t3}};
    }
    const __m128 six = _mm_set1_ps(6.0f), three = _mm_set1_ps(3.0f);
    const __m128 w1 =
        _mm_add_ps(_mm_sub_ps(_mm_mul_ps(three, t3), _mm_mul_ps(six, t2)), _mm_set1_ps(4.0f));
    const __m128 w2 =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(-3.0f), t3), _mm_mul_ps(three, t2)),
                              _mm_mul_ps(three, t)),
                   one);
    return {{_mm_div_ps(_mm_mul_ps(_mm_mul_ps(u, u), u), six), _mm_div_ps(w1, six),
             _mm_div_ps(w2, six), _mm_div_ps(t3, six)}};
}

// One coordinate of four curve points: the weighted sum of the four control points' values.
__m128 weightedSum(const Weights& w, const Vector3* p, float Vector3::*axis) {
    __m128 sum = _mm_mul_ps(w.w[0], _mm_set1_ps(p[0].*axis));
    for (int i = 1; i < 4; ++i) sum = _mm_add_ps(sum, _mm_mul_ps(w.w[i], _mm_set1_ps(p[i].*axis)));
    return sum;
}

}  // namespace

int pipeSegmentsForOption(std::uint8_t option) {
    constexpr int kSegments[] = {2, 4, 8, 11};
    // The remainder keeps the index inside the table: option 5 gives 4 segments.
    return kSegments[option % std::size(kSegments)];
}

int pipeQualityForOption(std::uint8_t option) {
    return 4 * (option + 1);
}

std::uint32_t pipeCurveSegments(LpBezBspOption kind, int n) {
    return kind == kPathBezier ? static_cast<std::uint32_t>(n)
                               : static_cast<std::uint32_t>(3 * n - 2);
}

void placePipeControlPoints(PipePath& path, int n) {
    const int m = 3 * n + 1;
    if (n < 1 || static_cast<std::size_t>(m) + 1 > path.controlPoints.size()) return;
    path.segments = n;
    // The integer division matters: n = 8 gives m = 25 and steps of 15 degrees, so the last point
    // closes the circle at 360; n = 11 gives m = 34 and stops one step short, near 349.
    const long double step = std::numbers::pi_v<long double> / (m / 2);
    const Vector3 start{1.0f, 0.0f, 0.0f};
    for (int k = 0; k < m; ++k) {
        const long double angle = k * step;
        const Mat3 r =
            rotationFromAngles(0.0f, 1.0f, 0.0f, 1.0f, static_cast<float>(std::sin(angle)),
                               static_cast<float>(std::cos(angle)));
        transformVector3Array(r, &start, &path.controlPoints[1 + k], 1);
    }
}

std::uint32_t evaluatePipeCurve(int quality, std::uint32_t segments, const Vector3* controlPoints,
                                LpBezBspOption kind, Vector3* out, std::uint32_t capacity) {
    // The sign test comes first because a negative quality would become a huge unsigned factor;
    // the 64-bit product cannot wrap.
    if (quality <= 0 || std::uint64_t{segments} * quality > capacity) return 0;
    const float d = reciprocalEstimate(static_cast<float>(quality));
    // Parameters start at d, not 0, so a segment's start point is left to the segment before it.
    const __m128 first = _mm_mul_ps(_mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f), _mm_set1_ps(d));
    const __m128 step = _mm_mul_ps(_mm_set1_ps(4.0f), _mm_set1_ps(d));
    const std::uint32_t stride = kind == kPathBezier ? 3 : 1;
    std::uint32_t written = 0;
    for (std::uint32_t s = 0; s < segments; ++s) {
        const Vector3* p = controlPoints + stride * s;
        __m128 t = first;
        for (int k = 0; k < quality; k += 4, t = _mm_add_ps(t, step)) {
            const Weights w = curveWeights(kind, t);
            alignas(16) float x[4], y[4], z[4];
            _mm_store_ps(x, weightedSum(w, p, &Vector3::x));
            _mm_store_ps(y, weightedSum(w, p, &Vector3::y));
            _mm_store_ps(z, weightedSum(w, p, &Vector3::z));
            // Drops the surplus lanes of the last batch: a quality of 6 writes four points, then
            // two.
            for (int lane = 0; lane < 4 && k + lane < quality; ++lane)
                out[written++] = {x[lane], y[lane], z[lane]};
        }
    }
    return written;
}

}  // namespace quorlane
