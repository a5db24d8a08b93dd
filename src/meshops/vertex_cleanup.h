// Vertex clean-up: removal of unused vertices and removal of redundant (near) vertices.
//
// Both tools rewrite positions and faces of the Mesh in place and store vertexCount (and, for
// the redundant vertices, faceCount) themselves. They keep mergedVertexCount right: the
// survivors of the merged part stay counted while they end the numbering, which they do, since
// both keep the vertices in index order. Neither touches normals, texture coordinates or the
// edge list: every caller runs prepareObject afterwards. Corner indices not below vertexCount
// (which the mesh store never holds) are left as they are.
//
// Both return false only when their working memory cannot be had: "Memory fail." has been
// shown and the mesh is unchanged.
#pragma once

#include "model/feedback.h"
#include "model/mesh.h"

namespace quorlane {

// Shows "Remove unused vertices ..". Drops every vertex that no face names; the survivors keep
// their order and the faces are renumbered for them.
//
// Reads faces, faceCount; rewrites positions (compacted to the front), faces (renumbered),
// vertexCount, mergedVertexCount.
bool removeUnusedVertices(Mesh& mesh, Feedback& feedback);

// Shows "Remove redundant vertices ..". Vertex j is merged into the first later vertex i whose
// position P holds j's position Q within P - t < Q <= P + t on each axis (single precision,
// t = tolerance); with normalCare also N - 0.00006 < M <= N + 0.00006 for the normals N of i
// and M of j, and an edge of the edge list must join j and i. A cluster of near vertices so
// ends as its last member, at that member's position. The survivors are numbered in index
// order, faces with two equal corners are dropped, the others keep their order.
//
// Reads vertexNormals, edges and edgeCount (with normalCare); rewrites positions (compacted),
// faces (renumbered and compacted), vertexCount, faceCount, mergedVertexCount.
//
// The result is that of comparing every vertex with every earlier survivor; candidates are
// found through a grid of cells at least twice the tolerance wide (through the edge list with
// normalCare) and the single-precision comparisons above decide.
bool removeRedundantVertices(Mesh& mesh, float tolerance, bool normalCare, Feedback& feedback);

}  // namespace quorlane
