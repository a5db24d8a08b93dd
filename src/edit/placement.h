// Placement of the merged part with the three handles of the SideArea.
//
// The SideArea is 400 x 400 pixels of 0xFF1F1F1F with three 5 x 5 handles: handle 1 at
// (x1, y1) places the part in x and y, handle 2 at (5, y2) in depth, handle 3 at (390, y3)
// scales it. Their coordinates are the MergePlacement the transform draws the part with
// (ox = x1, oy = y1, oz = y2, scale = y3, 200 neutral). A handle's square covers columns
// x - 5 .. x - 1 and rows y - 2 .. y + 2 around its point, each coordinate limited to 5 .. 395
// for the drawing only; its pixels carry the handle's number in the top byte, so that a press
// finds the handle under it in the image itself.
#pragma once

#include <cstdint>

#include "core/point16.h"
#include "render/transform.h"

namespace quorlane {

inline constexpr int kSideAreaSize = 400;  // the shown rows and the width of the SideArea
inline constexpr std::uint32_t kSideAreaBackground = 0xFF1F1F1F;

// The handles, numbered as the top byte of their pixels.
enum class PlacementHandle : std::uint8_t {
    None = 0,
    Position = 1,  // the x and y offsets of the merged part
    Depth = 2,     // its depth offset
    Scale = 3,     // its scale
};

// Redraws the 400 x 400 shown pixels of the SideArea (rows of 400) with the three handles,
// 1 first, so that 3 covers 2 covers 1 where they overlap.
void drawPlacementHandles(std::uint32_t* sideArea, const MergePlacement& placement);

// The handle under the SideArea point, from the top byte of its pixel; None outside the
// 400 x 400 area and on the background.
PlacementHandle placementHandleAt(const std::uint32_t* sideArea, Point16 side);

// A mouse move while the handle is held, at the SideArea point: handle 1 takes both
// coordinates, handles 2 and 3 only the height. The values are stored as they come.
void moveHandle(MergePlacement& placement, PlacementHandle handle, Point16 side);

}  // namespace quorlane
