/*
 * Steps a 16-bit seed and scales it into a range by multiplication, without a division.
 */
#include "model/random.h"

namespace quorlane {

void seedRandom(RandomGenerator& random, std::uint16_t value) {
    random.seed = value;
}

std::int16_t nextRandom(RandomGenerator& random, std::int16_t lo, std::int16_t hi) {
    const auto added = static_cast<std::uint16_t>(random.seed + 0x9248u);
    random.seed = static_cast<std::uint16_t>((added >> 3) | (added << 13));
    const auto range =
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(hi) - static_cast<std::uint16_t>(lo));
    // From seed 0 the step gives 0x1249 (4681); with lo 0 and hi 100, 468100 >> 16 returns 7.
    // Equal bounds return lo.
    const auto high = static_cast<std::uint16_t>((std::uint32_t{range} * random.seed) >> 16);
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint16_t>(lo) + high));
}

}  // namespace quorlane
