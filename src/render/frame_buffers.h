// The per-pixel buffers of the view, allocated once at start-up for the view size and kept
// for the whole run. Rows are w entries long, row 0 at the top.
#pragma once

#include <cstdint>

#include "model/buffer.h"

namespace quorlane {

struct FrameBuffers {
    int w = 0, h = 0;
    Buffer<std::uint32_t> view;          // w x h, 0x00RRGGBB
    Buffer<std::uint32_t> depth;         // four layers of w x h entries (integer or float)
    Buffer<std::uint32_t> depth2;        // w x h: second depth layer, peeling list heads
    Buffer<std::uint8_t> coverage;       // w x h fragment counts
    Buffer<std::uint8_t> shadowMask;     // 4 x w x h bytes, one used per pixel
    Buffer<std::int32_t> pick;           // w x h: number of the marker over each pixel, or -1
    Buffer<std::uint8_t> areaHandleMask; // two bits per pixel, w x h / 4 + 200 bytes

    // Allocates every buffer zero-filled, in start-up order. False when any is missing.
    bool allocate(int width, int height) {
        w = width;
        h = height;
        const std::size_t n = static_cast<std::size_t>(width) * height;
        return areaHandleMask.allocate(n / 4 + 200) && coverage.allocate(n) &&
               depth2.allocate(n) && depth.allocate(4 * n) && pick.allocate(n) &&
               shadowMask.allocate(4 * n);
        // The view itself is allocated with the window, after these.
    }
    bool allocateView() { return view.allocate(static_cast<std::size_t>(w) * h); }
};

}  // namespace quorlane
