/*
 * Checks the light colour rule against values worked out by hand, then single texels of the
 * LightMap and EnvMap, and last the start-up and random settings of the lights. The map tests
 * leave one light with colour, so that a texel can be traced back to one result of the rule. The
 * random tests need a new generator to start from the same state each time, since a second one
 * replays the draws of the first. Directions are drawn first and normalised in a later step, so
 * tests of the raw draws look at the table before that step.
 */
#include "model/lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/maps.h"

namespace quorlane {
namespace {

// About 0.00037, the error allowed in one normalised component. Lengths get twice that.
constexpr float kEstimateBound = 1.5f / 4096.0f;

// The maps are stored row by row, so texel (1, 0) comes kMapSize entries after (0, 0). The row
// comes before the column in every call.
std::uint32_t at(const std::vector<std::uint32_t>& map, int row, int column) {
    return map[static_cast<std::size_t>(row) * kMapSize + column];
}

// The initial light 1 alone: lights 2 and 3 face away from every texel and have no colour.
Lights lightOneAlone(Vector3 direction) {
    // A new Lights holds the start-up values, so light 1 keeps its initial colours and only its
    // direction changes.
    Lights lights;
    lights.table[0].direction = direction;
    for (int i = 1; i < 3; ++i) {
        lights.table[i].direction = {0, 0, 1};
        lights.table[i].colour1 = lights.table[i].colour2 = lights.table[i].colour3 = {};
    }
    return lights;
}

// Callers pass the address of direction.x with n = 3, which relies on x, y and z lying next to
// each other.
float length(const float* v, int n) {
    float s = 0;
    for (int i = 0; i < n; ++i) s += v[i] * v[i];
    return std::sqrt(s);
}

TEST(Lights, LightColourOfHalfAndFullFactor) {
    const Lights lights;
    const LightRecord& one = lights.table[0];  // A (51, 71, 11), B (15, 99, 17), C (255, 255, 5)
    // nearest((C / 256 + A / 2 + B) x C / (A + B + C)): 32.96, 81.30, 3.41
    EXPECT_EQ(lightColour(one, 0.5L), (std::array<std::uint8_t, 3>{33, 81, 3}));
    // At factor 1 the sum C + A + B cancels the divisor, which leaves exactly C.
    EXPECT_EQ(lightColour(one, 1.0L), (std::array<std::uint8_t, 3>{255, 255, 5}));
    // nearest(B x C / (A + B + C)): 11.92, 59.40, 2.58
    EXPECT_EQ(lightColour(one, 0.0L), (std::array<std::uint8_t, 3>{12, 59, 3}));
    LightRecord sharp = one;
    sharp.highlightPower = 255;  // 0.5^64 adds nothing: (25.5 + 15) x 255 / 321 = 32.17
    EXPECT_EQ(lightColour(sharp, 0.5L)[0], 32);
}

TEST(Lights, ChannelWithNoColourGivesZero) {
    // Channels 0 and 2 have A + B + C = 0, so the plain formula would divide 0 by 0; they must
    // give 0 at any factor. Channel 1 at factor 1 gives (10 + 10 + 10) x 10 / 30 = 10.
    LightRecord light;
    light.colour1 = {0, 10, 0, 0};
    light.colour2 = {0, 10, 0, 0};
    light.colour3 = {0, 10, 0, 0};
    for (long double d : {0.0L, 0.3L, 1.0L}) {
        const auto c = lightColour(light, d);
        EXPECT_EQ(c[0], 0);
        EXPECT_EQ(c[2], 0);
    }
    EXPECT_EQ(lightColour(light, 1.0L)[1], 10);
}

TEST(Lights, LightMapTexels) {
    // The fill has a nonzero top byte, so the check of all texels at the end would catch one that
    // the builder never wrote.
    std::vector<std::uint32_t> map(kMapTexels, 0x12345678);
    // Facing the light exactly (d = 1) adds nothing; every other light faces away.
    buildLightMap(lightOneAlone({0, 0, -1}), map.data());
    EXPECT_EQ(at(map, 256, 256), 0x00000000u);
    // Column 300 is 44 / 256 = 0.17 off the centre, so d is about 0.985: just beside the dark
    // centre texel the light counts again.
    EXPECT_NE(at(map, 256, 300), 0x00000000u);
    // Texel (256, 384) has the normal (0.5, 0, -0.87): d = 0.5 for the light (1, 0, 0).
    buildLightMap(lightOneAlone({1, 0, 0}), map.data());
    // Channel 0 of the colour goes into the lowest byte, so (33, 81, 3) from the rule at 0.5
    // becomes 0x035121.
    EXPECT_EQ(at(map, 256, 384), 0x00035121u);  // red 3, green 81, blue 33
    EXPECT_EQ(at(map, 256, 100), 0x00000000u);  // faces away: d < 0
    EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](auto t) { return t <= 0x00FFFFFFu; }));
}

