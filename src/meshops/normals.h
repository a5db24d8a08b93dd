// Face and vertex normals of the Mesh.
//
// Reads positions and faces; writes faceNormals (face pass) and vertexNormals (vertex pass).
// A face normal is (B - A) x (C - B), fast-normalised. A vertex normal is the sum of the
// normals of every corner that names the vertex, in storage order, times the reciprocal
// estimate of that count, fast-normalised. A degenerate face (zero cross product), a face with
// a corner whose position is not finite and a vertex that no face uses get the zero normal,
// so no non-finite value reaches the arrays.
//
// Work is divided in the shares of core/share_range.h. Every pass shows
// "Calculating normals .." when it starts and clears the status strip when its share is done.
#pragma once

#include <cstdint>

#include "core/share_range.h"
#include "core/worker_pool.h"
#include "model/buffer.h"
#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// For every vertex, the faces of the corners that name it, in corner storage order (a face
// that names a vertex twice is listed twice). Built once per vertex pass.
struct CornerLists {
    Buffer<std::uint32_t> start;  // vertexCount + 1 offsets into faces
    Buffer<std::uint32_t> faces;

    // False (after "Memory fail.") when the lists cannot be had.
    bool build(const Mesh& mesh, Feedback& feedback);
};

// The range of share `share` of n items.

void computeFaceNormals(Mesh& mesh, int share, Feedback& feedback);
void computeVertexNormals(Mesh& mesh, const CornerLists& corners, int share, Feedback& feedback);

// The shares 0 to 3 on four tasks of the pool; returns when all have ended.
void faceNormalsOnWorkers(Mesh& mesh, WorkerPool& pool, Feedback& feedback);
void vertexNormalsOnWorkers(Mesh& mesh, const CornerLists& corners, WorkerPool& pool,
                            Feedback& feedback);

// The callers' order: face normals, then vertex normals, each on the calling thread when its
// count is below `threshold` and on the workers otherwise. False when the corner lists could
// not be allocated; the vertex normals then keep their old values.
bool computeNormals(Mesh& mesh, std::uint32_t threshold, WorkerPool& pool, Feedback& feedback);

}  // namespace quorlane
