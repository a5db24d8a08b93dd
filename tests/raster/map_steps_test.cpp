// The division by one reciprocal that the texture and bump steps use against the integer
// division it stands for, on whole multiples (where a product a hair short of the quotient
// would truncate one too low), their neighbours and random values of both signs.

#include "raster/map_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace quorlane {
namespace {

TEST(TruncatingDivisor, GivesTheIntegerQuotientTruncatedTowardZero) {
    std::mt19937 engine(7);
    std::uniform_int_distribution<std::int64_t> anyValue(-(std::int64_t{1} << 31),
                                                         std::int64_t{1} << 31);
    std::vector<int> divisors;
    for (int d = 1; d <= 1100; ++d) divisors.push_back(d);
    for (int d : {2047, 4096, 30000, 32767, 65535, 65536, 65537, 100000}) divisors.push_back(d);
    for (const int d : divisors) {
        const maps::TruncatingDivisor divisor(d);
        std::vector<std::int64_t> values = {0, 1, -1, d, -d, (std::int64_t{1} << 30),
                                            -(std::int64_t{1} << 30)};
        for (const std::int64_t k : {1, 3, 255, 65535, 1 << 20}) {
            for (const std::int64_t n : {k * d, k * d - 1, k * d + 1}) {
                values.push_back(n);
                values.push_back(-n);
            }
        }
        for (int i = 0; i < 40; ++i) values.push_back(anyValue(engine));
        for (const std::int64_t n : values) {
            ASSERT_EQ(divisor.quotient(n), static_cast<std::int32_t>(n / d)) << n << " / " << d;
        }
    }
}

}  // namespace
}  // namespace quorlane
