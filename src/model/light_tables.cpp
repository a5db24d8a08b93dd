/*
 * Turns the light rule of lightLevels into tables that are quick to look up. Both tables come from
 * levelSteps, which finds the arguments where a level changes. FactorLevels keeps those arguments
 * per channel and searches them for each float factor, while envColours spreads the steps over an
 * array indexed by squared distance. The results match the rule only while the levels stay
 * monotone in the argument.
 */
#include "model/light_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "model/level_steps.h"

namespace quorlane {

namespace {

// The factors 0 < d < 1 as the bit patterns of their floats (which are in the order of the
// floats): from the smallest positive float to the float below 1.
constexpr std::uint32_t kSmallestFactorBits = 1;
constexpr std::uint32_t kLargestFactorBits = 0x3F7FFFFF;

}  // namespace

// Levels {5, 255, 16} give 0x0010FF05; bits above the low byte of a level are dropped.
std::uint32_t packLevels(const LightLevels& levels) {
    return (std::uint32_t{levels[2]} & 0xFF) << 16 | (std::uint32_t{levels[1]} & 0xFF) << 8 |
           (std::uint32_t{levels[0]} & 0xFF);
}

FactorLevels::FactorLevels(const LightRecord& light) : power64_(light.highlightPower == 255) {
    for (int k = 0; k < 3; ++k) {
        Channel& channel = channels_[k];
        channel.a = light.colour1[k];
        channel.b = light.colour2[k];
        channel.c = light.colour3[k];
        const double total = channel.a + channel.b + channel.c;
        // A channel without colour gets scale 0 instead of a division by 0; its guess is then 0.5,
        // which truncates to level 0.
        channel.scale = total > 0 ? channel.c / total : 0.0;
    }
    const std::vector<LevelStep> steps = levelSteps(
        kSmallestFactorBits, kLargestFactorBits,
        [&](std::uint32_t bits) { return lightLevels(light, std::bit_cast<float>(bits)); });
    for (int k = 0; k < 3; ++k) channels_[k].lowest = steps[0].levels[k];
    // Step 0 is already held in `lowest`. A channel that goes from 10 to 12 at one step gets that
    // factor twice, so an index into rises always stands for one level.
    for (std::size_t s = 1; s < steps.size(); ++s) {
        const float from = std::bit_cast<float>(steps[s].from);
        for (int k = 0; k < 3; ++k) {
            // Levels never fall as the factor grows, so the rises come in order.
            for (int v = steps[s - 1].levels[k]; v < steps[s].levels[k]; ++v) {
                channels_[k].rises.push_back(from);
            }
        }
    }
}

// Adding 0.5 and truncating rounds the guess, and the clamp keeps the indexes below within rises.
// With lowest 3, rises {0.2, 0.5, 0.5} and d = 0.5, a guess of 4 walks up to 6.
int FactorLevels::Channel::level(double power, float d) const {
    const double guess = ((c * power + a * d) + b) * scale + 0.5;
    const int highest = lowest + static_cast<int>(rises.size());
    int v = std::clamp(static_cast<int>(guess), lowest, highest);
    while (v > lowest && d < rises[v - lowest - 1]) --v;
    while (v < highest && d >= rises[v - lowest]) ++v;
    return v;
}

// Three squarings give d^8 and three more d^64, the same powers as in lightLevels; other powers
// would only make the guess worse and the walk longer.
std::uint32_t FactorLevels::colour(float d) const {
    double power = static_cast<double>(d) * d;
    power *= power;
    power *= power;
    if (power64_) {
        power *= power;
        power *= power;
        power *= power;
    }
    return packLevels({static_cast<std::uint16_t>(channels_[0].level(power, d)),
                       static_cast<std::uint16_t>(channels_[1].level(power, d)),
                       static_cast<std::uint16_t>(channels_[2].level(power, d))});
}

// The limit at 1 matters near the centre: the product is 1.05 at distance 0 and stays above 1 up
// to a squared distance of 148.
long double envFactor(std::uint32_t squaredDistance) {
    const long double r = std::sqrt(static_cast<long double>(squaredDistance));
    return std::clamp((256.0L - r) * 1.05L / 256.0L, 0.0L, 1.0L);
}

std::vector<std::uint32_t> envColours(const LightRecord& light) {
    std::vector<std::uint32_t> colours(kEnvFlatSquaredDistance + 1);
    // The factor falls as the distance grows, so each channel's level never rises.
    const std::vector<LevelStep> steps =
        levelSteps(0, kEnvFlatSquaredDistance,
                   [&](std::uint32_t r2) { return lightLevels(light, envFactor(r2)); });
    for (std::size_t s = 0; s < steps.size(); ++s) {
        // A step reaches to the start of the next one, and the last to the end of the array, so no
        // entry is left unfilled.
        const std::size_t end = s + 1 < steps.size() ? steps[s + 1].from : colours.size();
        std::fill(colours.begin() + steps[s].from, colours.begin() + end,
                  packLevels(steps[s].levels));
    }
    return colours;
}

}  // namespace quorlane
