// The generated 512 x 512 maps: the three generated textures, the bump map, the texture
// scroll of the right-button drag and the fur noise layers.
// Maps are row-major (index = row x 512 + column); texels are 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "model/maps.h"
#include "model/random.h"
#include "model/settings.h"

namespace quorlane {

// 16 white texels (0xFFFFFFFF), then 16 red (0x00FF0000), across every row.
void makeStripeTexture(std::uint32_t* texture);
// Grey level (row XOR column) mod 256 in the three colour bytes.
void makeXorTexture(std::uint32_t* texture);
// Every texel 0xFFFFFFFF.
void makeWhiteTexture(std::uint32_t* texture);
// The texture for a "texture" option: stripes, XOR pattern or white.
void makeTexture(std::uint32_t* texture, TextureOption option);

// The BumpMap for the "bumps" option: fillBumpHeights, then smoothBumpMap.
void buildBumpMap(std::uint8_t* bump, const std::uint32_t* texture, BumpsOption option,
                  RandomGenerator& random);
// Heights in index order: random, the low bytes of nextRandom(0, 255); texture, the mean
// (rounded down) of the three colour bytes of each texel.
void fillBumpHeights(std::uint8_t* bump, const std::uint32_t* texture, BumpsOption option,
                     RandomGenerator& random);
// Four passes; each sets every height, in index order and in place, to the mean of its four
// neighbours i - 1, i + 1, i - 512, i + 512, taken modulo 262144 (the map wraps as one run).
void smoothBumpMap(std::uint8_t* bump);

// Moves the contents by dy rows (row r takes row r + dy), then by dx columns (texel c takes
// texel c + dx). Rows or texels with no source keep theirs; nothing wraps. A shift of 512 or
// more in either direction leaves that direction alone.
void scrollTexture(std::uint32_t* texture, int dx, int dy);

// Fills the nine fur layers (512 x 512 bytes each, laid out as core/fur_layout.h says): layer k
// restarts the generator at 0x83A4 and takes the low bytes of nextRandom(0, k - 4) for its
// texels in index order.
void buildFurNoise(std::uint8_t* fur, RandomGenerator& random);

// Start-up: the BumpMap for the "bumps" option, then the stripe texture, then the fur noise.
void buildStartMaps(Maps& maps, BumpsOption bumps, RandomGenerator& random);
// The "texture" action: the TextureMap for its option, then the BumpMap for "bumps".
void rebuildTexture(Maps& maps, TextureOption texture, BumpsOption bumps, RandomGenerator& random);

}  // namespace quorlane
