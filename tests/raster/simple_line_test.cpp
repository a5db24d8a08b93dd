/*
 * Draws single lines into a blank image, gathers the painted pixels as a set of coordinates and
 * compares that set with a hand-written one, or checks that no row was left empty. A separate test
 * runs the dword fill inside a larger patterned buffer, so that writes outside the requested range
 * show up.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "raster/raster.h"

namespace quorlane {
namespace {

constexpr int kW = 20, kH = 12;
using Pixels = std::set<std::pair<int, int>>;

// The line call gets the row pitch but no height, so end points must stay within the 20 by 12
// image. Zero marks an unpainted pixel, and a set cannot show a pixel painted twice.
Pixels drawn(int x0, int y0, int x1, int y1) {
    std::vector<std::uint32_t> image(kW * kH, 0);
    drawSimpleLine(x0, y0, x1, y1, 0x00ABCDEF, image.data(), kW);
    Pixels out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (image[y * kW + x] == 0) continue;
            EXPECT_EQ(image[y * kW + x], 0x00ABCDEFu);
            out.insert({x, y});
        }
    return out;
}

// Both ends are included, so row(0, 0, 7) is eight pixels.
Pixels row(int y, int from, int to) {
    Pixels p;
    for (int x = from; x <= to; ++x) p.insert({x, y});
    return p;
}

TEST(SimpleLine, Cases) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const Case cases[] = {
        {10, 5, 10, 5, {{10, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},
        {3, 3, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}}},  // walked from the top end
        {0, 0, 8, 0, row(0, 0, 7)},
        {8, 0, 0, 0, row(0, 0, 7)},
        {4, 2, 4, 6, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}},
        // Shallow: rows = 2, slope = 6 * 65536 / 2; runs 0..2 and 3..5, short of x = 6.
        {0, 0, 6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}},
        // Right to left: slope = -3 * 65536; each run is drawn from min to max - 1.
        {6, 0, 0, 1, {{3, 0}, {4, 0}, {5, 0}, {0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawn(c.x0, c.y0, c.x1, c.y1), c.expected)
            << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
}

TEST(SimpleLine, EveryRowGetsAPixel) {
    // The line spans 12 rows and moves at most 10 columns, under one pixel per row, where a run
    // from min to max - 1 could come out empty.
    for (int x1 = 0; x1 < kW; ++x1) {
        const Pixels p = drawn(9, 0, x1, kH - 1);
        for (int y = 0; y < kH; ++y) {
            bool any = false;
            for (const auto& [x, py] : p) any |= py == y;
            EXPECT_TRUE(any) << x1 << " row " << y;
        }
    }
}

TEST(Fill, WritesExactlyCountEntries) {
    for (std::size_t count : {0u, 4u, 12u, 16u, 20u, 52u, 1000u, 1u, 3u, 7u, 17u}) {
        for (std::size_t offset : {0u, 1u, 4u}) {  // 4 bytes in: misaligned
            // The furthest write ends at entry 1004, leaving 36 patterned entries to reveal an
            // overrun.
            alignas(16) std::uint32_t buffer[1040];
            for (auto& v : buffer) v = 0x11111111;
            fillDwords(buffer + offset, count, 0xCAFEBABE);
            for (std::size_t i = 0; i < 1040; ++i) {
                const bool inside = i >= offset && i < offset + count;
                ASSERT_EQ(buffer[i], inside ? 0xCAFEBABEu : 0x11111111u)
                    << count << " " << offset << " " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quorlane
