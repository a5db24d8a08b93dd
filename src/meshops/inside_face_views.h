// The views of the inside-face removal: their rotations and where a rotated corner lands in
// the 1000 x 1000 identification image.
#pragma once

#include "core/vector.h"
#include "raster/float_depth.h"

namespace quorlane {

constexpr int kIdImageSize = 1000;

// The rotation of view v (0 .. 124): angles a = v / 25, b = v / 5 mod 5, c = v mod 5 quarter
// turns of 64 steps of pi / 128, with az = a, ay = b, ax = c. Sines and cosines are computed
// in extended precision and rounded to float, so a quarter turn has a cosine of about 1e-20,
// not exactly 0.
Mat3 insideFaceViewRotation(int view);

// The identification-image corner of a rotated position: row round(490 x + 500) and column
// round(490 y + 500) in single precision, nearest with ties to even, saturated to signed 16
// bits (a NaN gives -32768, as the processor's conversion does); depth 490 z + 500.
FloatDepthCorner idImageCorner(const Vector3& rotated);

}  // namespace quorlane
