// Where a light's colour levels change along an integer argument.
//
// The map builders need lightLevels for hundreds of thousands of arguments but the levels take
// only a few hundred distinct values: each channel is monotone in the argument (the light factor
// grows or shrinks with it, and every step of the extended-precision rule is a rounded add,
// multiply or divide by a non-negative number, which keeps order). So where the levels at the
// two ends of a range agree, every argument between them has the same levels, and bisection
// finds each change with about log2 of the range's length evaluations.
#pragma once

#include <cstdint>
#include <vector>

#include "model/lights.h"

namespace quorlane {

// The levels hold from `from` up to the next step's `from` (or the end of the range).
struct LevelStep {
    std::uint32_t from;
    LightLevels levels;
};

// The steps of `levels` over first..last (first <= last), in rising order of `from`; the first
// step starts at `first`. `levels(x)` must be monotone in x in each channel.
template <class LevelsAt>
std::vector<LevelStep> levelSteps(std::uint32_t first, std::uint32_t last, const LevelsAt& levels) {
    std::vector<LevelStep> steps{{first, levels(first)}};
    // Adds the steps in lo + 1 .. hi, given the levels at both ends.
    auto split = [&](auto& self, std::uint32_t lo, const LightLevels& atLo, std::uint32_t hi,
                     const LightLevels& atHi) -> void {
        if (atLo == atHi) return;
        if (hi - lo == 1) {
            steps.push_back({hi, atHi});
            return;
        }
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const LightLevels atMid = levels(mid);
        self(self, lo, atLo, mid, atMid);
        self(self, mid, atMid, hi, atHi);
    };
    if (last > first) split(split, first, steps[0].levels, last, levels(last));
    return steps;
}

}  // namespace quorlane
