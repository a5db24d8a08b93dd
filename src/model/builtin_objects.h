// The objects the program carries: the heart, the tetrahedron and the teaset Bezier data.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// Make the heart (76 vertices, 112 faces) or the tetrahedron (4, 4) the current object.
// False (after "Memory fail.") when the arrays cannot be had; the object is then unchanged.
// mergedVertexCount is left to the caller.
bool loadHeart(Mesh& mesh, Feedback& feedback);
bool loadTetrahedron(Mesh& mesh, Feedback& feedback);

// One Bezier data set: patches of 16 control-point numbers, row by row, and the points.
// The run keeps its own copy; the control points are changed by editing.
struct BezierDataSet {
    std::vector<std::uint16_t> patches;  // 16 per patch, 0-based once converted
    std::vector<Vector3> controlPoints;
    std::size_t patchCount() const { return patches.size() / 16; }
};

// The teapot, cup and spoon as published (1-based patch numbers).
struct TeasetData {
    BezierDataSet pot, cup, spoon;
};
TeasetData loadTeaset();
// Turns the patch numbers of all three sets from 1-based into 0-based.
void makePatchIndicesZeroBased(TeasetData& teaset);

}  // namespace quorlane
