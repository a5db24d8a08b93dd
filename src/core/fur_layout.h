// Where the fur maps keep their bytes. The maps are nine noise layers of kMapSize x kMapSize
// bytes; the fur routine reads the first seven at one texel for every surface pixel, so layers
// 0 to 7 are stored texel by texel, the eight bytes of a texel side by side (byte k of the
// texel's eight is layer k), which the routine takes in one load. Layer 8 follows them as a
// layer of its own. The builder of the noise and every reader go through furMapOffset.
#pragma once

#include <cstddef>

#include "core/map_size.h"

namespace quorlane {

inline constexpr int kFurLayers = 9;
// The layers stored side by side per texel, and so the bytes of one texel's group.
inline constexpr int kFurTexelLayers = 8;
inline constexpr std::size_t kFurLayerTexels = static_cast<std::size_t>(kMapSize) * kMapSize;
// The bytes the nine layers take.
inline constexpr std::size_t kFurLayoutBytes = kFurLayers * kFurLayerTexels;

// The byte of layer `layer` (0 .. 8) at texel `texel` (row * kMapSize + column).
constexpr std::size_t furMapOffset(int layer, std::size_t texel) {
    return layer < kFurTexelLayers
               ? texel * kFurTexelLayers + static_cast<std::size_t>(layer)
               : (kFurTexelLayers + static_cast<std::size_t>(layer - kFurTexelLayers)) *
                         kFurLayerTexels +
                     texel;
}

}  // namespace quorlane
