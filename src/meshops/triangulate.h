// Triangulation: every face whose three edge midpoints lie, on screen, inside the
// triangulation area is split into four by those midpoints.
//
// Reads positions, faces, edges (sorted and unique, as the edge list leaves them) and the
// counts, and the view of the last frame (scaled view matrix S, view centre, the area's two
// corners, "t&d wh|pos"). Replaces positions (the old ones, then the midpoint
// Pb + (Pa - Pb) x 0.5 of every edge (a, b) in edge order, so the midpoint of edge e is vertex
// old vertexCount + e) and faces (face by face: the face itself, or its four parts
// (f0, m01, m02), (m01, m12, m02), (m01, f1, m12), (m02, m12, f2), all turning as it did), and
// updates vertexCount (+ edgeCount) and faceCount. The appended midpoints lie after any merged
// part, so mergedVertexCount becomes 0. The derived arrays are not resized: the caller
// re-allocates them (allocateMesh with keepGeometry) before they are used.
//
// A face is split when, for each midpoint transformed by S to (X, Y, Z), X and Y lie in the
// half-open ranges [smaller corner - centre, larger corner - centre) of x and y, and, with
// "posi", at least one Z has its sign bit set (a midpoint in front of the view centre). A face
// with an edge missing from the edge list is not split. The faces are divided among the four
// workers; each edge of a face is found in the run of its smaller index in the sorted list.
// A slot (0, 0, 0) counts as empty, as in the slot groups the split is defined by, so a face
// that names vertex 0 three times and is not split is dropped.
// Shows "Do triangulation .." while it runs.
#pragma once

#include "core/vector.h"
#include "core/worker_pool.h"
#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// What the split test reads of the last frame.
struct TriangulationView {
    Mat3 scaled;             // S, the view rotation times the zoom scale
    int centreX, centreY;    // the view centre (w / 2, h / 2)
    float x1, y1, x2, y2;    // the two corners of the area, in view pixels, in any order
    bool frontOnly = false;  // "t&d wh|pos" on "posi"
};

// False (after "Memory fail.") when the new arrays cannot be had; the mesh is then unchanged.
bool triangulate(Mesh& mesh, const TriangulationView& view, WorkerPool& pool, Feedback& feedback);

}  // namespace quorlane
