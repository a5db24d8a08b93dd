// The edge list of the Mesh: every edge of the faces once.
//
// Reads faces and faceCount; rewrites edges and edgeCount. The records are (smaller index,
// larger index), unique, in ascending order of the first index and then of the second. A face
// that names a vertex twice gives the record (v, v), which is kept like any other.
// Shows "Calculating edges .." while it runs.
#pragma once

#include <cstdint>

#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// Rebuilds the list in the mesh's edge array and returns the edge count (also stored as
// edgeCount). When the array has too little room for 3 records per face and a larger one
// cannot be had, "Memory fail." is shown and the list is left empty (count 0).
std::uint32_t buildEdgeList(Mesh& mesh, Feedback& feedback);

}  // namespace quorlane
