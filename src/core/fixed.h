// Fixed-point numbers named for their format, so that no shift in a rasteriser has to be
// decoded. A Fixed<F> holds a value v as v * 2^F in a signed 32-bit integer. Sums wrap modulo
// 2^32 the way the hardware adds; conversions to whole numbers round down (arithmetic shift).
#pragma once

#include <cstdint>

namespace quorlane {

// Adds two 32-bit values modulo 2^32, without the undefined behaviour of a signed overflow.
constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// a * b modulo 2^32.
constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The difference of two 16-bit values taken in 16 bits and sign-extended: it wraps when the
// true difference leaves the 16-bit range.
constexpr std::int32_t diff16(std::int32_t to, std::int32_t from) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(to - from));
}

template <int FractionBits>
struct Fixed {
    static constexpr int kFractionBits = FractionBits;
    static constexpr std::int32_t kOne = std::int32_t{1} << FractionBits;

    std::int32_t raw = 0;

    static constexpr Fixed fromRaw(std::int32_t raw) { return Fixed{raw}; }
    // v * 2^F, wrapping like the 32-bit multiply it stands for.
    static constexpr Fixed fromInt(std::int32_t v) { return Fixed{wrapMul(v, kOne)}; }

    // The whole part, rounded down.
    constexpr std::int32_t floor() const { return raw >> FractionBits; }

    constexpr Fixed& operator+=(Fixed step) {
        raw = wrapAdd(raw, step.raw);
        return *this;
    }
    friend constexpr Fixed operator+(Fixed a, Fixed b) { return a += b; }
    // The value advanced by n steps: the same as n single additions, modulo 2^32.
    constexpr Fixed advancedBy(Fixed step, std::int32_t n) const {
        return Fixed{wrapAdd(raw, wrapMul(step.raw, n))};
    }
    friend constexpr bool operator==(Fixed a, Fixed b) = default;
};

// Depth of the flat routine: 22 integer bits, 10 fraction bits.
using Fix22_10 = Fixed<10>;
// Depth and colours of the Gouraud routine and of the textured lines, and the column of the
// float-depth walker: 24 integer bits, 8 fraction bits.
using Fix24_8 = Fixed<8>;
// The column accumulator of the line row walk: 16 integer bits, 16 fraction bits.
using Fix16_16 = Fixed<16>;

}  // namespace quorlane
