// count3ds / read3ds, the load of an image, the merge and the writer's round trip.
#include <cstdint>

#include "fuzz_checks.h"
#include "model/file_3ds.h"
#include "model/object_load.h"

using namespace quorlane;

namespace {

void scaleDown(Vector3* points, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) points[i].x *= 0.5f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    const std::optional<MeshCounts> counts = count3ds(bytes);
    if (!counts) return 0;
    fuzz::readCounted(bytes, *counts, read3ds);

    fuzz::SilentFeedback feedback;
    Mesh mesh;
    ObjectFileImage kept;
    const std::optional<std::uint32_t> merged =
        mergeObjectFile(mesh, kept, fuzz::imageOf(data, size), false, scaleDown, feedback);
    fuzz::require(merged.has_value() == (counts->vertices > 0 && counts->faces > 0));
    if (!merged) return 0;
    fuzz::require(mesh.vertexCount == counts->vertices && mesh.faceCount == counts->faces);

    // What the writer makes of the object reads back with the same face count.
    const Buffer<std::uint8_t> written = build3ds(mesh);
    const std::optional<MeshCounts> back = count3ds({written.data(), written.size()});
    fuzz::require(back && back->faces == counts->faces && back->vertices >= counts->vertices);
    return 0;
}
