/*
 * Draws the three handles into the SideArea image and uses that same image as the hit map. A press
 * is looked up with placementHandleAt and the handle found goes to moveHandle; a redraw must
 * follow before the next lookup, since only drawPlacementHandles brings the pixels in line with
 * the changed placement.
 */
#include "edit/placement.h"

#include <algorithm>

namespace quorlane {

namespace {

constexpr int kFixedDepthX = 5, kFixedScaleX = 390;
constexpr std::uint32_t kHandleColours[] = {0x00FFFF, 0xFF00FF, 0xFFFF00};

void drawHandle(std::uint32_t* sideArea, int x, int y, PlacementHandle handle) {
    // Keeps the square inside the image: at 5 it covers columns 0 to 4 and rows 3 to 7. Only these
    // copies are limited, not the placement.
    x = std::clamp(x, 5, kSideAreaSize - 5);
    y = std::clamp(y, 5, kSideAreaSize - 5);
    const int number = static_cast<int>(handle);
    const std::uint32_t pixel =
        static_cast<std::uint32_t>(number) << 24 | kHandleColours[number - 1];
    for (int row = y - 2; row <= y + 2; ++row)
        std::fill_n(sideArea + row * kSideAreaSize + (x - 5), 5, pixel);
}

}  // namespace

void drawPlacementHandles(std::uint32_t* sideArea, const MergePlacement& placement) {
    std::fill_n(sideArea, kSideAreaSize * kSideAreaSize, kSideAreaBackground);
    drawHandle(sideArea, placement.ox, placement.oy, PlacementHandle::Position);
    drawHandle(sideArea, kFixedDepthX, placement.oz, PlacementHandle::Depth);
    drawHandle(sideArea, kFixedScaleX, placement.scale, PlacementHandle::Scale);
}

PlacementHandle placementHandleAt(const std::uint32_t* sideArea, Point16 side) {
    if (side.x < 0 || side.x >= kSideAreaSize || side.y < 0 || side.y >= kSideAreaSize)
        return PlacementHandle::None;
    const std::uint32_t top = sideArea[side.y * kSideAreaSize + side.x] >> 24;
    // The background's top byte is 255, so the range test turns it into None.
    return top >= 1 && top <= 3 ? static_cast<PlacementHandle>(top) : PlacementHandle::None;
}

void moveHandle(MergePlacement& placement, PlacementHandle handle, Point16 side) {
    switch (handle) {
        case PlacementHandle::Position:
            placement.ox = side.x;
            placement.oy = side.y;
            break;
        case PlacementHandle::Depth:
            placement.oz = side.y;
            break;
        case PlacementHandle::Scale:
            placement.scale = side.y;
            break;
        case PlacementHandle::None:
            break;
    }
}

}  // namespace quorlane
