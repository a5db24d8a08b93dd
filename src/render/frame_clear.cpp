/*
 * Fills a band's rectangle in the view and depth buffers with the row's clear values; bands that
 * do not overlap write separate entries, so workers can clear them at the same time.
 */
#include "render/frame_clear.h"

#include <cstddef>

namespace quorlane {

void clearBand(FrameBuffers& frame, const ShadingModeRow& row, const RenderBand& band, bool view) {
    const std::size_t pixels = static_cast<std::size_t>(frame.w) * frame.h;
    const bool wholeRows = band.columnLo() == 0 && band.columnHi() == frame.w;
    const int rows = band.drawnRowHi() - band.drawnRowLo();
    // With w = 8, rows 2 up to 5 and columns 4 up to 8 make three runs of 4 entries at offsets 20,
    // 28 and 36; full width makes one run of 24 at 16.
    const int runs = wholeRows ? 1 : rows;
    const std::size_t length = wholeRows
                                   ? static_cast<std::size_t>(rows) * frame.w
                                   : static_cast<std::size_t>(band.columnHi() - band.columnLo());
    const std::uint32_t depthClear = row.depthClearBits();
    for (int run = 0; run < runs; ++run) {
        const std::size_t offset =
            static_cast<std::size_t>(band.drawnRowLo() + run) * frame.w + band.columnLo();
        if (view) fillDwords(frame.view.data() + offset, length, row.background);
        for (int layer = 0; layer < row.depthLayers; ++layer)
            fillDwords(frame.depth.data() + layer * pixels + offset, length, depthClear);
        if (row.clearsDepth2) fillDwords(frame.depth2.data() + offset, length, depthClear);
    }
}

}  // namespace quorlane
