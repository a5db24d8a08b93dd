// Inside-face removal: keeps the faces that own at least one cell of a 1000 x 1000
// identification image in at least one of 125 views, and drops the others (faces inside the
// object, or hidden behind other faces from every view, and slivers that cover no cell).
//
// The views are the rotations R from the angles az = a, ay = b, ax = c, each of 0, 64, 128,
// 192 and 256 steps (a outermost). In a view a corner with rotated position (x, y, z) lies at
// row 490 x + 500 and column 490 y + 500 (nearest, ties to even, saturated to 16 bits) with
// depth 490 z + 500; every face f is drawn in face order with the float-depth walker, value f,
// no culling, into an image cleared to -1 with depths 6000.1. A cell whose value, taken as
// unsigned, is below faceCount marks that face seen.
//
// Reads positions, faces, vertexCount, faceCount; rewrites faces (the seen faces, in their
// order, compacted in place) and faceCount. Vertices, normals and edges are left as they were:
// the caller cleans the vertices and prepares the object. A face with a corner not below
// vertexCount (which the mesh store never holds) is not drawn.
//
// The views are drawn on the workers, each into an image of its own; a view whose corners
// come out bit for bit as those of an earlier view of the same quarter-turn rotation (0 and
// 256 steps differ only by rounding) gives the same image and is not drawn again.
// Shows "Remove inside faces .." and, while it runs, the views done of 125.
#pragma once

#include "core/worker_pool.h"
#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

constexpr int kInsideFaceViews = 125;

// False only when its working memory cannot be had: "Memory fail." has been shown and the
// mesh is unchanged.
bool removeInsideFaces(Mesh& mesh, WorkerPool& pool, Feedback& feedback);

}  // namespace quorlane
