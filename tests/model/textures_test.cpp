#include "model/textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "core/fur_layout.h"

namespace quorlane {
namespace {

std::uint32_t at(const std::vector<std::uint32_t>& map, int row, int column) {
    return map[static_cast<std::size_t>(row) * kMapSize + column];
}

std::vector<std::uint32_t> numberedTexture() {
    std::vector<std::uint32_t> map(kMapTexels);
    for (std::size_t i = 0; i < kMapTexels; ++i) map[i] = static_cast<std::uint32_t>(i);
    return map;
}

TEST(Textures, StripesXorAndWhite) {
    std::vector<std::uint32_t> map(kMapTexels);
    makeStripeTexture(map.data());
    for (int column : {0, 15, 32, 511 - 16}) EXPECT_EQ(at(map, 7, column), 0xFFFFFFFFu) << column;
    for (int column : {16, 31, 48, 511}) EXPECT_EQ(at(map, 300, column), 0x00FF0000u) << column;
    makeXorTexture(map.data());
    EXPECT_EQ(at(map, 3, 5), 0x00060606u);
    EXPECT_EQ(at(map, 256, 0), 0x00000000u);
    EXPECT_EQ(at(map, 511, 0), 0x00FFFFFFu);
    makeTexture(map.data(), kTextureNone);
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](auto t) { return t == 0xFFFFFFFFu; }));
}

TEST(Textures, TextureBumpHeightsOfTheStripes) {
    std::vector<std::uint32_t> texture(kMapTexels);
    std::vector<std::uint8_t> bump(kMapTexels);
    makeStripeTexture(texture.data());
    RandomGenerator random;
    fillBumpHeights(bump.data(), texture.data(), kBumpsTexture, random);
    for (std::size_t i = 0; i < kMapTexels; ++i) {
        ASSERT_EQ(bump[i], (i % kMapSize / 16) % 2 == 0 ? 255 : 85) << i;
    }
    EXPECT_EQ(random.seed, 0);  // the texture option draws no numbers
}

TEST(Textures, RandomBumpHeightsTakeOneNumberPerTexel) {
    std::vector<std::uint8_t> bump(kMapTexels);
    RandomGenerator random, check;
    fillBumpHeights(bump.data(), nullptr, kBumpsRandom, random);
    EXPECT_EQ(bump[0], 18);
    for (std::size_t i = 0; i < kMapTexels; ++i) {
        ASSERT_EQ(bump[i], static_cast<std::uint8_t>(nextRandom(check, 0, 255)));
    }
    EXPECT_EQ(*std::max_element(bump.begin(), bump.end()), 254);
}

TEST(Textures, SmoothingIsInPlaceAndWrapsAroundTheWholeMap) {
    // A single raised height at the last texel. In the first pass texels 0 (left neighbour),
    // 511 (upper neighbour, row 511), 261631 (lower neighbour) and 262142 (right neighbour)
    // become 63; the last texel then reads their new values: 63. Four passes spread it to
    // the 52 texels below, values worked out by hand from the rule.
    std::vector<std::uint8_t> h(kMapTexels, 0);
    h[kMapTexels - 1] = 255;
    smoothBumpMap(h.data());
    const std::pair<std::size_t, int> expected[] = {
        {0, 17},   {1, 10},     {2, 4},       {511, 17},    {512, 13},    {513, 8},
        {1024, 8}, {261120, 9}, {261631, 17}, {262142, 17}, {262143, 17}, {260607, 5}};
    for (auto [index, height] : expected) EXPECT_EQ(h[index], height) << index;
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](auto v) { return v != 0; }), 52);
    int sum = 0;
    for (auto v : h) sum += v;
    EXPECT_EQ(sum, 350);
}

TEST(Textures, ScrollUpByTenRowsSmearsTheBottomRows) {
    std::vector<std::uint32_t> map = numberedTexture();
    scrollTexture(map.data(), 0, 10);
    EXPECT_EQ(at(map, 0, 3), 10u * 512 + 3);
    EXPECT_EQ(at(map, 501, 7), 511u * 512 + 7);
    for (int row = 502; row < 512; ++row) EXPECT_EQ(at(map, row, 9), row * 512u + 9);
}

TEST(Textures, ScrollByColumnsAndDownwards) {
    std::vector<std::uint32_t> map = numberedTexture();
    scrollTexture(map.data(), -5, -2);  // rows move down by 2, texels right by 5
    EXPECT_EQ(at(map, 0, 0), 0u);       // kept row, kept texel
    EXPECT_EQ(at(map, 0, 5), 0u);       // kept row 0, texel 5 takes texel 0
    EXPECT_EQ(at(map, 2, 4), 4u);       // row 2 took row 0; its texels 0..4 keep theirs
    EXPECT_EQ(at(map, 2, 4 + 5), 0u * 512 + 4);
    EXPECT_EQ(at(map, 511, 511), 509u * 512 + 506);
    scrollTexture(map.data(), 3, 0);
    EXPECT_EQ(at(map, 511, 508), 509u * 512 + 506);
    EXPECT_EQ(at(map, 511, 511), 509u * 512 + 506);  // the last 3 texels keep theirs
}

