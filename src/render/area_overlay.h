// The overlay of the triangulation area while "set t.area" is on: its outline in green and a
// yellow 6 x 6 handle on each corner that lies far enough inside the view, with the handle
// pixels marked in the AreaHandleMask for the corner press of the mouse handling.
//
// AreaHandleMask: for pixel index p = y * w + x, bit 2 * (p & 3) + 1 of byte p >> 2 marks the
// second corner's handle and bit 2 * (p & 3) + 2 the first corner's (bit 8 is bit 0 of the
// following byte).
#pragma once

#include <cstdint>

#include "render/frame_buffers.h"
#include "render/frame_context.h"

namespace quorlane {

inline constexpr std::uint32_t kAreaOutlineColour = 0x0000FF00;
inline constexpr std::uint32_t kAreaHandleColour = 0x00FFFF00;

enum class AreaCorner : int { First = 2, Second = 1 };  // the flag's offset in a pixel's bits

// Sets the flag of `corner` for pixel index p.
void markAreaHandle(std::uint8_t* mask, std::size_t p, AreaCorner corner);
// Whether the flag of `corner` is set for pixel index p.
bool hasAreaHandle(const std::uint8_t* mask, std::size_t p, AreaCorner corner);

// Clears the mask, draws the outline between the corners (rounded to nearest) and, for each
// corner with 5 < x < w - 4 and 5 < y < h - 4, the handle square whose top-left pixel is
// (x - 3, y - 3), marked in the mask.
void drawTriangulationAreaOverlay(FrameBuffers& frame, const TriangulationArea& area);

}  // namespace quorlane
