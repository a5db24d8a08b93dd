// 512 x 512 maps for the map-reading rasteriser tests.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/raster.h"

namespace quorlane::testing {

inline constexpr std::size_t kTexels = kMapSize * kMapSize;

// Every texel different, each channel at least 0x80 so that products with light stay visible:
// index bits 0..6 in blue, 7..13 in green, 14..17 in red.
inline std::vector<std::uint32_t> indexMap() {
    std::vector<std::uint32_t> map(kTexels);
    for (std::uint32_t i = 0; i < kTexels; ++i) {
        map[i] = 0x00808080u | (i & 0x7F) | (((i >> 7) & 0x7F) << 8) | ((i >> 14) << 16);
    }
    return map;
}

template <typename T>
std::vector<T> uniformMap(T value) {
    return std::vector<T>(kTexels, value);
}

}  // namespace quorlane::testing
