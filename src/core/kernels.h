// Single-precision vector and matrix kernels used by every geometric part of the program:
// difference, cross product, fast normalisation, the rotation from three angles, whole-array
// transforms, matrix scaling and the 3 x 3 inverse. They keep no state and are re-entrant.
//
// Normalisation and reciprocals use the estimates of core/estimates.h.
#pragma once

#include <cstddef>
#include <optional>

#include "core/estimates.h"
#include "core/vector.h"

namespace quorlane {

Vector3 subtractVector3(const Vector3& a, const Vector3& b);
Vector3 crossVector3(const Vector3& a, const Vector3& b);

// Scales v to unit length with the reciprocal-square-root estimate of x*x + y*y + z*z (summed
// as (x*x + y*y) + z*z). A zero vector gives non-finite components.
void normaliseVector3Fast(Vector3& v);
// The same, but a vector whose squared length is zero or too small for the estimate (the
// estimate would be infinite) becomes the zero vector instead of non-finite components.
void normaliseVector3FastOrZero(Vector3& v);
// The same rule for a four-float vector (fourth lane included in the sum).
void normaliseVector4Fast(float v[4]);

// R = Rx(ax) * Ry(ay) * Rz(az) for row vectors, from the sines and cosines of the three angles,
// computed in extended precision and rounded to float on store.
Mat3 rotationFromAngles(float sx, float cx, float sy, float cy, float sz, float cz);

// dst[i] = src[i] * m, as (x*row0 + y*row1) + z*row2 in single precision. src may equal dst.
void transformVector3Array(const Mat3& m, const Vector3* src, Vector3* dst, std::size_t n);
// dst[i] = ((x*row0 + y*row1) + z*row2) + row3. src may equal dst.
void transformPointArray4(const Mat4x3& m, const Vector3* src, Vector3* dst, std::size_t n);

// Every element multiplied by s (in extended precision, rounded to float).
void scaleMatrix3(Mat3& m, float s);

// Adjugate over determinant in extended precision, each element rounded to float. A matrix
// whose determinant (rounded to float) is zero has no inverse: the result is empty and the
// caller must skip what needed it.
std::optional<Mat3> invertMatrix3(const Mat3& m);

}  // namespace quorlane
