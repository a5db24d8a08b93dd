// The merged part of the Mesh (the last mergedVertexCount vertices, added by the last merge)
// after a tool has renumbered the vertices.
#pragma once

#include <cstdint>

#include "model/mesh.h"

namespace quorlane {

// sources[k] is the old index of the vertex that new vertex k continues (its position). The
// new vertices that continue old merged-part vertices stay counted when they form the end of
// the new numbering; otherwise the merged part ends (0). The result never exceeds newCount.
std::uint32_t mergedVertexCountAfterRenumbering(const std::uint32_t* sources,
                                                std::uint32_t newCount,
                                                std::uint32_t oldVertexCount,
                                                std::uint32_t oldMergedCount);

// Ends a renumbering that kept the vertices sources[0 .. kept - 1] (old indices, rising) in
// that order: moves their positions to the front, counts the merged part as above and stores
// the new vertexCount. Faces are the caller's.
void keepRenumberedVertices(Mesh& mesh, const std::uint32_t* sources, std::uint32_t kept);

}  // namespace quorlane
