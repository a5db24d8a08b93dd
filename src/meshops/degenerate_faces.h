// Removal of degenerate faces: faces that name one vertex in two or three corners.
//
// Reads and rewrites faces and faceCount: the other faces keep their order and move to the
// front. With `withFaceNormals`, faceNormals is compacted in the same way, so that every face
// keeps its own normal (crack removal reads the normals by face number right after this step);
// without it faceNormals is not touched (use that when the normals no longer match the faces,
// for instance after crack removal has appended faces). Needs no memory.
#pragma once

#include <cstdint>

#include "model/mesh.h"

namespace quorlane {

// Returns the number of faces dropped.
std::uint32_t removeDegenerateFaces(Mesh& mesh, bool withFaceNormals);

}  // namespace quorlane
