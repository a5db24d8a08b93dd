// Plain geometry types shared by every layer: three-float vectors and the two matrix shapes.
// The kernels that operate on them live in core/kernels.h.
#pragma once

#include <cmath>

namespace quorlane {

// A point or direction; points are row vectors.
struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
static_assert(sizeof(Vector3) == 12);

// All three coordinates are finite. A vertex read with a NaN or an infinite coordinate has no
// place: the fit leaves it out and its faces are not drawn.
inline bool isFiniteVector3(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// 3 x 3 float matrix, row-major: m[row][column].
struct Mat3 {
    float m[3][3] = {};
};

// Four rows of four floats: rows 0..2 hold the linear part, row 3 the translation.
struct alignas(16) Mat4x3 {
    float m[4][4] = {};
};

}  // namespace quorlane
