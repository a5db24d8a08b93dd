/*
 * Pins the exact bytes two number formatters write and the end pointer they return. The unsigned
 * one ends its text with a zero byte and returns the place after it; the float one writes no zero
 * and returns the place just after its last digit. Buffers are filled with 'x' first, so a byte
 * written at that place shows.
 */
#include "model/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace quorlane {
namespace {

TEST(NumberFormat, Unsigned) {
    struct Case {
        std::uint32_t value;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{10, "10"}, Case{100, "100"},
                         Case{123456789, "123456789"}, Case{4294967295u, "4294967295"}}) {
        char out[16];
        std::memset(out, 'x', sizeof out);
        char* end = formatUnsigned(c.value, out);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(end, out + std::strlen(c.text) + 1);  // just after the zero
        EXPECT_EQ(*end, 'x');
    }
}

TEST(NumberFormat, Float) {
    struct Case {
        float value;
        const char* text;
        // The sign is not part of text: it is expected in the byte before the output.
        bool minus;
    };
    // Digits stop once the remainder is zero, so 0.125 takes three, and after six at the latest:
    // 1/1024 = 0.0009765625 is cut to 0.000976. Magnitudes too large for 32 bits give
    // 4294967295.0.
    const Case cases[] = {
        {1.5f, "1.5", false},
        {2.0f, "2.0", false},
        {-0.25f, "0.25", true},
        {0.1f, "0.100000", false},  // the nearest float never leaves an exact zero
        {123.0f, "123.0", false},
        {-0.0f, "0.0", true},
        {1.0e-7f, "0.000000", false},
        {0.0f, "0.0", false},
        {0.5f, "0.5", false},
        {0.125f, "0.125", false},
        {-3.75f, "3.75", true},
        {16777216.0f, "16777216.0", false},
        {4294967040.0f, "4294967040.0", false},  // largest float below 2^32
        {1.0f / 1024, "0.000976", false},        // six digits, truncated
        {std::numeric_limits<float>::infinity(), "4294967295.0", false},
        {-1.0e20f, "4294967295.0", true},
        {std::numeric_limits<float>::quiet_NaN(), "0.0", false},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        // Starting one byte in leaves room for the minus sign.
        char* out = buffer + 1;
        char* end = formatFloat(c.value, out);
        EXPECT_EQ(std::string(out, end), c.text) << c.value;
        EXPECT_EQ(*end, 'x') << "no terminating zero";
        EXPECT_EQ(buffer[0], c.minus ? '-' : 'x') << c.value;
    }
}

}  // namespace
}  // namespace quorlane
