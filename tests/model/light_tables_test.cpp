// The lookup tables of one light against the direct rule, where a fault would show first: at
// every factor where a level rises and the float just below it, at both ends of the factors,
// and at every squared distance of the EnvMap; and the bisection that finds the rises against a
// scan of every argument.
#include "model/light_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "model/level_steps.h"
#include "model/light_table_cases.h"
#include "support/direct_light_maps.h"

namespace quorlane::testing {
namespace {

class LightTablesMatchTheRule : public ::testing::TestWithParam<LightTableCase> {};

// The factors where a fault in the rises would show: both ends of the factors, every rise and
// the float just below it.
std::vector<float> probeFactors(const FactorLevels& levels) {
    std::vector<float> factors{std::bit_cast<float>(1u), std::nextafter(1.0f, 0.0f)};
    for (int k = 0; k < 3; ++k) {
        for (float d : levels.rises(k)) {
            factors.push_back(d);
            factors.push_back(std::nextafter(d, 0.0f));
        }
    }
    return factors;
}

TEST_P(LightTablesMatchTheRule, FactorLevelsAtEveryRiseAndBelowIt) {
    const Lights lights = GetParam().make();
    for (int l = 0; l < 3; ++l) {
        const LightRecord& light = lights.table[l];
        const FactorLevels levels(light);
        const std::vector<float> factors = probeFactors(levels);
        EXPECT_GT(factors.size(), 200u) << "light " << l;  // every light here has lit channels
        for (float d : factors) {
            const std::uint32_t direct = directPack(directLightColour(light, d), 0);
            ASSERT_EQ(levels.colour(d), direct) << "light " << l << " d " << std::hexfloat << d;
        }
    }
}

TEST_P(LightTablesMatchTheRule, EnvColoursAtEverySquaredDistance) {
    const Lights lights = GetParam().make();
    for (int l = 0; l < 3; ++l) {
        const LightRecord& light = lights.table[l];
        const std::vector<std::uint32_t> colours = envColours(light);
        ASSERT_EQ(colours.size(), kEnvFlatSquaredDistance + 1);
        for (std::uint32_t r2 = 0; r2 <= kEnvFlatSquaredDistance; ++r2) {
            ASSERT_EQ(colours[r2], directPack(directLightColour(light, directEnvFactor(r2)), 0))
                << "light " << l << " r2 " << r2;
        }
        // Beyond the flat distance the factor stays 0, so the last colour holds there.
        EXPECT_EQ(directEnvFactor(kEnvFlatSquaredDistance), 0.0L);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, LightTablesMatchTheRule, ::testing::ValuesIn(lightTableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Monotone functions of 0 .. 99 in each channel, rising, falling and mixed.
struct StepsCase {
    const char* name;
    LightLevels (*levels)(std::uint32_t x);
};

const StepsCase kStepsCases[] = {
    {"Constant",
     [](std::uint32_t) {
         return LightLevels{7, 0, 65535};
     }},
    {"Rising",
     [](std::uint32_t x) {
         return LightLevels{std::uint16_t(x / 3), 0, std::uint16_t(x)};
     }},
    {"Falling",
     [](std::uint32_t x) {
         return LightLevels{std::uint16_t((99 - x) / 9), 5, 5};
     }},
    {"Mixed",
     [](std::uint32_t x) {
         return LightLevels{std::uint16_t(x / 10), std::uint16_t((99 - x) / 4), 1};
     }},
    {"OnlyAtTheEnds",
     [](std::uint32_t x) {
         return LightLevels{std::uint16_t(x == 99), std::uint16_t(x > 0), 0};
     }},
    {"BigJumps",
     [](std::uint32_t x) {
         return LightLevels{std::uint16_t(x < 50 ? 0 : 60000), 0, 0};
     }},
};

TEST(LevelSteps, AgreeWithAScanOfEveryArgument) {
    for (const StepsCase& c : kStepsCases) {
        for (std::uint32_t first : {0u, 13u, 99u}) {
            const std::vector<LevelStep> steps = levelSteps(first, 99, c.levels);
            ASSERT_FALSE(steps.empty());
            EXPECT_EQ(steps[0].from, first) << c.name;
            std::size_t s = 0;
            for (std::uint32_t x = first; x <= 99; ++x) {
                if (s + 1 < steps.size() && steps[s + 1].from == x) ++s;
                ASSERT_EQ(steps[s].levels, c.levels(x))
                    << c.name << " from " << first << " at " << x;
                // A step is made only where the levels change.
                if (x > first && steps[s].from == x) {
                    ASSERT_NE(c.levels(x - 1), c.levels(x)) << c.name;
                }
            }
            EXPECT_EQ(s + 1, steps.size()) << c.name;
        }
    }
}

}  // namespace
}  // namespace quorlane::testing
