// The pixels the per-pixel lit walks hand on to be shaded four at a time (raster/phong_walk.h):
// however many a triangle visits (fewer than a group, exactly a full store, one past it), every
// visited pixel is written once with the colour of its own attributes and tag, replaced or
// added with saturation, and no other entry is written; handed on one by one, as runs of a
// span, or into the room made for a triangle. The most pixels a triangle's walk can visit is a
// bound of the pixels the walk visits.

#include <emmintrin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "raster/float_walk.h"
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
    constexpr std::size_t kEntries = 6 * phong::PendingPixels<2, LaneShade<Adds>>::kCapacity;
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

// Runs of a span: the attributes of pixel k of a run are those of pixel 0 stepped k times, one
// step after the other; the depth lane holds the entry, which each step advances by one.
struct SpanRun {
    std::size_t first;
    unsigned length;
    float s;
    int tag;
};

phong::TexturedAttributes runStart(const SpanRun& r) {
    return {{_mm_setr_ps(static_cast<float>(r.first), 0.5f, -0.5f, 1.0f),
             _mm_setr_ps(r.s, 3.0f, 0.0f, 0.0f)}};
}
phong::TexturedAttributes runStep(const SpanRun& r) {
    return {{_mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f), _mm_setr_ps(static_cast<float>(r.tag), 0, 0, 0)}};
}

// Runs of every length up to several stores, over disjoint entries, given one after the other,
// with or without room made for each: the same pixels as adding each pixel one by one.
TEST(PendingPixels, RunsLeaveWhatPixelsOneByOneLeave) {
    using Shade = LaneShade<true>;
    using Pending = phong::PendingPixels<2, Shade, 256>;
    const unsigned full = Pending::kCapacity;
    std::vector<SpanRun> runs;
    std::size_t next = 0;
    std::mt19937 random(5);
    for (const unsigned length :
         {1u, 2u, 3u, 4u, 5u, 7u, full - 3, full - 2, full, full + 1, 2 * full + 5, 1u, 13u, 4u}) {
        runs.push_back(
            {next, length, static_cast<float>(random() % 200), static_cast<int>(random() % 7)});
        next += length + random() % 3;
    }
    for (int room = 0; room < 2; ++room) {
        std::vector<std::uint32_t> byRuns(next, kUntouched), oneByOne(next, kUntouched);
        int groups = 0;
        const Shade shade{&groups};
        {
            Pending pending(byRuns.data(), shade);
            for (const SpanRun& r : runs) {
                if (room == 1 && pending.makeRoom(r.length)) {
                    auto made = pending.openRoom();
                    made.addRun(r.first, r.length, runStart(r), runStep(r), r.tag);
                    pending.close(made);
                } else {
                    pending.addRun(r.first, r.length, runStart(r), runStep(r), r.tag);
                }
            }
            pending.flush();
        }
        {
            Pending pending(oneByOne.data(), shade);
            for (const SpanRun& r : runs) {
                phong::TexturedAttributes v = runStart(r);
                for (unsigned k = 0; k < r.length; ++k) {
                    pending.add(r.first + k, v, r.tag);
                    v = phong::plus(v, runStep(r));
                }
            }
            pending.flush();
        }
        EXPECT_EQ(byRuns, oneByOne) << (room == 1 ? "in rooms" : "tested");
        const auto untouched = std::count(oneByOne.begin(), oneByOne.end(), kUntouched);
        EXPECT_LT(untouched, static_cast<long>(next / 20));  // the runs drew
    }
}

// Room is made only for what the store can take: a part-filled last group stays in place.
TEST(PendingPixels, RoomIsMadeForWhatTheStoreCanTake) {
    using Pending = phong::PendingPixels<1, LaneShade<false>, 256>;
    std::vector<std::uint32_t> pixels(2 * Pending::kCapacity, kUntouched);
    int groups = 0;
    const LaneShade<false> shade{&groups};
    Pending pending(pixels.data(), shade);
    EXPECT_TRUE(pending.makeRoom(Pending::kCapacity - 3));
    EXPECT_FALSE(pending.makeRoom(Pending::kCapacity - 2));
    for (std::size_t p = 0; p < Pending::kCapacity - 1; ++p)
        pending.add(p, {{_mm_set_ss(static_cast<float>(p))}});
    EXPECT_EQ(groups, 0);
    // One short of full: room for 3 more means shading the whole groups, the last 3 pixels
    // stay.
    EXPECT_TRUE(pending.makeRoom(3));
    EXPECT_EQ(groups, static_cast<int>(Pending::kCapacity / 4 - 1));
    pending.flush();
    EXPECT_EQ(groups, static_cast<int>(Pending::kCapacity / 4));
}

// The bound of a walk's pixels against the pixels the walk of the per-pixel routines (written
// out in raster/float_walk.h) visits: random triangles small and large, partly outside the
// band, with corners far out; never fewer than the walk visits, and without a bound where a
// column difference does not fit in 16 bits.
TEST(FloatWalkBound, IsNeverBelowThePixelsTheWalkVisits) {
    std::mt19937 random(17);
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    const RenderBand band(20, 60, 30, 90);
    int tight = 0, drawnInside = 0;
    for (int i = 0; i < 4000; ++i) {
        const int reach = i % 5 == 0 ? 400 : (i % 5 == 1 ? 60 : 8);
        const int cx = between(0, 120), cy = between(0, 80);
        std::array<PhongTexturedVertex, 3> t{};
        for (PhongTexturedVertex& v : t) {
            v.x = static_cast<std::int16_t>(cx + between(-reach, reach));
            v.y = static_cast<std::int16_t>(cy + between(-reach, reach));
        }
        std::size_t visited = 0;
        testing::walkFloatTriangle(
            t[0], t[1], t[2], band,
            [](const testing::WalkAttributes&, const testing::WalkAttributes&, int) {
                return testing::WalkAttributes{};
            },
            [&](int, int, const testing::WalkAttributes&) { ++visited; });
        std::array<PhongTexturedVertex, 3> sorted = t;
        std::sort(
            sorted.begin(), sorted.end(),
            [](const PhongTexturedVertex& p, const PhongTexturedVertex& q) { return p.y < q.y; });
        const std::size_t bound = phong::mostPixelsOfSorted(sorted[0], sorted[1], sorted[2]);
        EXPECT_GE(bound, visited) << i;
        // The bound is a useful one: within three times the pixels of a triangle inside the
        // band that draws some, for more than half of them.
        const bool inside = std::all_of(t.begin(), t.end(), [&](const PhongTexturedVertex& v) {
            return v.x >= band.columnLo() && v.x <= band.columnHi() && v.y >= band.drawnRowLo() &&
                   v.y <= band.drawnRowHi();
        });
        if (inside && visited > 0) {
            ++drawnInside;
            tight += bound <= 3 * visited ? 1 : 0;
        }
    }
    EXPECT_GT(drawnInside, 300);
    EXPECT_GT(tight, drawnInside / 2);
    PhongTexturedVertex a{}, b{}, c{};
    a.x = -20000;
    b.x = 20000;
    c.y = 50;
    EXPECT_EQ(phong::mostPixelsOfSorted(a, b, c), SIZE_MAX);
    b.x = 12767;  // a difference of 32767 still fits
    EXPECT_LT(phong::mostPixelsOfSorted(a, b, c), SIZE_MAX);
}

}  // namespace
}  // namespace quorlane
