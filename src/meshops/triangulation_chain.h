// The work of "do triang.": the faces inside the area split into four, then the mesh mended
// and brought up to date. In this order: triangulate; removeUnusedVertices (the midpoints of
// edges of unsplit faces); new derived arrays for the counts (allocateMesh with
// keepGeometry); prepareObject with edges; removeDegenerateFaces; removeCracks (the faces
// beside split faces); removeDegenerateFaces; new derived arrays again. The caller ends the
// action with prepareObject with edges, as after every tool.
//
// The first removeDegenerateFaces compacts faceNormals along with the faces, so that crack
// removal, which reads the normal of each face by its number, reads that face's own normal.
//
// Rewrites every array and count of the Mesh (mergedVertexCount becomes 0: the midpoints are
// appended after the merged part). Returns false when a step could not have its memory
// ("Memory fail." shown); the mesh is then partly rewritten, so the caller runs the chain
// under a backup (runAllOrNothing).
#pragma once

#include "core/worker_pool.h"
#include "meshops/triangulate.h"
#include "model/feedback.h"
#include "model/mesh.h"
#include "model/settings.h"

namespace quorlane {

bool triangulationChain(Mesh& mesh, const TriangulationView& view, TexMappOption texMapping,
                        WorkerPool& pool, Feedback& feedback);

}  // namespace quorlane
