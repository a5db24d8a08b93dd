/*
 * Checks the vector and matrix kernels against hand-worked numbers and against elementary turns
 * computed in double precision. The helpers build matrices and send single points through the
 * array transform, so the rotation tests also exercise that routine. Points are row vectors
 * multiplied from the left: row i of a matrix is the image of axis i. Comparisons are exact where
 * both sides must come out equal, and carry a tolerance where an estimate or rounding enters.
 */
#include "core/kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorlane {
namespace {

// Writes only the diagonal; the other six elements rely on Mat3 starting at zero.
Mat3 identity() {
    Mat3 m;
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
    return m;
}

// The three elementary turns of a row vector, applied one after the other.
Vector3 turnX(Vector3 p, double a) {
    return {p.x, static_cast<float>(p.y * std::cos(a) - p.z * std::sin(a)),
            static_cast<float>(p.y * std::sin(a) + p.z * std::cos(a))};
}
// A positive quarter turn takes z to x and x to -z, just as turnX takes y to z and turnZ takes x
// to y.
Vector3 turnY(Vector3 p, double a) {
    return {static_cast<float>(p.x * std::cos(a) + p.z * std::sin(a)), p.y,
            static_cast<float>(p.z * std::cos(a) - p.x * std::sin(a))};
}
Vector3 turnZ(Vector3 p, double a) {
    return {static_cast<float>(p.x * std::cos(a) - p.y * std::sin(a)),
            static_cast<float>(p.x * std::sin(a) + p.y * std::cos(a)), p.z};
}

// Each axis passes its sine before its cosine, rounded to float once, as rotationFromAngles takes
// them.
Mat3 rotation(double ax, double ay, double az) {
    auto s = [](double a) { return static_cast<float>(std::sin(a)); };
    auto c = [](double a) { return static_cast<float>(std::cos(a)); };
    return rotationFromAngles(s(ax), c(ax), s(ay), c(ay), s(az), c(az));
}

Vector3 transformOne(const Mat3& m, Vector3 p) {
    Vector3 out;
    transformVector3Array(m, &p, &out, 1);
    return out;
}

TEST(Kernels, SubtractAndCross) {
    const Vector3 d = subtractVector3({5, 7, 9}, {1, 2, 3});
    EXPECT_EQ(d.x, 4.0f);
    EXPECT_EQ(d.y, 5.0f);
    EXPECT_EQ(d.z, 6.0f);
    const Vector3 c = crossVector3({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 1.0f);
    const Vector3 c2 = crossVector3({2, 3, 4}, {5, 6, 7});  // (21-24, 20-14, 12-15)
    EXPECT_EQ(c2.x, -3.0f);
    EXPECT_EQ(c2.y, 6.0f);
    EXPECT_EQ(c2.z, -3.0f);
}

TEST(Kernels, NormaliseFastIsWithinTheEstimate) {
    Vector3 v{3, 4, 0};
    normaliseVector3Fast(v);
    EXPECT_NEAR(v.x, 0.6f, 0.6f * 0.0004f);
    EXPECT_NEAR(v.y, 0.8f, 0.8f * 0.0004f);
    EXPECT_EQ(v.z, 0.0f);
    // The squared length is 0.25 + 0.25 + 1 = 1.5, so the halves become about 0.408 and the 1
    // about 0.816.
    float w[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    normaliseVector4Fast(w);
    const float expected = 0.5f / std::sqrt(1.5f);
    EXPECT_NEAR(w[0], expected, expected * kEstimateRelativeBound);
    EXPECT_NEAR(w[2], 2 * expected, 2 * expected * kEstimateRelativeBound);
    EXPECT_EQ(w[3], 0.0f);
}

TEST(Kernels, NormaliseOrZeroGivesZeroWhereTheEstimateHasNoAnswer) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The squares of the small components (1e-60 for 1e-30) underflow to zero in float, so these
    // vectors look as long as the zero vector; an infinite reciprocal root times a zero component
    // would give NaN.
    for (Vector3 v : {Vector3{0, 0, 0}, Vector3{tiny, 0, 0}, Vector3{1e-30f, -1e-30f, 0}}) {
        normaliseVector3FastOrZero(v);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
    // At an ordinary length the zero check must not alter the result: both variants agree exactly.
    Vector3 fast{0, 3, 4}, safe{0, 3, 4};
    normaliseVector3Fast(fast);
    normaliseVector3FastOrZero(safe);
    EXPECT_EQ(fast.y, safe.y);
    EXPECT_EQ(fast.z, safe.z);
}

TEST(Kernels, RotationOfZeroAnglesIsTheIdentity) {
    const Mat3 r = rotationFromAngles(0, 1, 0, 1, 0, 1);
    const Mat3 i = identity();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) EXPECT_EQ(r.m[row][col], i.m[row][col]);
    }
}

TEST(Kernels, RotationAboutXByAQuarterTurnMapsYToZ) {
    // Passing sine 1 and cosine 0 directly avoids the rounding of a computed quarter turn, so
    // exact comparison holds.
    const Vector3 p = transformOne(rotationFromAngles(1, 0, 0, 1, 0, 1), {0, 1, 0});
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 1.0f);
}

