/*
 * Fixes the number sequence of the generator, which other expected values depend on: the first
 * draw, restarting by seed, and the range [lo, hi) with its 16-bit span.
 */
#include "model/random.h"

#include <gtest/gtest.h>

#include <set>

namespace quorlane {
namespace {

TEST(Random, FirstNumberFromSeedZero) {
    RandomGenerator random;
    EXPECT_EQ(nextRandom(random, 0, 255), 18);
    EXPECT_EQ(random.seed, 0x1249);
}

TEST(Random, SeedingRestartsTheSequence) {
    RandomGenerator a, b;
    seedRandom(a, 0x83A4);
    seedRandom(b, 0x83A4);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(nextRandom(a, 0, 1000), nextRandom(b, 0, 1000));
    // After 100 draws, seeding with 0 must give the same first number as a new generator, so
    // nothing but the seed carries over.
    seedRandom(a, 0);
    EXPECT_EQ(nextRandom(a, 0, 255), 18);
}

TEST(Random, ValuesLieInTheHalfOpenRangeAndWrapForANegativeSpan) {
    RandomGenerator random;
    std::set<int> seen;
    for (int i = 0; i < 70000; ++i) {
        const int v = nextRandom(random, -1000, 1000);
        ASSERT_GE(v, -1000);
        ASSERT_LT(v, 1000);
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 1900u);
    // (hi - lo) is taken modulo 65536: a span of -4 is 65532, low bytes spread widely.
    std::set<int> lowBytes;
    // The mask keeps the low byte, 0 to 255, even if a draw is negative.
    for (int i = 0; i < 5000; ++i) lowBytes.insert(nextRandom(random, 0, -4) & 0xFF);
    EXPECT_EQ(lowBytes.size(), 256u);
    EXPECT_EQ(nextRandom(random, 7, 7), 7);  // an empty span gives lo
}

}  // namespace
}  // namespace quorlane