TEST(Textures, ShiftsOfAWholeMapOrMoreDoNothing) {
    const std::vector<std::uint32_t> original = numberedTexture();
    std::vector<std::uint32_t> map = original;
    for (int shift : {512, -512, 700, -30000}) {
        scrollTexture(map.data(), shift, 0);
        scrollTexture(map.data(), 0, shift);
    }
    EXPECT_EQ(map, original);
    scrollTexture(map.data(), 600, 1);  // the row shift still happens
    EXPECT_EQ(at(map, 0, 0), 512u);
}

// The nine layers of the rule (layer k from seed 0x83A4, the low bytes of nextRandom(0, k - 4)
// in texel order), each read where the layout keeps it.
TEST(Textures, FurNoiseLayers) {
    std::vector<std::uint8_t> fur(kFurMapsBytes, 0xAB);
    RandomGenerator random;
    buildFurNoise(fur.data(), random);
    auto at = [&](int k, std::size_t texel) { return fur[furMapOffset(k, texel)]; };
    const std::uint8_t firstBytes[9][4] = {
        {186, 157, 156, 25}, {187, 158, 156, 25}, {187, 158, 156, 26},
        {188, 159, 156, 27}, {0, 0, 0, 0},        {0, 0, 0, 0},
        {1, 1, 0, 1},        {1, 1, 0, 2},        {2, 2, 0, 2}};
    for (int k = 0; k < kFurLayers; ++k) {
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(at(k, i), firstBytes[k][i]) << k << "," << i;
        RandomGenerator rule;
        seedRandom(rule, 0x83A4);
        std::set<std::uint8_t> values;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < kFurLayerTexels; ++i) {
            const auto want =
                static_cast<std::uint8_t>(nextRandom(rule, 0, static_cast<std::int16_t>(k - 4)));
            differing += at(k, i) != want;
            values.insert(at(k, i));
        }
        EXPECT_EQ(differing, 0u) << k;
        switch (k) {
            case 4:
            case 5:
                EXPECT_EQ(values, std::set<std::uint8_t>{0}) << k;
                break;
            case 6:
                EXPECT_EQ(values, (std::set<std::uint8_t>{0, 1}));
                break;
            case 7:
                EXPECT_EQ(values, (std::set<std::uint8_t>{0, 1, 2}));
                break;
            case 8:
                EXPECT_EQ(values, (std::set<std::uint8_t>{0, 1, 2, 3}));
                break;
            default:
                EXPECT_EQ(values.size(), 256u) << k;
        }
    }
    // The slack after the layers is not touched.
    EXPECT_TRUE(std::all_of(fur.begin() + kFurLayoutBytes, fur.end(),
                            [](std::uint8_t v) { return v == 0xAB; }));
}

// Every byte of the nine layers has one place of its own inside them, and layers 0 to 7 of a
// texel lie side by side, as the fur routine reads them.
TEST(Textures, FurLayoutGivesEveryLayerAndTexelItsOwnByte) {
    std::vector<int> uses(kFurLayoutBytes, 0);
    for (int k = 0; k < kFurLayers; ++k) {
        for (std::size_t i = 0; i < kFurLayerTexels; ++i) {
            const std::size_t offset = furMapOffset(k, i);
            ASSERT_LT(offset, kFurLayoutBytes) << k << "," << i;
            ++uses[offset];
            if (k < kFurTexelLayers) {
                ASSERT_EQ(offset, furMapOffset(0, i) + static_cast<std::size_t>(k));
                ASSERT_EQ(furMapOffset(0, i), i * kFurTexelLayers);
            }
        }
    }
    EXPECT_TRUE(std::all_of(uses.begin(), uses.end(), [](int n) { return n == 1; }));
}

TEST(Textures, StartMapsAndTheTextureAction) {
    Maps maps;
    ASSERT_TRUE(maps.allocate());
    RandomGenerator random;
    buildStartMaps(maps, kBumpsRandom, random);
    EXPECT_EQ(maps.texture[16], 0x00FF0000u);
    EXPECT_EQ(maps.fur[furMapOffset(6, 0)], 1);
    RandomGenerator check;  // bumps from seed 0, then the fur layers from 0x83A4
    std::vector<std::uint8_t> bumps(kMapTexels);
    fillBumpHeights(bumps.data(), nullptr, kBumpsRandom, check);
    smoothBumpMap(bumps.data());
    EXPECT_TRUE(std::equal(bumps.begin(), bumps.end(), maps.bump.data()));
    seedRandom(check, 0x83A4);
    for (std::size_t i = 0; i < kMapTexels; ++i) nextRandom(check, 0, 4);
    EXPECT_EQ(random.seed, check.seed);
    rebuildTexture(maps, kTextureXor, kBumpsTexture, random);
    EXPECT_EQ(maps.texture[3 * 512 + 5], 0x00060606u);
    std::vector<std::uint8_t> expected(kMapTexels);
    fillBumpHeights(expected.data(), maps.texture.data(), kBumpsTexture, random);
    smoothBumpMap(expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), maps.bump.data()));
}

}  // namespace
}  // namespace quorlane
