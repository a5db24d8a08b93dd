#include "render/frame_clear.h"

#include <cstddef>

#include "raster/raster.h"

namespace quorlane {

void clearRows(FrameBuffers& frame, const ShadingModeRow& row, int first, int end, bool view) {
    const std::size_t pixels = static_cast<std::size_t>(frame.w) * frame.h;
    const std::size_t offset = static_cast<std::size_t>(first) * frame.w;
    const std::size_t count = static_cast<std::size_t>(end - first) * frame.w;
    if (view) fillDwords(frame.view.data() + offset, count, row.background);
    const std::uint32_t depthClear = row.depthClearBits();
    for (int layer = 0; layer < row.depthLayers; ++layer)
        fillDwords(frame.depth.data() + layer * pixels + offset, count, depthClear);
    if (row.clearsDepth2) fillDwords(frame.depth2.data() + offset, count, depthClear);
}

}  // namespace quorlane
