/*
 * Fills caller-owned map buffers with generated patterns and shifts the texture in place. Bump
 * heights come either from the random generator or from the texture, and are then smoothed in the
 * same buffer, so the texture has to be ready before heights are taken from it. The random
 * generator is shared by the bump and fur steps, so the order of calls decides which numbers each
 * one draws.
 */
#include "model/textures.h"

#include <algorithm>
#include <cstring>

#include "core/fur_layout.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0x00FF0000u;
constexpr int kSmoothingPasses = 4;

// One pass, in index order and in place: earlier entries already hold their new heights.
void smoothOnce(std::uint8_t* h) {
    // The map is treated as one long run: the right neighbour of column 511 is column 0 of the
    // next row, and entry 0 has entry 262143 on its left. Adding n before subtracting keeps the
    // unsigned index from going below zero.
    constexpr std::size_t n = kMapTexels, row = kMapSize;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned sum =
            h[(i + n - 1) % n] + h[(i + 1) % n] + h[(i + n - row) % n] + h[(i + row) % n];
        // Four heights sum to at most 1020, so the quarter fits a byte.
        h[i] = static_cast<std::uint8_t>(sum / 4);
    }
}

}  // namespace

void makeStripeTexture(std::uint32_t* texture) {
    for (std::size_t i = 0; i < kMapTexels; ++i) {
        const std::size_t column = i % kMapSize;
        // Column 40 is in band 2, which is even and so white; column 50 is in band 3 and so red.
        texture[i] = (column / 16) % 2 == 0 ? kWhite : kRed;
    }
}

void makeXorTexture(std::uint32_t* texture) {
    for (std::size_t row = 0; row < kMapSize; ++row) {
        for (std::size_t column = 0; column < kMapSize; ++column) {
            // Rows and columns reach 511, so the mask keeps the level within one byte; otherwise
            // the multiplication would carry into the neighbouring colour. Row 300 and column 5
            // give 297, masked to 41, hence 0x292929.
            const auto v = static_cast<std::uint32_t>((row ^ column) & 0xFF);
            texture[row * kMapSize + column] = v * 0x010101u;
        }
    }
}

void makeWhiteTexture(std::uint32_t* texture) {
    std::fill_n(texture, kMapTexels, kWhite);
}

void makeTexture(std::uint32_t* texture, TextureOption option) {
    switch (option) {
        case kTextureStripes:
            makeStripeTexture(texture);
            break;
        case kTextureXor:
            makeXorTexture(texture);
            break;
        case kTextureNone:
            makeWhiteTexture(texture);
            break;
    }
}

void fillBumpHeights(std::uint8_t* bump, const std::uint32_t* texture, BumpsOption option,
                     RandomGenerator& random) {
    for (std::size_t i = 0; i < kMapTexels; ++i) {
        if (option == kBumpsTexture) {
            const std::uint32_t t = texture[i];
            // The top byte is left out, so white gives 765 / 3 = 255 and stripe red gives 255 / 3
            // = 85.
            const std::uint32_t sum = (t & 0xFF) + ((t >> 8) & 0xFF) + ((t >> 16) & 0xFF);
            bump[i] = static_cast<std::uint8_t>(sum / 3);
        } else {
            bump[i] = static_cast<std::uint8_t>(nextRandom(random, 0, 255));
        }
    }
}

void smoothBumpMap(std::uint8_t* bump) {
    for (int pass = 0; pass < kSmoothingPasses; ++pass) smoothOnce(bump);
}

void buildBumpMap(std::uint8_t* bump, const std::uint32_t* texture, BumpsOption option,
                  RandomGenerator& random) {
    fillBumpHeights(bump, texture, option, random);
    smoothBumpMap(bump);
}

void scrollTexture(std::uint32_t* texture, int dx, int dy) {
    constexpr int n = kMapSize;
    // The range test comes before the negation and also keeps the row count positive. With dy = 3,
    // 509 rows move up and rows 509 to 511 stay; with dy = -3, row 3 takes row 0. Source and
    // destination overlap, hence memmove.
    if (dy != 0 && dy > -n && dy < n) {
        const int rows = n - (dy > 0 ? dy : -dy);
        std::uint32_t* to = texture + (dy > 0 ? 0 : -dy) * n;
        const std::uint32_t* from = texture + (dy > 0 ? dy : 0) * n;
        std::memmove(to, from, static_cast<std::size_t>(rows) * n * sizeof(std::uint32_t));
    }
    // Works on the rows as the vertical step left them, one row at a time so that no texel crosses
    // into another row.
    if (dx != 0 && dx > -n && dx < n) {
        const int texels = n - (dx > 0 ? dx : -dx);
        for (int row = 0; row < n; ++row) {
            std::uint32_t* line = texture + row * n;
            std::memmove(line + (dx > 0 ? 0 : -dx), line + (dx > 0 ? dx : 0),
                         static_cast<std::size_t>(texels) * sizeof(std::uint32_t));
        }
    }
}

void buildFurNoise(std::uint8_t* fur, RandomGenerator& random) {
    for (int k = 0; k < kFurLayers; ++k) {
        // Reseeding makes each layer independent of earlier draws, including those for the bump
        // map. The bound passed below runs from -4 in layer 0 to 4 in layer 8.
        seedRandom(random, 0x83A4);
        const auto hi = static_cast<std::int16_t>(k - 4);
        for (std::size_t i = 0; i < kFurLayerTexels; ++i) {
            fur[furMapOffset(k, i)] = static_cast<std::uint8_t>(nextRandom(random, 0, hi));
        }
    }
}

void buildStartMaps(Maps& maps, BumpsOption bumps, RandomGenerator& random) {
    buildBumpMap(maps.bump.data(), maps.texture.data(), bumps, random);
    makeStripeTexture(maps.texture.data());
    buildFurNoise(maps.fur.data(), random);
}

void rebuildTexture(Maps& maps, TextureOption texture, BumpsOption bumps, RandomGenerator& random) {
    // The texture must come first, because kBumpsTexture takes the heights from its new texels.
    makeTexture(maps.texture.data(), texture);
    buildBumpMap(maps.bump.data(), maps.texture.data(), bumps, random);
}

}  // namespace quorlane
