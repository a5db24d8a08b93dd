// The 32-bit fill that clears images and buffers.
#include <emmintrin.h>

#include <cstdint>

#include "raster/raster.h"

namespace quorlane {

namespace {

// Plain stores for the parts that the aligned loop cannot take.
void fillScalar(std::uint32_t* dest, std::size_t count, std::uint32_t value) {
    for (std::size_t i = 0; i < count; ++i) dest[i] = value;
}

}  // namespace

// Callers pass a 16-byte aligned destination and a count that is a multiple of 4; then the
// first count mod 16 entries are written four at a time and the rest sixteen at a time, all
// with aligned stores. Any other destination or count is filled with plain stores, so that a
// stray caller gets a correct fill rather than a fault.
void fillDwords(std::uint32_t* dest, std::size_t count, std::uint32_t value) {
    const bool aligned = (reinterpret_cast<std::uintptr_t>(dest) & 15) == 0 && count % 4 == 0;
    if (!aligned) {
        fillScalar(dest, count, value);
        return;
    }
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    auto* p = reinterpret_cast<__m128i*>(dest);
    const std::size_t head = (count % 16) / 4;
    for (std::size_t i = 0; i < head; ++i) _mm_store_si128(p++, v);
    for (std::size_t blocks = count / 16; blocks > 0; --blocks, p += 4) {
        _mm_store_si128(p, v);
        _mm_store_si128(p + 1, v);
        _mm_store_si128(p + 2, v);
        _mm_store_si128(p + 3, v);
    }
}

}  // namespace quorlane
