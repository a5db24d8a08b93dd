// Crack removal: mends the T-junctions that a partial triangulation leaves. For every edge
// (a, b) of the edge list, in list order, whose midpoint M = (Pa + Pb) x 0.5 has a vertex c
// (the first in index order with M - 0.000003 <= Q < M + 0.000003 on each axis, in single
// precision), the first face in face order with exactly two corners equal to a or b is split
// through c: it becomes (c, o, a), o being its other corner, and the new face (c, o, b) is
// appended after all old faces. Each of the two gets its first two corners swapped unless its
// normal, taken as (o - c) x (c - a) or (c - o) x (b - o) and fast-normalised, has a negative
// dot product with the stored normal of the face it replaces (by the sign bit), so both turn
// the way that face turned.
//
// Reads positions, faces, faceNormals, edges and the counts, all as they stand at the start:
// the edge list, the normals and the positions are not updated during the run, so a face split
// twice uses its stored normal both times, and faces made during the run are never split.
// Rewrites faces and faceCount; when no crack is found, faces is left as it was (the same
// array). Shows "Remove cracks .." while it runs, and on a big mesh how far it has got after
// that text ("Remove cracks .. done/total", the edges counted twice: searched, then split).
//
// The result is the one of the plain scans (each vertex in turn for the midpoint, each face in
// turn for the split), found faster: the midpoint candidates come from a grid over the
// positions (searched on the workers), and the faces of an edge from per-vertex face lists
// that also follow the faces as they are rewritten.
#pragma once

#include "core/worker_pool.h"
#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// The half width of the midpoint window on each axis.
inline constexpr float kCrackTolerance = 0.000003f;

// False (after "Memory fail.") when the working memory is not there; the mesh is then
// unchanged.
bool removeCracks(Mesh& mesh, WorkerPool& pool, Feedback& feedback);

}  // namespace quorlane
