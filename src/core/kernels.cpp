/*
 * Vector and matrix arithmetic on float triples: normalising, rotating, transforming, scaling and
 * inverting. Points are row vectors, so a transformed point is x * row 0 + y * row 1 + z * row 2.
 * The SSE functions widen a triple to four lanes and drop the fourth when storing. Rotation,
 * scaling and inversion compute in long double and round each element to float.
 */
#include "core/kernels.h"

#include <pmmintrin.h>

#include <cmath>

#include "core/estimates.h"

namespace quorlane {

namespace {

// The zero fourth lane adds nothing to squaredLength, which sums all four.
__m128 load3(const Vector3& v) {
    return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
}

Vector3 store3(__m128 r) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, r);
    return {lanes[0], lanes[1], lanes[2]};
}

// Squared length of a 4-lane vector: (l0 + l1) + (l2 + l3), two horizontal adds.
__m128 squaredLength(__m128 v) {
    const __m128 squares = _mm_mul_ps(v, v);
    const __m128 pairs = _mm_hadd_ps(squares, squares);
    // The second add leaves the sum in every lane, so one estimate scales all components: (3, 4,
    // 0, 0) gives 25 four times and a factor near 0.2.
    return _mm_hadd_ps(pairs, pairs);
}

__m128 row3(const Mat3& m, int r) {
    return _mm_setr_ps(m.m[r][0], m.m[r][1], m.m[r][2], 0.0f);
}

}  // namespace

Vector3 subtractVector3(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 crossVector3(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Needs a non-zero length: for a zero vector the factor is infinite, and 0 * infinity makes every
// component NaN.
void normaliseVector3Fast(Vector3& v) {
    const __m128 lanes = load3(v);
    const __m128 r = reciprocalSqrtLanes(squaredLength(lanes));
    v = store3(_mm_mul_ps(lanes, r));
}

void normaliseVector3FastOrZero(Vector3& v) {
    const __m128 lanes = load3(v);
    const __m128 r = reciprocalSqrtLanes(squaredLength(lanes));
    // A zero length gives an infinite factor and a NaN component a NaN one; both end as the zero
    // vector.
    if (!std::isfinite(_mm_cvtss_f32(r))) {
        v = {};
        return;
    }
    v = store3(_mm_mul_ps(lanes, r));
}

void normaliseVector4Fast(float v[4]) {
    const __m128 lanes = _mm_loadu_ps(v);
    _mm_storeu_ps(v, _mm_mul_ps(lanes, reciprocalSqrtLanes(squaredLength(lanes))));
}

// Turns about x first, then y, then z. With only sz = 1, cz = 0 turned, row 0 is (0, 1, 0): the x
// axis goes to y.
Mat3 rotationFromAngles(float sx, float cx, float sy, float cy, float sz, float cz) {
    const long double Sx = sx, Cx = cx, Sy = sy, Cy = cy, Sz = sz, Cz = cz;
    auto f = [](long double value) { return static_cast<float>(value); };
    Mat3 r;
    r.m[0][0] = f(Cy * Cz);
    r.m[0][1] = f(Cy * Sz);
    r.m[0][2] = f(-Sy);
    r.m[1][0] = f(Sx * Sy * Cz - Cx * Sz);
    r.m[1][1] = f(Sx * Sy * Sz + Cx * Cz);
    r.m[1][2] = f(Sx * Cy);
    r.m[2][0] = f(Cx * Sy * Cz + Sx * Sz);
    r.m[2][1] = f(Cx * Sy * Sz - Sx * Cz);
    r.m[2][2] = f(Cx * Cy);
    return r;
}

void transformVector3Array(const Mat3& m, const Vector3* src, Vector3* dst, std::size_t n) {
    const __m128 r0 = row3(m, 0), r1 = row3(m, 1), r2 = row3(m, 2);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = src[i];  // read completely before dst[i] is written
        __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p.x), r0), _mm_mul_ps(_mm_set1_ps(p.y), r1));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(p.z), r2));
        dst[i] = store3(sum);
    }
}

void transformPointArray4(const Mat4x3& m, const Vector3* src, Vector3* dst, std::size_t n) {
    // The aligned loads need each matrix row on a 16-byte boundary; row 3 is the translation,
    // added once per point.
    const __m128 r0 = _mm_load_ps(m.m[0]), r1 = _mm_load_ps(m.m[1]);
    const __m128 r2 = _mm_load_ps(m.m[2]), r3 = _mm_load_ps(m.m[3]);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = src[i];
        __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(p.x), r0), _mm_mul_ps(_mm_set1_ps(p.y), r1));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(p.z), r2));
        dst[i] = store3(_mm_add_ps(sum, r3));
    }
}

void scaleMatrix3(Mat3& m, float s) {
    for (auto& row : m.m) {
        for (float& e : row) e = static_cast<float>(static_cast<long double>(e) * s);
    }
}

std::optional<Mat3> invertMatrix3(const Mat3& matrix) {
    const auto& a = matrix.m;
    const long double m0 = a[0][0], m1 = a[0][1], m2 = a[0][2];
    const long double m3 = a[1][0], m4 = a[1][1], m5 = a[1][2];
    const long double m6 = a[2][0], m7 = a[2][1], m8 = a[2][2];
    const float det = static_cast<float>(m0 * m4 * m8 + m3 * m7 * m2 + m6 * m1 * m5 - m0 * m7 * m5 -
                                         m6 * m4 * m2 - m3 * m1 * m8);
    // Tested after rounding to float, so a determinant too small for float also counts as
    // singular.
    if (det == 0.0f) return std::nullopt;
    const long double d = det;
    auto f = [d](long double cofactor) { return static_cast<float>(cofactor / d); };
    Mat3 inv;
    // Transposed cofactors over the determinant: for diagonal 2, 4, 5 this element is 20 / 40 =
    // 0.5.
    inv.m[0][0] = f(m4 * m8 - m5 * m7);
    inv.m[0][1] = f(m2 * m7 - m1 * m8);
    inv.m[0][2] = f(m1 * m5 - m2 * m4);
    inv.m[1][0] = f(m5 * m6 - m3 * m8);
    inv.m[1][1] = f(m0 * m8 - m2 * m6);
    inv.m[1][2] = f(m2 * m3 - m0 * m5);
    inv.m[2][0] = f(m3 * m7 - m4 * m6);
    inv.m[2][1] = f(m1 * m6 - m0 * m7);
    inv.m[2][2] = f(m0 * m4 - m1 * m3);
    return inv;
}

}  // namespace quorlane
