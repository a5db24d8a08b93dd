/*
 * Runs the mending steps one after another on the same mesh, each working on the arrays and counts
 * the previous one left, and gives up when a checked step returns false.
 */
#include "meshops/triangulation_chain.h"

#include "meshops/degenerate_faces.h"
#include "meshops/prepare_object.h"
#include "meshops/remove_cracks.h"
#include "meshops/vertex_cleanup.h"

namespace quorlane {

namespace {

bool newDerivedArrays(Mesh& mesh, Feedback& feedback) {
    return allocateMesh(mesh, mesh.vertexCount, mesh.faceCount, true, feedback);
}

}  // namespace

bool triangulationChain(Mesh& mesh, const TriangulationView& view, TexMappOption texMapping,
                        WorkerPool& pool, Feedback& feedback) {
    // The operand order matters: the derived arrays are sized only after unused midpoints have
    // left vertexCount.
    if (!triangulate(mesh, view, pool, feedback) || !removeUnusedVertices(mesh, feedback) ||
        !newDerivedArrays(mesh, feedback)) {
        return false;
    }
    prepareObject(mesh, texMapping, true, pool, feedback);
    removeDegenerateFaces(mesh, true);
    if (!removeCracks(mesh, pool, feedback)) return false;
    removeDegenerateFaces(mesh, false);
    return newDerivedArrays(mesh, feedback);
}

}  // namespace quorlane
