// What every object reader promises, checked on whatever the fuzzer feeds it.
#pragma once

#include <cstdlib>
#include <vector>

#include "model/mesh.h"
#include "model/object_file.h"

namespace quorlane::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

// Reads the counted object into arrays of exactly the counted size and checks that the read
// agrees with the count and that every corner names a vertex.
template <typename Read>
void readCounted(ByteView bytes, const MeshCounts& counts, Read read) {
    std::vector<Vector3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    const std::optional<MeshCounts> got =
        read(bytes, vertices.data(), vertices.size(), faces.data(), faces.size());
    require(got && *got == counts);
    for (const Face& f : faces) {
        for (std::uint32_t c : f.v) require(c < counts.vertices);
    }
}

// A Feedback that says nothing.
class SilentFeedback : public Feedback {
  public:
    void showMessage(const char*) override {}
    void showStatus(const char*) override {}
    void clearStatusStrip() override {}
};

inline ObjectFileImage imageOf(const std::uint8_t* data, std::size_t size) {
    ObjectFileImage image;
    require(image.bytes.allocate(size));
    for (std::size_t i = 0; i < size; ++i) image.bytes[i] = data[i];
    image.kind = objectKindOf(image.view());
    return image;
}

}  // namespace quorlane::fuzz
