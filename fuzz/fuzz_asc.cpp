// countAsc / readAsc and the load of an .asc image.
#include <cstdint>

#include "fuzz_checks.h"
#include "model/file_3ds.h"
#include "model/object_load.h"
#include "model/file_asc.h"

using namespace quorlane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    const std::optional<MeshCounts> counts = countAsc(bytes);
    if (counts) fuzz::readCounted(bytes, *counts, readAsc);

    ObjectFileImage image = fuzz::imageOf(data, size);
    // The kind that imageOf derived from the bytes is overwritten, so the load is told .asc
    // whatever the input looks like.
    image.kind = ObjectKind::Asc;
    fuzz::SilentFeedback feedback;
    Mesh mesh;
    const LoadResult result = loadObjectFromImage(image, mesh, feedback);
    // Loading must succeed exactly when the count did, so refused inputs go through the load too.
    fuzz::require((result == LoadResult::Loaded) == counts.has_value());
    return 0;
}
