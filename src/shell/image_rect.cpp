/*
 * Fills a clipped rectangle in a row-by-row pixel image.
 */
#include "shell/image_rect.h"

#include <algorithm>
#include <cstddef>

namespace quorlane {

void fillImageRect(std::uint32_t* image, int width, int height, int x0, int y0, int x1, int y1,
                   std::uint32_t colour) {
    // Clamping each end to no less than its start makes reversed or outside rectangles empty:
    // columns 120 to 130 of a 100-wide image become 100 to 100.
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, x0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, y0, height);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = image + static_cast<std::size_t>(y) * width;
        std::fill(row + x0, row + x1, colour);
    }
}

}  // namespace quorlane
