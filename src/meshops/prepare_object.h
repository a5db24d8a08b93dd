// Object preparation: the one chain that brings the derived data of the Mesh up to date after
// its geometry changed. It fits the object into the unit box, computes the face and vertex
// normals, the texture coordinates for the "tex. mapp." option and, when asked, the edge list.
#pragma once

#include <cstddef>

#include "core/worker_pool.h"
#include "model/feedback.h"
#include "model/mesh.h"
#include "model/settings.h"

namespace quorlane {

// Meshes with fewer faces (vertices) than this get their face (vertex) normals on the calling
// thread; larger ones on four workers.
constexpr std::uint32_t kPrepareThreadThreshold = 200;

// fitToUnitBox, normals, computeTexCoords and, when withEdges, buildEdgeList. Every load and
// tool calls it with edges; the displacement, which only moves vertices, without.
void prepareObject(Mesh& mesh, TexMappOption texMapping, bool withEdges, WorkerPool& pool,
                   Feedback& feedback);

// Moves and scales n points in place so that their bounding box is centred on the origin and
// its longest half extent becomes about 1 (times the reciprocal estimate of that half
// extent). The box is that of the points whose coordinates are all finite, wherever the
// others stand; those others are moved and scaled alike and stay not finite. Fewer than two
// finite points, or a box of zero size, leave the points as they are.
void fitToUnitBox(Vector3* points, std::size_t n);

// Where a vertex without a finite position is taken to be by what needs a place for it (its
// texture coordinates here, its screen position in the transform): the centre of the fitted
// object. Its faces are not drawn.
inline constexpr Vector3 kNonFiniteStandIn{};

// Texture coordinates (texels of the 512 x 512 maps) of every vertex for the option:
// planar 256 p + 256 on two axes, or spherical from the angles; nearest integer, ties to even,
// of values computed in extended precision, stored as signed 16-bit (modulo 65536). A vertex
// without a finite position gets those of kNonFiniteStandIn.
void computeTexCoords(Mesh& mesh, TexMappOption texMapping);

}  // namespace quorlane