TEST(Lights, EnvMapHighlightAndFloor) {
    std::vector<std::uint32_t> map(kMapTexels, 0);
    buildEnvMap(lightOneAlone({0, 0, -1}), map.data());
    // Within about 12 texels of the centre (256, 256) the light gives its colour3 exactly.
    for (auto [row, column] : {std::pair{256, 256}, {256, 268}, {244, 256}, {264, 248}}) {
        EXPECT_EQ(at(map, row, column), 0xFF05FFFFu) << row << "," << column;
    }
    // At distance 14 the factor has dropped far enough for a channel to round below colour3.
    EXPECT_NE(at(map, 256, 270), 0xFF05FFFFu);
    // From distance 256 to the square's edge: nearest(B x C / (A + B + C)) = (12, 59, 3).
    EXPECT_EQ(at(map, 256, 0), 0xFF033B0Cu);
    // The corner is about 362 texels from the centre, yet still gets the floor colour: the light's
    // reach is a square, not a circle.
    EXPECT_EQ(at(map, 0, 0), 0xFF033B0Cu);
    // A light whose centre is at column 384 reaches no texel left of column 128.
    buildEnvMap(lightOneAlone({0.5f, 0, -0.8f}), map.data());
    // Column 127 is 257 columns from the light's centre and just outside its square, so only the
    // opaque black is left. Column 128, at 256, is the first inside.
    EXPECT_EQ(at(map, 256, 0), 0xFF000000u);
    EXPECT_EQ(at(map, 256, 127), 0xFF000000u);
    EXPECT_EQ(at(map, 256, 128), 0xFF033B0Cu);
}

TEST(Lights, StartUpNormalisesAndEveryEnvTexelIsOpaque) {
    Lights lights;
    std::vector<std::uint32_t> light(kMapTexels), env(kMapTexels);
    normaliseShadowPlane(lights);
    setUpLightsAtStart(lights, light.data(), env.data());
    EXPECT_TRUE(std::all_of(env.begin(), env.end(), [](auto t) { return t >= 0xFF000000u; }));
    for (const LightRecord& record : lights.table) {
        EXPECT_NEAR(length(&record.direction.x, 3), 1.0f, 2 * kEstimateBound);
    }
    for (const PixelLight& p : lights.pixel)
        EXPECT_NEAR(length(p.direction, 3), 1.0f, 2 * kEstimateBound);
    // The start-up direction has x = -0.5 and length sqrt(1.5), so about -0.408 is expected.
    EXPECT_NEAR(lights.table[1].direction.x, -0.5f / std::sqrt(1.5f), kEstimateBound);
    EXPECT_NEAR(lights.shadow.plane[0], 0.5f / std::sqrt(1.5f), kEstimateBound);
    EXPECT_EQ(lights.pixel[0].diffuse[2], 44.0f);  // the per-pixel table keeps its own colours
}

