// What every rasteriser draws into: a colour image with its depth buffer, and the depth
// values a cleared buffer holds.
#pragma once

#include <cstdint>

namespace quorlane {

// Depth clear values: beyond every depth the fixed-point routines produce (5000 * 65536), and
// beyond every depth the float routines are given (bits 0x45BB80CD).
inline constexpr std::int32_t kFixedDepthClear = 0x13880000;
inline constexpr float kFloatDepthClear = 6000.1f;

// A colour image with its depth buffer; both row-major with width as the stride, the entry of
// pixel (x, y) at y * width + x. Pixels are 0x00RRGGBB (byte 0 blue).
template <typename Depth>
struct RasterTarget {
    std::uint32_t* pixels = nullptr;
    Depth* depth = nullptr;
    int width = 0;
    int height = 0;
};
// Signed fixed-point depths (each routine its own scale).
using RenderTarget = RasterTarget<std::int32_t>;
// 32-bit float depths.
using FloatDepthTarget = RasterTarget<float>;

}  // namespace quorlane
