// The pipe's mesh: a tube of square cross-section (four vertices per ring), open at both ends,
// one ring per curve point of the path, built in the screen coordinates of the pipe editor's
// last frame. The caller fits it into the unit box afterwards (prepareObject).
#pragma once

#include <cstdint>
#include <optional>

#include "core/vector.h"
#include "model/mesh.h"
#include "model/settings.h"

namespace quorlane {

// The rotation about the unit axis by the angle whose sine and cosine are given (Rodrigues'
// formula), laid out for row vectors: p x M turns p right-handedly about the axis.
Mat3 axisRotation(const Vector3& axis, float sine, float cosine);

struct PipeCounts {
    std::uint32_t faces = 0, vertices = 0;
};

// The tube's ring size and radius (screen pixels), and the room the mesh is allocated with.
inline constexpr std::uint32_t kPipeRingSize = 4;
inline constexpr float kPipeRadius = 15.15f;
inline constexpr std::uint32_t kPipeMeshRoom = 65500;

// P, the ring count of "calc": (n - 1) x Q for "Bezr" (the last evaluated segment is not
// used), (3n - 2) x Q for "Bspl".
std::uint32_t pipeRingCount(LpBezBspOption kind, int n, int quality);

// The counts a tube of `rings` rings of `ringSize` vertices has: rings x R vertices and
// 2 x R x (rings - 2) faces (none below three rings).
PipeCounts pipeMeshCounts(std::uint32_t rings, std::uint32_t ringSize);

// Builds the tube along the first `rings` of the `curveCount` curve points into `positions`
// and `faces`, which have room for `vertexRoom` and `faceRoom` entries. Ring k lies in the
// plane through curve point k perpendicular to the next step d2 = p[k + 2] - p[k + 1]; its
// first vertex is at 90 degrees from b = d1 x d2 about d2, the others follow at 0, -90 and
// -180 degrees (for R = 4), at the distance `radius`. Each pair of rings k, k + 1 (k up to
// rings - 3) is joined by 2 R faces, all turned the same way; the last ring is joined to
// nothing.
//
// Where the steps need points beyond the curve, the last step of the curve is continued.
// Where b cannot be had (parallel or zero steps), the previous ring's b is kept (carried into
// the new ring's plane), and the first ring takes a unit vector perpendicular to d2; a zero
// step d2 keeps the previous direction. So every position is finite for finite curve points.
// Empty when the tube does not fit the rooms or fewer than two curve points are given.
std::optional<PipeCounts> buildPipeMesh(const Vector3* curve, std::uint32_t curveCount,
                                        std::uint32_t rings, std::uint32_t ringSize, float radius,
                                        Vector3* positions, std::uint32_t vertexRoom, Face* faces,
                                        std::uint32_t faceRoom);

}  // namespace quorlane
