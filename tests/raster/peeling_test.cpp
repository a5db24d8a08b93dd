// The triangle passes of depth peeling at the pixel: counting, the sorted collection with the
// deepest dropping out, the layer of each fragment and its weight, the highlight of layer 0,
// the capped texture coordinates, row 0, saturated counts, and the quadrants.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "raster/float_walk.h"
#include "raster/map_fixture.h"
#include "raster/phong_lights_fixture.h"
#include "raster/pixel_rules.h"
#include "raster/raster.h"

namespace quorlane {
namespace {

using testing::addSaturated;
using testing::weightedColour;

constexpr int kW = 16, kH = 8;
const RenderBand kWhole(0, kH, 0, kW);
constexpr float kFar = 60000.1f;
const Vector3 kFacing{0.0f, 0.0f, -1.0f};

// The faces of a test: each a triangle over the top-left of the view at one depth, with one
// normal and one pair of texture coordinates.
struct Face {
    float z;
    Vector3 n = kFacing;
    std::uint16_t s = 40, t = 70;
    std::int16_t x0 = 0, y0 = 1, x1 = 12, y1 = 1, x2 = 0, y2 = 7;
};

class Peeling : public ::testing::Test {
  protected:
    testing::Lights lights = testing::initialPhongLights();
    PhongLightLanes lanes{lights.data()};
    std::vector<std::uint32_t> texture = testing::indexMap();
    std::vector<std::uint8_t> counts = std::vector<std::uint8_t>(kW * kH, 0);
    std::vector<std::uint32_t> starts = std::vector<std::uint32_t>(kW * kH, 0);
    // The lists with one guard entry before and after them.
    std::vector<float> depths;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH, 0);

    static constexpr float kGuard = -7.0f;

    static FloatDepthCorner corner(const Face& f, int k) {
        const std::int16_t x[] = {f.x0, f.x1, f.x2}, y[] = {f.y0, f.y1, f.y2};
        return {x[k], y[k], f.z};
    }
    static PhongTexturedVertex shaded(const Face& f, int k) {
        const FloatDepthCorner c = corner(f, k);
        return {c.x, c.y, f.z, f.n, f.s, f.t};
    }
    FragmentLists lists() { return {counts.data(), starts.data(), depths.data() + 1, kW, kH}; }

