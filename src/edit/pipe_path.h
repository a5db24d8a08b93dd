// The pipe's path: a chain of 3n + 1 control points evaluated as n cubic Bezier segments or as
// 3n - 2 uniform cubic B-spline segments of Q curve points each.
//
// Point 0 starts at the origin and keeps its place when the others are laid on the circle
// again. The curve points are those of the last evaluation (the pipe editor's last frame, in
// screen coordinates); the mesh counts are never touched here.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "model/settings.h"

namespace quorlane {

struct PipePath {
    static constexpr std::uint32_t kMaxControlPoints = 21845;
    // 4000000 bytes of three-float points.
    static constexpr std::uint32_t kCurveCapacity = 4000000 / sizeof(Vector3);

    // One float of slack after each array: the kernels read four floats per point.
    std::vector<Vector3> controlPoints = std::vector<Vector3>(kMaxControlPoints + 1);
    std::vector<Vector3> screenControlPoints = std::vector<Vector3>(kMaxControlPoints + 1);
    std::vector<Vector3> curve = std::vector<Vector3>(kCurveCapacity + 1);
    std::uint32_t curveCount = 0;
    int segments = 8;  // n, from "Lp segs cn"
    int quality = 12;  // Q, from "Lp quality"; 12 until the button is first pressed

    std::uint32_t controlPointCount() const { return 3 * static_cast<std::uint32_t>(segments) + 1; }
};

// n for each option of "Lp segs cn" (" 2", " 4", " 8", " 11").
int pipeSegmentsForOption(std::uint8_t option);
// Q for each option of "Lp quality": 4 x (option + 1).
int pipeQualityForOption(std::uint8_t option);

// g, the curve's segment count: n for "Bezr", 3n - 2 for "Bspl".
std::uint32_t pipeCurveSegments(LpBezBspOption kind, int n);

// Sets n and lays control points 1 .. m (m = 3n + 1) on the unit circle about z: point 1 + k
// is (1, 0, 0) turned by k x 180 degrees / floor(m / 2) (through rotationFromAngles). Point 0
// keeps its place. An n below 1, or one whose 3n + 2 written points would not fit the array
// (kMaxControlPoints + 1 entries), changes nothing. One step of the path's history.
void placePipeControlPoints(PipePath& path, int n);

// Writes g x Q curve points: for segment s, control points 3s .. 3s + 3 ("Bezr") or s .. s + 3
// ("Bspl") weighted at t = k x d for k = 1 .. Q, d the reciprocal estimate of Q, the
// parameters made four at a time. Returns the count written; nothing (0) when the points do
// not fit into `capacity` or Q is not positive.
std::uint32_t evaluatePipeCurve(int quality, std::uint32_t segments, const Vector3* controlPoints,
                                LpBezBspOption kind, Vector3* out, std::uint32_t capacity);

}  // namespace quorlane
