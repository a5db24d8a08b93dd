// Removal of unused vertices: one pass marks the vertices that a corner names, the survivors
// are numbered in index order, the corners renumbered and the positions moved to the front.
// The result equals that of scanning the corners once per vertex.

#include "meshops/merged_part.h"
#include "meshops/vertex_cleanup.h"

namespace quorlane {

bool removeUnusedVertices(Mesh& mesh, Feedback& feedback) {
    feedback.showStatus("Remove unused vertices ..");
    const std::uint32_t vertices = mesh.vertexCount;
    Buffer<std::uint32_t> newIndex, sources;  // old -> new; new -> old
    if (!newIndex.allocate(vertices) || !sources.allocate(vertices)) {
        feedback.showMessage(kMemoryFail);
        feedback.clearStatusStrip();
        return false;
    }
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        for (std::uint32_t v : mesh.faces[f].v) {
            if (v < vertices) newIndex[v] = 1;
        }
    }
    std::uint32_t kept = 0;
    for (std::uint32_t v = 0; v < vertices; ++v) {
        if (newIndex[v] == 0) continue;
        newIndex[v] = kept;
        sources[kept++] = v;
    }
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        for (std::uint32_t& v : mesh.faces[f].v) {
            if (v < vertices) v = newIndex[v];
        }
    }
    keepRenumberedVertices(mesh, sources.data(), kept);
    feedback.clearStatusStrip();
    return true;
}

}  // namespace quorlane
