// The pixels the per-pixel lit walks hand on to be shaded four at a time (raster/phong_walk.h):
// however many a triangle visits (fewer than a group, exactly a full store, one past it), every
// visited pixel is written once with the colour of its own attributes and tag, replaced or
// added with saturation, and no other entry is written.

#include <emmintrin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "raster/phong_walk.h"

namespace quorlane {
namespace {

constexpr std::uint32_t kUntouched = 0xA5A5A5A5u;

// The colour of a pixel is made from its depth lane, its first map coordinate and its tag, so
// that a pixel given another pixel's lane or tag comes out wrong; the index it is handed must
// be its own (the depth lane holds it).
template <bool Adds>
struct LaneShade {
    static constexpr bool kAdds = Adds;
    int* groups;

    __m128i operator()(const std::size_t* index, const int* tag, const phong::PixelLanes& p) const {
        ++*groups;
        alignas(16) float z[4], s[4];
        _mm_store_ps(z, p.surface.z);
        _mm_store_ps(s, p.map.s);
        alignas(16) std::int32_t colour[4];
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(static_cast<float>(index[k]), z[k]);
            colour[k] = static_cast<std::int32_t>(colourOf(index[k], s[k], tag[k]));
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(colour));
    }
    static std::uint32_t colourOf(std::size_t index, float s, int tag) {
        return static_cast<std::uint32_t>(index * 0x00010307u + static_cast<int>(s) * 0x1000u +
                                          static_cast<std::uint32_t>(tag)) &
               0x00FFFFFFu;
    }
};

std::uint32_t addBytesSaturated(std::uint32_t a, std::uint32_t b) {
    std::uint32_t sum = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t byte = std::min(((a >> shift) & 0xFF) + ((b >> shift) & 0xFF), 255u);
        sum |= byte << shift;
    }
    return sum;
}

template <bool Adds>
void expectEveryVisitedPixelShadedOnce(int visited) {
    constexpr std::size_t kEntries = 600;
    std::mt19937 random(static_cast<unsigned>(visited));
    std::vector<std::size_t> order(kEntries);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(static_cast<std::size_t>(visited));

    std::vector<std::uint32_t> pixels(kEntries, kUntouched);
    int groups = 0;
    const LaneShade<Adds> shade{&groups};
    std::vector<std::uint32_t> expected = pixels;
    {
        phong::PendingPixels<2, LaneShade<Adds>> pending(pixels.data(), shade);
        for (const std::size_t p : order) {
            const float s = static_cast<float>(random() % 512);
            const int tag = static_cast<int>(random() % 11);
            phong::TexturedAttributes v{{_mm_setr_ps(static_cast<float>(p), 0.5f, -0.5f, 1.0f),
                                         _mm_setr_ps(s, 3.0f, 0.0f, 0.0f)}};
            pending.add(p, v, tag);
            const std::uint32_t colour = LaneShade<Adds>::colourOf(p, s, tag);
            expected[p] = Adds ? addBytesSaturated(kUntouched, colour) : colour;
        }
        pending.flush();
        pending.flush();  // nothing left: writes nothing more
    }
    EXPECT_EQ(pixels, expected) << visited << " pixels";
    EXPECT_EQ(groups, (visited + 3) / 4) << visited << " pixels";
}

TEST(PendingPixels, EveryVisitedPixelIsShadedOnceWithItsOwnLanes) {
    using Pending = phong::PendingPixels<2, LaneShade<false>>;
    const int full = static_cast<int>(Pending::kCapacity);
    for (const int visited :
         {0, 1, 3, 4, 5, full - 1, full, full + 1, 2 * full, 2 * full + 3, 5 * full + 2}) {
        expectEveryVisitedPixelShadedOnce<false>(visited);
        expectEveryVisitedPixelShadedOnce<true>(visited);
    }
}

}  // namespace
}  // namespace quorlane
