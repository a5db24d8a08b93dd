// The float-depth walker: fills triangles with one 32-bit value (a face id, say) against a
// buffer of float depths. The mesh tools use it apart from the rest of the rasterisers.
#pragma once

#include <cstdint>

#include "raster/target.h"

namespace quorlane {

struct FloatDepthCorner {
    std::int16_t x = 0;  // column
    std::int16_t y = 0;  // row
    float z = 0.0f;
};

// Fills the triangle with value on the rows 0 .. height - 1 and columns 0 .. width - 1 of
// target; the depth buffer holds floats.
void fillFloatDepthTriangle(const FloatDepthCorner& a, const FloatDepthCorner& b,
                            const FloatDepthCorner& c, std::uint32_t value,
                            const FloatDepthTarget& target);
// Its span routine is raster/'s own (raster/spans.h).

}  // namespace quorlane
