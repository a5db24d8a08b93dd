// The program's angle unit: one step is 2 pi / 256 rounded down to float (bits 0x3CC90FDA);
// spin angles are bytes of such steps, and the inside-face views turn in quarter turns of 64.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace quorlane {

inline constexpr std::uint32_t kAngleStepBits = 0x3CC90FDA;
inline constexpr float kAngleStep = 0.0245436914f;
static_assert(std::bit_cast<std::uint32_t>(kAngleStep) == kAngleStepBits);

struct SinCos {
    float s, c;
};

// Sine and cosine of steps x kAngleStep, computed in extended precision and rounded to float.
inline SinCos sinCosOfSteps(int steps) {
    const long double angle = static_cast<long double>(steps) * kAngleStep;
    return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

}  // namespace quorlane
