// The 512 x 512 maps: texture, environment and lighting maps (32-bit texels), the bump map
// and the nine fur noise layers (bytes, laid out as core/fur_layout.h says).
#pragma once

#include <cstdint>

#include "core/fur_layout.h"
#include "core/map_size.h"
#include "model/buffer.h"

namespace quorlane {

constexpr std::size_t kMapTexels = kMapSize * kMapSize;
constexpr std::size_t kFurMapsBytes = 2365849;
static_assert(kFurLayoutBytes <= kFurMapsBytes);

struct Maps {
    Buffer<std::uint32_t> texture;  // TextureMap
    Buffer<std::uint32_t> env;      // EnvMap
    Buffer<std::uint32_t> light;    // LightMap
    Buffer<std::uint8_t> bump;      // BumpMap
    Buffer<std::uint8_t> fur;       // FurMaps

    bool allocate() {
        return texture.allocate(kMapTexels) && env.allocate(kMapTexels) &&
               light.allocate(kMapTexels) && bump.allocate(kMapTexels) &&
               fur.allocate(kFurMapsBytes);
    }
};

}  // namespace quorlane
