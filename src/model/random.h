// The program's one pseudo-random generator: a 16-bit seed, 0 at program start. The state
// lives in the workbench and is passed to whoever draws numbers.
#pragma once

#include <cstdint>

namespace quorlane {

struct RandomGenerator {
    std::uint16_t seed = 0;
};

void seedRandom(RandomGenerator& random, std::uint16_t value);

// Advances the seed (add 0x9248, rotate right by 3 within 16 bits) and returns
// lo + the high half of (hi - lo) x seed, all modulo 65536, read as a signed 16-bit number:
// normally a value in [lo, hi).
std::int16_t nextRandom(RandomGenerator& random, std::int16_t lo, std::int16_t hi);

}  // namespace quorlane