    // Counts every face, gives each pixel its list start in pixel order and fills the lists with
    // the far depth, then collects every face's depths in every quadrant.
    void collect(const std::vector<Face>& faces) {
        for (const Face& f : faces) {
            countFragments(corner(f, 0), corner(f, 1), corner(f, 2), counts.data(), kW, kH, kWhole);
        }
        std::uint32_t position = 0;
        for (int p = 0; p < kW * kH; ++p) {
            starts[p] = position;
            position += counts[p];
        }
        depths.assign(position + 2, kFar);
        depths.front() = depths.back() = kGuard;
        for (int q = 0; q < 4; ++q) {
            for (const Face& f : faces) {
                collectFragmentDepths(corner(f, 0), corner(f, 1), corner(f, 2), lists(),
                                      quadrantBand(q, kW, kH));
            }
        }
    }
    void shade(const Face& f) {
        for (int q = 0; q < 4; ++q) {
            shadeFragments(shaded(f, 0), shaded(f, 1), shaded(f, 2), lists(), texture.data(), lanes,
                           pixels.data(), quadrantBand(q, kW, kH));
        }
    }
    std::uint32_t pixel(int x, int y) const { return pixels[y * kW + x]; }
    std::vector<float> listOf(int x, int y) const {
        const float* first = depths.data() + 1 + starts[y * kW + x];
        return std::vector<float>(first, first + counts[y * kW + x]);
    }
    // The colour layer k of a face adds at pixel (2, 3) by the rule: weight (10 - k) / 10, the
    // highlight (the power of the dot product itself) only on layer 0.
    std::uint32_t layerColour(const Face& f, int k) const {
        return weightedColour(f.n.x, f.n.y, f.n.z, f.s, f.t, static_cast<float>(10 - k) / 10.0f,
                              k == 0, true, texture, lights);
    }
};

TEST_F(Peeling, OneFaceAddsItsFullColourWithTheHighlight) {
    const Face f{10.0f};
    collect({f});
    EXPECT_EQ(listOf(2, 3), std::vector<float>{10.0f});
    shade(f);
    EXPECT_EQ(pixel(2, 3), layerColour(f, 0));
    EXPECT_NE(layerColour(f, 0), layerColour(f, 1));
}

// Layer 0 takes the 16th power of the dot product itself: a face turned away from every light
// still carries the full highlight there. Light 1's dot product is -1, so its light is
// (0 + ambient) + specular: blue 30 + 255 and green 41 + 255, both capped at 255, red 30 + 5;
// times the texel (168, 152, 130) at (40, 70): 167, 151, 17. The power of the clamped factor
// would leave the largest ambient (30, 41, 30): 19, 24, 15.
TEST_F(Peeling, TheHighlightOfLayerZeroIsThePowerOfTheDotProduct) {
    const Face away{10.0f, {0.0f, 0.0f, 1.0f}};
    collect({away});
    shade(away);
    EXPECT_EQ(pixel(2, 3), 0x001197A7u);
    EXPECT_EQ(weightedColour(0, 0, 1, 40, 70, 1.0f, true, false, texture, lights), 0x000F1813u);
}

TEST_F(Peeling, TwoFacesTheNearerFullyTheFartherAtNineTenthsInEitherOrder) {
    const Face nearer{10.0f}, farther{20.0f};
    for (const bool nearFirst : {true, false}) {
        const std::vector<Face> faces =
            nearFirst ? std::vector<Face>{nearer, farther} : std::vector<Face>{farther, nearer};
        collect(faces);
        EXPECT_EQ(listOf(2, 3), (std::vector<float>{10.0f, 20.0f})) << nearFirst;
        std::fill(pixels.begin(), pixels.end(), 0u);
        for (const Face& f : faces) shade(f);
        EXPECT_EQ(pixel(2, 3), addSaturated(layerColour(nearer, 0), layerColour(farther, 1)))
            << nearFirst;
        std::fill(counts.begin(), counts.end(), 0);
    }
}

TEST_F(Peeling, TwoFacesOneApartBothMatchTheFirstEntry) {
    const Face a{10.0f, kFacing, 100, 100}, b{11.0f, kFacing, 300, 200};
    collect({a, b});
    shade(a);
    shade(b);
    EXPECT_EQ(pixel(2, 3), addSaturated(layerColour(a, 0), layerColour(b, 0)));
}

// Twelve faces on one pixel, in no particular order: the ten nearest are shaded with weights
// 1.0 down to 0.1, the two farthest not at all.
TEST_F(Peeling, TwelveFacesTenShadedTwoSkipped) {
    std::vector<Face> faces;
    for (const int k : {7, 2, 11, 0, 5, 9, 1, 10, 3, 6, 8, 4}) {
        faces.push_back(Face{10.0f + 10.0f * static_cast<float>(k)});
    }
    collect(faces);
    const std::vector<float> list = listOf(2, 3);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (const Face& f : faces) {
        const int k = static_cast<int>((f.z - 10.0f) / 10.0f);
        std::fill(pixels.begin(), pixels.end(), 0u);
        shade(f);
        EXPECT_EQ(pixel(2, 3), k < 10 ? layerColour(f, k) : 0u) << k;
    }
}

// With fewer than ten entries and no match (a face the collection did not see), the layer is
// the list's length.
TEST_F(Peeling, NoMatchInAShortListTakesTheListsLength) {
    collect({Face{10.0f}, Face{20.0f}});
    const Face unseen{40.0f};
    shade(unseen);
    EXPECT_EQ(pixel(2, 3), layerColour(unseen, 2));
}

// The layer of a fragment against the rule written out, in lists of one to twelve entries
// (short lists are searched in one compare, longer ones entry by entry): at each entry's own
// depth, at the edges of the front tolerance z - 1.1 < e <= z + 1.1 on either side, and between
// entries (no match: the list's length below ten entries, no shading from ten on).
TEST_F(Peeling, TheLayerIsTheFirstOfTheFirstTenEntriesWithinTheTolerance) {
    for (int n = 1; n <= 12; ++n) {
        std::vector<Face> faces;
        for (int i = 0; i < n; ++i) faces.push_back(Face{10.0f + 3.0f * static_cast<float>(i)});
        std::fill(counts.begin(), counts.end(), std::uint8_t{0});
        collect(faces);
        const std::vector<float> list = listOf(2, 3);
        ASSERT_EQ(list.size(), static_cast<std::size_t>(n));
        auto ruleLayer = [&list, n](float z) {
            const int searched = std::min(n, 10);
            for (int k = 0; k < searched; ++k) {
                if (z - 1.1f < list[k] && list[k] <= z + 1.1f) return k;
            }
            return n < 10 ? n : -1;
        };
        std::vector<float> probes;
        for (const float e : list) {
            for (const float d : {0.0f, 1.0f, -1.0f, 1.1f, -1.1f, 1.2f, -1.2f, 1.5f}) {
                probes.push_back(e + d);
                probes.push_back(std::nextafter(e + d, 0.0f));
                probes.push_back(std::nextafter(e + d, 1e9f));
            }
        }
        probes.push_back(1000.0f);
        for (const float z : probes) {
            const Face probe{z, {0.1f, 0.2f, -1.0f}};
            const int k = ruleLayer(z);
            std::fill(pixels.begin(), pixels.end(), 0u);
            shade(probe);
            EXPECT_EQ(pixel(2, 3), k >= 0 ? layerColour(probe, k) : 0u) << n << " at " << z;
        }
    }
}

TEST_F(Peeling, ACoordinateOf600SamplesAs510) {
    texture = [] {
        std::vector<std::uint32_t> t(testing::kTexels);
        std::mt19937 random(5);
        for (auto& texel : t) texel = static_cast<std::uint32_t>(random());
        return t;
    }();
    const Face far{10.0f, {0.2f, 0.1f, -1.0f}, 600, 600},
        capped{10.0f, {0.2f, 0.1f, -1.0f}, 510, 510}, inside{10.0f, {0.2f, 0.1f, -1.0f}, 509, 510};
    collect({far});
    shade(far);
    const std::uint32_t got = pixel(2, 3);
    EXPECT_EQ(got, layerColour(capped, 0));
    EXPECT_NE(got, layerColour(inside, 0));
}

TEST_F(Peeling, RowZeroIsNeverCoveredOrShaded) {
    const Face f{10.0f, kFacing, 40, 70, 1, 0, 12, 0, 0, 6};
    collect({f});
    for (int x = 0; x < kW; ++x) EXPECT_EQ(counts[x], 0) << x;
    EXPECT_EQ(counts[1 * kW + 2], 1);
    shade(f);
    for (int x = 0; x < kW; ++x) EXPECT_EQ(pixel(x, 0), 0u) << x;
    EXPECT_NE(pixel(2, 1), 0u);
}

// Counts stop at 255: the list holds the 255 nearest depths in order, the deepest dropping
// out, and nothing is written outside the pixel's list.
TEST_F(Peeling, SaturatedCountsKeepTheNearestAndStayInTheirLists) {
    std::vector<Face> faces;
    // A small triangle over pixels (1..2, 2), 300 times at distinct depths in mixed order.
    for (int i = 0; i < 300; ++i) {
        faces.push_back(
            Face{static_cast<float>((i * 7919) % 300), kFacing, 40, 70, 1, 2, 3, 2, 1, 3});
    }
    collect(faces);
    EXPECT_EQ(counts[2 * kW + 1], 255);
    EXPECT_EQ(counts[2 * kW + 2], 255);
    std::vector<float> nearest;
    for (int i = 0; i < 255; ++i) nearest.push_back(static_cast<float>(i));
    EXPECT_EQ(listOf(1, 2), nearest);
    EXPECT_EQ(listOf(2, 2), nearest);
    EXPECT_EQ(depths.front(), kGuard);
    EXPECT_EQ(depths.back(), kGuard);
    EXPECT_EQ(depths.size(), 2u + 2 * 255);
}

// Counting a whole row (sixteen counts at a time) saturates as pixel by pixel does: 300 faces
// over row 4 from column 0 to the view's width, and 300 over columns 3 .. 12 of row 5.
TEST_F(Peeling, CountsSaturateAt255OverWideSpans) {
    for (int i = 0; i < 300; ++i) {
        countFragments({0, 4, 1.0f}, {kW, 4, 1.0f}, {0, 5, 1.0f}, counts.data(), kW, kH, kWhole);
        countFragments({3, 5, 1.0f}, {12, 5, 1.0f}, {3, 6, 1.0f}, counts.data(), kW, kH, kWhole);
        if (i == 99) {
            EXPECT_EQ(counts[4 * kW + 7], 100);
        }
    }
    for (int p = 0; p < kW * kH; ++p) {
        const int x = p % kW, y = p / kW;
        const bool covered = y == 4 || (y == 5 && x >= 3 && x < 12);
        EXPECT_EQ(counts[p], covered ? 255 : 0) << x << ", " << y;
    }
}

// The collection against the rule written out, entry by entry and bit for bit, at pixel (1, 2),
// the left end of every span (whose depth is the face's own, unstepped): faces over pixels
// (1..2, 2) in random order at depths with many ties (+0 and -0 among them, which compare
// equal) and one that is not a number, as few as one and more than a list holds (lists of one
// to five entries, rewritten in one go up to four, and long ones). Each depth goes before the
// first entry it is nearer than, the last entry dropping out; one nearer than none, or not a
// number, changes nothing.
TEST_F(Peeling, TheCollectionIsTheSortedInsertionOfEveryDepth) {
    std::mt19937 random(11);
    const float levels[] = {0.0f, -0.0f, 1.0f, 2.5f, 3.0f, 7.0f, 7.0f, 40.0f, kFar, 1e9f};
    for (int round = 0; round < 8; ++round)
        for (int faceCount : {0, 1, 2, 3, 4, 5, 9, 254, 255, 300})
            for (bool tail : {false, true}) {
                if (faceCount == 0 && !tail) continue;
                // The random depths, then (with tail) one that is not a number and one beyond the
                // far depth, which come last so that they meet lists full of nearer depths.
                std::vector<float> zs;
                for (int i = 0; i < faceCount; ++i) {
                    zs.push_back(i == faceCount / 2 && faceCount > 5
                                     ? std::numeric_limits<float>::quiet_NaN()
                                     : levels[random() % std::size(levels)]);
                }
                if (tail) {
                    zs.push_back(std::numeric_limits<float>::quiet_NaN());
                    zs.push_back(1e9f);
                }
                std::vector<Face> faces;
                std::vector<float> rule(std::min<std::size_t>(zs.size(), 255), kFar);
                for (float z : zs) {
                    faces.push_back(Face{z, kFacing, 40, 70, 1, 2, 3, 2, 1, 3});
                    const auto at =
                        std::find_if(rule.begin(), rule.end(), [z](float e) { return z < e; });
                    if (at == rule.end()) continue;
                    rule.insert(at, z);
                    rule.pop_back();
                }
                std::fill(counts.begin(), counts.end(), std::uint8_t{0});
                collect(faces);
                auto bits = [](const std::vector<float>& list) {
                    std::vector<std::uint32_t> b;
                    for (float e : list) b.push_back(std::bit_cast<std::uint32_t>(e));
                    return b;
                };
                EXPECT_EQ(bits(listOf(1, 2)), bits(rule)) << faceCount << " " << tail;
                EXPECT_EQ(depths.front(), kGuard);
                EXPECT_EQ(depths.back(), kGuard);
            }
}

// Counting covers exactly the pixels that collecting covers over the four quadrants, and each
// quadrant's passes touch only the lists and pixels of its own pixels: random triangles whose
// corners lie on rows 1 .. h - 1 (a corner row inside each quadrant's rows whenever the
// triangle reaches them).
TEST_F(Peeling, CountsMatchTheCollectionAndQuadrantsKeepToThemselves) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> column(-6, kW + 6), row(1, kH - 1);
    std::uniform_real_distribution<float> depth(0.0f, 50.0f);
    std::vector<Face> faces;
    for (int i = 0; i < 40; ++i) {
        Face f{depth(random)};
        f.x0 = static_cast<std::int16_t>(column(random));
        f.x1 = static_cast<std::int16_t>(column(random));
        f.x2 = static_cast<std::int16_t>(column(random));
        f.y0 = static_cast<std::int16_t>(row(random));
        f.y1 = static_cast<std::int16_t>(row(random));
        f.y2 = static_cast<std::int16_t>(row(random));
        faces.push_back(f);
    }
    collect(faces);
    // The counts are those of the written-out walk over the whole view.
    std::vector<std::uint8_t> walked(kW * kH, 0);
    for (const Face& f : faces) {
        testing::walkFloatTriangle(
            shaded(f, 0), shaded(f, 1), shaded(f, 2), kWhole,
            [](const testing::WalkAttributes&, const testing::WalkAttributes&, int) {
                return testing::WalkAttributes{};
            },
            [&](int x, int y, const testing::WalkAttributes&) { ++walked[y * kW + x]; });
    }
    EXPECT_EQ(counts, walked);
    int covered = 0;
    for (int p = 0; p < kW * kH; ++p) {
        const std::vector<float> list = listOf(p % kW, p / kW);
        EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](float e) { return e == kFar; })) << p;
        covered += list.empty() ? 0 : 1;
    }
    EXPECT_GT(covered, kW * kH / 2);
    // Quadrant by quadrant: the lists and pixels outside it stay as they were.
    for (int q = 0; q < 4; ++q) {
        const RenderBand quadrant = quadrantBand(q, kW, kH);
        const std::vector<float> before = depths;
        std::fill(pixels.begin(), pixels.end(), 0u);
        for (const Face& f : faces) {
            collectFragmentDepths(corner(f, 0), corner(f, 1), corner(f, 2), lists(), quadrant);
            shadeFragments(shaded(f, 0), shaded(f, 1), shaded(f, 2), lists(), texture.data(), lanes,
                           pixels.data(), quadrant);
        }
        for (int p = 0; p < kW * kH; ++p) {
            const int x = p % kW, y = p / kW;
            const bool mine = y >= quadrant.drawnRowLo() && y < quadrant.drawnRowHi() &&
                              x >= quadrant.columnLo() && x < quadrant.columnHi();
            if (mine) continue;
            EXPECT_EQ(pixel(x, y), 0u) << q << " at " << x << ", " << y;
            for (std::uint32_t e = starts[p]; e < starts[p] + counts[p]; ++e)
                EXPECT_EQ(depths[1 + e], before[1 + e]) << q << " at " << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace quorlane
