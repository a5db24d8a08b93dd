/*
 * Draws the area's outline and corner handles into the view and records the handle pixels in a bit
 * mask. Drawing and lookup share one bit calculation, so marks are read back exactly where they
 * were set.
 */
#include "render/area_overlay.h"

#include <cstring>

#include "raster/raster.h"
#include "render/frame_values.h"

namespace quorlane {

namespace {

constexpr int kHandleSize = 6;

// The flag's bit counted from bit 0 of byte p >> 2 (bit 8 is bit 0 of the next byte).
std::size_t flagBit(std::size_t p, AreaCorner corner) {
    // For p = 7 and First this gives 2 * 3 + 2 = 8, so the flag lands in bit 0 of byte 2, which
    // pixels 8 to 11 leave free.
    return 2 * (p & 3) + static_cast<std::size_t>(corner);
}

void drawHandle(FrameBuffers& frame, int x, int y, AreaCorner corner) {
    // The square spans x - 3 to x + 2, so this test keeps every write inside the view without
    // clipping.
    if (!(5 < x && x < frame.w - 4 && 5 < y && y < frame.h - 4)) return;
    for (int row = y - 3; row < y - 3 + kHandleSize; ++row) {
        for (int column = x - 3; column < x - 3 + kHandleSize; ++column) {
            const std::size_t p = static_cast<std::size_t>(row) * frame.w + column;
            frame.view[p] = kAreaHandleColour;
            markAreaHandle(frame.areaHandleMask.data(), p, corner);
        }
    }
}

}  // namespace

void markAreaHandle(std::uint8_t* mask, std::size_t p, AreaCorner corner) {
    const std::size_t bit = flagBit(p, corner);
    mask[(p >> 2) + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

bool hasAreaHandle(const std::uint8_t* mask, std::size_t p, AreaCorner corner) {
    const std::size_t bit = flagBit(p, corner);
    return (mask[(p >> 2) + bit / 8] >> (bit % 8)) & 1u;
}

void drawTriangulationAreaOverlay(FrameBuffers& frame, const TriangulationArea& area) {
    // Marks are only ORed in, so without this clear the handles of earlier calls would stay set.
    std::memset(frame.areaHandleMask.data(), 0, frame.areaHandleMask.size());
    const int x1 = roundToInt(area.x1), y1 = roundToInt(area.y1);
    const int x2 = roundToInt(area.x2), y2 = roundToInt(area.y2);
    drawRectOutline(frame.view.data(), frame.w, x1, y1, x2, y2, kAreaOutlineColour);
    drawHandle(frame, x1, y1, AreaCorner::First);
    drawHandle(frame, x2, y2, AreaCorner::Second);
}

}  // namespace quorlane
