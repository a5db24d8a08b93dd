// The mesh library's readers as the program uses them: the first byte of the input picks the
// kind (.obj, .stl, .ply, .off, .gltf, .glb), the rest is the file. The load, the reason of a
// refusal and the merge must agree, and every corner of what is loaded names a vertex.
#include <cstdint>

#include "fuzz_checks.h"
#include "model/object_load.h"

using namespace quorlane;

namespace {

constexpr ObjectKind kKinds[] = {ObjectKind::Obj, ObjectKind::Stl,  ObjectKind::Ply,
                                 ObjectKind::Off, ObjectKind::Gltf, ObjectKind::Glb};

void keep(Vector3*, std::size_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The image has no path, so a .gltf or .obj that names other files finds none.
    ObjectFileImage image = fuzz::imageOf(data + 1, size - 1);
    image.kind = kKinds[data[0] % std::size(kKinds)];

    fuzz::SilentFeedback feedback;
    Mesh mesh;
    const LoadResult result = loadObjectFromImage(image, mesh, feedback);
    fuzz::require((result == LoadResult::Loaded) != whyUnreadable(image).has_value());
    if (result != LoadResult::Loaded) return 0;
    fuzz::require(mesh.vertexCount > 0 && mesh.faceCount > 0);
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        for (std::uint32_t c : mesh.faces[f].v) fuzz::require(c < mesh.vertexCount);
    }

    Mesh merged;
    ObjectFileImage kept;
    const std::optional<std::uint32_t> added =
        mergeObjectFile(merged, kept, std::move(image), false, keep, feedback);
    fuzz::require(added && *added == mesh.vertexCount && merged.faceCount == mesh.faceCount);
    return 0;
}