TEST(Lights, RandomLightsStayInTheirRanges) {
    RandomGenerator random;
    Lights lights;
    std::vector<std::uint32_t> light(kMapTexels), env(kMapTexels);
    for (int round = 0; round < 200; ++round) {
        randomiseLights(lights, random);
        for (std::size_t i = 0; i < 3; ++i) {
            const LightRecord& r = lights.table[i];
            const PixelLight& p = lights.pixel[i];
            for (int k = 0; k < 4; ++k) {
                EXPECT_GE(r.colour3[k], 220);
                EXPECT_LE(r.colour3[k], 254);
            }
            // The bounds nest: colour2 is at most colour1, which is at most colour3. The per-pixel
            // light takes its values from the same draws, halving the first two as integers, so
            // 101 gives 50 and not 50.5.
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(r.colour1[k], 100);
                EXPECT_LE(r.colour1[k], r.colour3[k]);
                EXPECT_GE(r.colour2[k], 1);
                EXPECT_LE(r.colour2[k], r.colour1[k]);
                EXPECT_EQ(p.diffuse[k], static_cast<float>(r.colour1[k] >> 1));
                EXPECT_EQ(p.ambient[k], static_cast<float>(r.colour2[k] >> 1));
                EXPECT_EQ(p.specular[k], static_cast<float>(r.colour3[k]));
            }
            EXPECT_EQ(p.diffuse[3], 0.0f);
            EXPECT_LE(p.direction[2], 0.0f);
            EXPECT_NEAR(length(p.direction, 3), 1.0f, 2 * kEstimateBound);
            // The table's direction is not yet normalised here, so only its sign is checked; the
            // per-pixel direction above already has length 1.
            EXPECT_LE(r.direction.z, 0.0f);
        }
    }
    // This call also normalises the table and rebuilds both maps, so the lengths can be checked
    // now.
    newRandomLights(lights, random, light.data(), env.data());
    for (const LightRecord& record : lights.table) {
        EXPECT_NEAR(length(&record.direction.x, 3), 1.0f, 2 * kEstimateBound);
    }
    EXPECT_TRUE(std::all_of(env.begin(), env.end(), [](auto t) { return t >= 0xFF000000u; }));
}

TEST(Lights, RandomLightsFollowTheGenerator) {
    RandomGenerator random;
    Lights lights;
    randomiseLights(lights, random);
    // The second generator must draw in the same order as the code under test: x, y, z, then
    // colour3. One extra or missing draw would shift all later values.
    RandomGenerator check;
    EXPECT_EQ(lights.table[0].direction.x,
              static_cast<float>(nextRandom(check, 0, 800) - 400) / 400.0f);
    EXPECT_EQ(lights.table[0].direction.y,
              static_cast<float>(nextRandom(check, 0, 800) - 400) / 400.0f);
    EXPECT_EQ(lights.table[0].direction.z,
              -static_cast<float>(nextRandom(check, 0, 1000)) / 500.0f);
    EXPECT_EQ(lights.table[0].colour3[0], static_cast<std::uint8_t>(nextRandom(check, 220, 255)));
}

TEST(Lights, RandomShadowLightOverEverySeed) {
    RandomGenerator random;
    float lowest = 0, highest = 0, highestPlane = 0;
    // The seed has 16 bits, so the loop covers every possible value, and the extremes checked
    // after it are the true ends of the ranges.
    for (std::uint32_t seed = 0; seed < 65536; ++seed) {
        Lights lights;
        randomiseShadowLight(lights, random, static_cast<std::uint16_t>(seed));
        const ShadowLight& s = lights.shadow;
        for (float v : {s.spot.x, s.spot.y}) {
            ASSERT_GE(v, -1000.0f);
            ASSERT_LE(v, 999.0f);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        for (float v : {s.plane[0], s.plane[1]}) {
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 254.0f / 255.0f);
            highestPlane = std::max(highestPlane, v);
        }
        // The plane is still unnormalised, so its third component is exactly 1.
        ASSERT_EQ(s.plane[2], 1.0f);
        ASSERT_EQ(s.plane[3], 0.0f);
        ASSERT_EQ(s.spot.z, -900.0f);
    }
    EXPECT_EQ(lowest, -1000.0f);
    EXPECT_EQ(highest, 999.0f);
    EXPECT_EQ(highestPlane, 254.0f / 255.0f);
}

TEST(Lights, RandomShadowActionNormalisesThePlane) {
    RandomGenerator random;
    Lights lights;
    newRandomShadowLight(lights, random, 12345);
    // The length takes in all four components, but the draw leaves the fourth at 0.
    EXPECT_NEAR(length(lights.shadow.plane, 4), 1.0f, 2 * kEstimateBound);
}

}  // namespace
}  // namespace quorlane
