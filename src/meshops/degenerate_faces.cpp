/*
 * Compacts the face array in place with a read index and a write index; kept never passes f, so no
 * face is overwritten before it is read.
 */
#include "meshops/degenerate_faces.h"

namespace quorlane {

std::uint32_t removeDegenerateFaces(Mesh& mesh, bool withFaceNormals) {
    std::uint32_t kept = 0;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const auto& v = mesh.faces[f].v;
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        mesh.faces[kept] = mesh.faces[f];
        if (withFaceNormals) mesh.faceNormals[kept] = mesh.faceNormals[f];
        ++kept;
    }
    const std::uint32_t dropped = mesh.faceCount - kept;
    mesh.faceCount = kept;
    return dropped;
}

}  // namespace quorlane
