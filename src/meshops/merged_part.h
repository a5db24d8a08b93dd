// The merged part of the Mesh (the last mergedVertexCount vertices, added by the last merge)
// after a tool has renumbered the vertices.
#pragma once

#include <cstdint>

namespace quorlane {

// sources[k] is the old index of the vertex that new vertex k continues (its position). The
// new vertices that continue old merged-part vertices stay counted when they form the end of
// the new numbering; otherwise the merged part ends (0). The result never exceeds newCount.
std::uint32_t mergedVertexCountAfterRenumbering(const std::uint32_t* sources,
                                                std::uint32_t newCount,
                                                std::uint32_t oldVertexCount,
                                                std::uint32_t oldMergedCount);

}  // namespace quorlane
