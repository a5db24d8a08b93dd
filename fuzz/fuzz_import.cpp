// The mesh library's readers as the program uses them: the first byte of the input picks the
// kind (.obj, .stl, .ply, .off, .gltf, .glb), the rest is the file. The program runs the
// library in a child process, where a fault would only end the child; here it runs in this
// process (importObjectHere), so that the sanitizers see what the library and our checks around
// it do. The reply it gives must be sound: every corner names a vertex, and the copy takes
// exactly the counts.
#include <cstdint>
#include <vector>

#include "fuzz_checks.h"
#include "model/file_import.h"

using namespace quorlane;

namespace {

constexpr ObjectKind kKinds[] = {ObjectKind::Obj, ObjectKind::Stl,  ObjectKind::Ply,
                                 ObjectKind::Off, ObjectKind::Gltf, ObjectKind::Glb};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The image has no path, so a .gltf or .obj that names other files finds none.
    ObjectFileImage image = fuzz::imageOf(data + 1, size - 1);
    image.kind = kKinds[data[0] % std::size(kKinds)];

    std::string why;
    const std::optional<ImportReply> reply = importObjectHere(image, why);
    fuzz::require(reply.has_value() == why.empty());
    if (!reply) return 0;
    const MeshCounts& counts = reply->counts();
    std::vector<Vector3> positions(counts.vertices);
    std::vector<Face> faces(counts.faces);
    fuzz::require(reply->copyTo(positions.data(), positions.size(), faces.data(), faces.size()));
    for (const Face& face : faces) {
        for (std::uint32_t c : face.v) fuzz::require(c < counts.vertices);
    }
    if (counts.vertices > 0) {
        fuzz::require(
            !reply->copyTo(positions.data(), counts.vertices - 1, faces.data(), faces.size()));
    }
    return 0;
}
