// The side of the 512 x 512 maps, shared by the map store and the rasterisers that sample them.
#pragma once

namespace quorlane {

inline constexpr int kMapSize = 512;

}  // namespace quorlane
