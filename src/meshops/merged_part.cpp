#include "meshops/merged_part.h"

#include <algorithm>

namespace quorlane {

std::uint32_t mergedVertexCountAfterRenumbering(const std::uint32_t* sources,
                                                std::uint32_t newCount,
                                                std::uint32_t oldVertexCount,
                                                std::uint32_t oldMergedCount) {
    const std::uint32_t firstMerged = oldVertexCount - std::min(oldMergedCount, oldVertexCount);
    if (firstMerged == oldVertexCount) return 0;
    // Count the merged vertices from the end; they must not be followed by any other.
    std::uint32_t tail = 0;
    while (tail < newCount && sources[newCount - 1 - tail] >= firstMerged) ++tail;
    for (std::uint32_t k = 0; k + tail < newCount; ++k) {
        if (sources[k] >= firstMerged) return 0;  // a merged vertex stands among the others
    }
    return tail;
}

void keepRenumberedVertices(Mesh& mesh, const std::uint32_t* sources, std::uint32_t kept) {
    // sources[k] >= k, so the move to the front never overwrites a position still to be read.
    for (std::uint32_t k = 0; k < kept; ++k) mesh.positions[k] = mesh.positions[sources[k]];
    mesh.mergedVertexCount =
        mergedVertexCountAfterRenumbering(sources, kept, mesh.vertexCount, mesh.mergedVertexCount);
    mesh.vertexCount = kept;
}

}  // namespace quorlane
