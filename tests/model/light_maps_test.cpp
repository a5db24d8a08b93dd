// The map builders against the direct, per-texel extended-precision rule, texel for texel, over
// several light tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "model/light_table_cases.h"
#include "model/lights.h"
#include "model/maps.h"
#include "support/direct_light_maps.h"

namespace quorlane::testing {
namespace {

// The first texel where the maps differ, or "" when they agree.
std::string firstDifference(const std::vector<std::uint32_t>& built,
                            const std::vector<std::uint32_t>& direct) {
    for (std::size_t t = 0; t < kMapTexels; ++t) {
        if (built[t] == direct[t]) continue;
        char text[96];
        std::snprintf(text, sizeof text, "row %zu column %zu: built 0x%08X, direct 0x%08X",
                      t / kMapSize, t % kMapSize, built[t], direct[t]);
        return text;
    }
    return "";
}

class LightMapsMatchTheRule : public ::testing::TestWithParam<LightTableCase> {};

TEST_P(LightMapsMatchTheRule, LightMapTexelForTexel) {
    const Lights lights = GetParam().make();
    std::vector<std::uint32_t> built(kMapTexels, 0xDEADBEEF);
    buildLightMap(lights, built.data());
    EXPECT_EQ(firstDifference(built, directLightMap(lights)), "");
}

TEST_P(LightMapsMatchTheRule, EnvMapTexelForTexel) {
    const Lights lights = GetParam().make();
    std::vector<std::uint32_t> built(kMapTexels, 0xDEADBEEF);
    buildEnvMap(lights, built.data());
    EXPECT_EQ(firstDifference(built, directEnvMap(lights)), "");
}

INSTANTIATE_TEST_SUITE_P(Tables, LightMapsMatchTheRule, ::testing::ValuesIn(lightTableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// "ran. light" can draw a direction of length 0, which normalises to non-finite components:
// such a light gives nothing to either map, as if it had no colour.
TEST(LightMaps, ALightWithANonFiniteDirectionGivesNothing) {
    Lights lights = randomLights(2);
    Lights colourless = lights;
    colourless.table[1].colour1 = colourless.table[1].colour2 = colourless.table[1].colour3 = {};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lights.table[1].direction = {nan, nan, nan};
    std::vector<std::uint32_t> built(kMapTexels);
    buildLightMap(lights, built.data());
    EXPECT_EQ(firstDifference(built, directLightMap(colourless)), "");
    buildEnvMap(lights, built.data());
    EXPECT_EQ(firstDifference(built, directEnvMap(colourless)), "");
}

}  // namespace
}  // namespace quorlane::testing