TEST(Kernels, RotationTurnsAboutXThenYThenZ) {
    // Three unequal angles, one of them negative, make a different order of turns or a flipped
    // sign show up.
    const double ax = 0.3, ay = -1.1, az = 2.0;
    const Mat3 r = rotation(ax, ay, az);
    for (const Vector3 p : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0.2f, -0.7f, 0.4f}}) {
        const Vector3 expected = turnZ(turnY(turnX(p, ax), ay), az);
        const Vector3 got = transformOne(r, p);
        EXPECT_NEAR(got.x, expected.x, 1e-6f);
        EXPECT_NEAR(got.y, expected.y, 1e-6f);
        EXPECT_NEAR(got.z, expected.z, 1e-6f);
    }
}

TEST(Kernels, TransformWithIdentityCopiesExactlyAndWorksInPlace) {
    std::vector<Vector3> src = {{1.5f, -2.25f, 1e-30f}, {3e30f, 7, -0.0f}, {0.1f, 0.2f, 0.3f}};
    std::vector<Vector3> dst(src.size());
    transformVector3Array(identity(), src.data(), dst.data(), src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        EXPECT_EQ(dst[i].x, src[i].x);
        EXPECT_EQ(dst[i].y, src[i].y);
        EXPECT_EQ(dst[i].z, src[i].z);
    }
    const Mat3 r = rotation(0.5, 0.25, -0.75);
    transformVector3Array(r, src.data(), dst.data(), src.size());
    // The in-place call comes last because it overwrites the source. It matches only if a point's
    // three coordinates are all read before any is written.
    transformVector3Array(r, src.data(), src.data(), src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        EXPECT_EQ(dst[i].x, src[i].x);
        EXPECT_EQ(dst[i].y, src[i].y);
        EXPECT_EQ(dst[i].z, src[i].z);
    }
}

TEST(Kernels, PointTransformAddsTheTranslationRow) {
    Mat4x3 m;
    m.m[0][1] = 2;   // x goes to y, doubled
    m.m[1][0] = 1;   // y goes to x
    m.m[2][2] = -1;  // z mirrored
    m.m[3][0] = 10;
    m.m[3][1] = 20;
    m.m[3][2] = 30;
    m.m[0][3] = m.m[3][3] = 99;  // the fourth lane never reaches a result
    std::vector<Vector3> points = {{1, 2, 3}, {-4, 0.5f, 8}};
    // The first point gives x = 2 + 10, y = 2 * 1 + 20, z = -3 + 30; the second gives 0.5 + 10, -8
    // + 20, -8 + 30.
    transformPointArray4(m, points.data(), points.data(), points.size());
    EXPECT_EQ(points[0].x, 12.0f);
    EXPECT_EQ(points[0].y, 22.0f);
    EXPECT_EQ(points[0].z, 27.0f);
    EXPECT_EQ(points[1].x, 10.5f);
    EXPECT_EQ(points[1].y, 12.0f);
    EXPECT_EQ(points[1].z, 22.0f);
}

TEST(Kernels, ScaleMatrixMultipliesEveryElement) {
    Mat3 m = rotation(0.1, 0.2, 0.3);
    const Mat3 before = m;
    scaleMatrix3(m, 3.0f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) EXPECT_EQ(m.m[row][col], before.m[row][col] * 3.0f);
    }
}

TEST(Kernels, InverseOfAScaledRotationIsTheScaledTranspose) {
    const Mat3 r = rotation(0.7, -0.4, 1.9);
    Mat3 scaled = r;
    scaleMatrix3(scaled, 200.0f);
    const auto inverse = invertMatrix3(scaled);
    ASSERT_TRUE(inverse.has_value());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The inverse of 200R is the transpose of R over 200, hence the swapped indices. The
            // tolerance shrinks by the same factor, as the elements are at most about 0.005.
            EXPECT_NEAR(inverse->m[row][col], r.m[col][row] / 200.0f, 1e-6f / 200.0f);
        }
    }
}

TEST(Kernels, SingularMatrixHasNoInverse) {
    Mat3 flat = identity();
    flat.m[2][2] = 0.0f;
    EXPECT_FALSE(invertMatrix3(flat).has_value());
    Mat3 rank1;
    for (int row = 0; row < 3; ++row) {
        // The rows are (1,1,1), (2,2,2), (3,3,3): multiples of one another, with small integers
        // that keep the zero determinant exact.
        for (int col = 0; col < 3; ++col) rank1.m[row][col] = static_cast<float>(row + 1);
    }
    EXPECT_FALSE(invertMatrix3(rank1).has_value());
    // The zoom scale of the view underflowing: its cube rounds to zero.
    Mat3 tiny = identity();
    // 1e-16 cubed is 1e-48, below the smallest float denormal of about 1.4e-45.
    scaleMatrix3(tiny, 1e-16f);
    EXPECT_FALSE(invertMatrix3(tiny).has_value());
}

}  // namespace
}  // namespace quorlane
