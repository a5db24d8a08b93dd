// One-colour lines without depth, walked row by row as horizontal runs.
#include <algorithm>
#include <cstdint>

#include "raster/raster.h"

namespace quorlane {

namespace {

// Run of one row from left to right - 1, or the single pixel `left` when both are equal.
void drawRun(std::uint32_t* row, int a, int b, std::uint32_t colour) {
    if (a == b) {
        row[a] = colour;
        return;
    }
    const int left = std::min(a, b), right = std::max(a, b);
    for (int x = left; x < right; ++x) row[x] = colour;
}

}  // namespace

void drawSimpleLine(int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint32_t* image,
                    int stride) {
    if (y0 == y1) {
        drawRun(image + static_cast<std::ptrdiff_t>(y0) * stride, x0, x1, colour);
        return;
    }
    if (y1 < y0) {  // walk from the top end
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int rows = y1 - y0 + 1;
    // 16.16 fixed point: the x step per row, and x of the row's start with the rounding half.
    const std::int64_t slope = (std::int64_t{x1 - x0} * 65536) / rows;
    std::int64_t acc = std::int64_t{x0} * 65536 + 32767;
    for (int y = y0; y <= y1; ++y) {
        const int xa = static_cast<int>(acc >> 16);
        acc += slope;
        const int xb = static_cast<int>(acc >> 16);
        drawRun(image + static_cast<std::ptrdiff_t>(y) * stride, xa, xb, colour);
    }
}

}  // namespace quorlane
