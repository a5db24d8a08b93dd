// The point grid of the redundant-vertex sweep and the crack search: whatever the spread of the
// points (beyond the cells the grid may have, too) and whatever the box, a box hands out every
// finite point inside it once, and the runs the sweep walks are the cells in number order,
// each in point order.
#include "meshops/point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace quorlane {
namespace {

std::vector<Vector3> randomPoints(std::mt19937& generator, float spread, std::uint32_t n) {
    std::uniform_real_distribution<float> coordinate(-spread, spread);
    std::vector<Vector3> points;
    for (std::uint32_t i = 0; i < n; ++i) {
        points.push_back({coordinate(generator), coordinate(generator), coordinate(generator)});
        if (i % 7 == 3) points.push_back(points.back());  // the same place twice
    }
    return points;
}

bool inside(const Vector3& q, const Vector3& lo, const Vector3& hi) {
    return lo.x <= q.x && q.x <= hi.x && lo.y <= q.y && q.y <= hi.y && lo.z <= q.z && q.z <= hi.z;
}

TEST(PointGrid, EveryBoxHandsOutEveryFinitePointInsideItOnce) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        float spread;    // of the points
        double cell;     // the smallest cell
        float boxSides;  // of the boxes
    } cases[] = {
        {1.0f, 1.0 / 4096, 0.001f},  // the crack search's grid over a unit object
        {1.0f, 0.01, 0.05f},         // cells far wider than the boxes
        {1e7f, 1.0 / 4096, 50.0f},   // more cells than a grid may have: they are widened
        {1.0f, 0.3, 2.5f},           // boxes beyond the points on every side
    };
    std::mt19937 generator(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spread);
        std::vector<Vector3> points = randomPoints(generator, c.spread, 400);
        points[5] = {kInf, 0, 0};  // left out
        points[9] = {0, std::nanf(""), 0};
        const auto n = static_cast<std::uint32_t>(points.size());
        PointGrid grid;
        const PointBounds bounds = finitePointBounds(points.data(), n);
        EXPECT_EQ(bounds.count, n - 2);
        ASSERT_TRUE(grid.build(points.data(), n, bounds, c.cell));
        ASSERT_TRUE(grid.buildIndex());
        std::uniform_real_distribution<float> place(-c.spread * 1.2f, c.spread * 1.2f);
        std::uniform_real_distribution<float> side(0, c.boxSides);
        for (int b = 0; b < 300; ++b) {
            // Boxes around points (the crack search's use) and anywhere.
            const Vector3 at = b % 2 == 0 && !std::isinf(points[b].x) && !std::isnan(points[b].y)
                                   ? points[b]
                                   : Vector3{place(generator), place(generator), place(generator)};
            const Vector3 lo{at.x - side(generator), at.y - side(generator),
                             at.z - side(generator)};
            const Vector3 hi{at.x + side(generator), at.y + side(generator),
                             at.z + side(generator)};
            std::vector<std::uint32_t> visited;
            grid.visitBox(lo, hi, [&](std::uint32_t i) { visited.push_back(i); });
            std::vector<std::uint32_t> seen = visited;
            std::sort(seen.begin(), seen.end());
            ASSERT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "twice";
            for (std::uint32_t i = 0; i < n; ++i) {
                const bool found = std::binary_search(seen.begin(), seen.end(), i);
                if (i == 5 || i == 9) {
                    EXPECT_FALSE(found);
                } else if (inside(points[i], lo, hi)) {
                    ASSERT_TRUE(found) << "box " << b << " misses point " << i;
                }
            }
        }
        // The runs: the cells in number order, each the points of its cell in point order.
        const PointGrid::Entry* e = grid.entries();
        ASSERT_EQ(grid.size(), n - 2);
        for (std::uint32_t k = 0; k < grid.size(); ++k) {
            const Vector3& q = points[e[k].point];
            const GridFrame& f = grid.frame();
            EXPECT_EQ(e[k].key, f.key(f.cellOf(0, q.x), f.cellOf(1, q.y), f.cellOf(2, q.z)));
            if (k + 1 == grid.size()) continue;
            const bool sameCell = e[k + 1].key == e[k].key;
            EXPECT_TRUE(sameCell ? e[k].point < e[k + 1].point : e[k].key < e[k + 1].key) << k;
            EXPECT_EQ(grid.runEnd(k), sameCell ? grid.runEnd(k + 1) : k + 1);
        }
    }
}

// A point set without a finite point gives an empty grid that any box finds empty.
TEST(PointGrid, NoFinitePointGivesAnEmptyGrid) {
    const std::vector<Vector3> points = {{std::nanf(""), 0, 0}};
    const PointBounds bounds = finitePointBounds(points.data(), 1);
    EXPECT_EQ(bounds.count, 0u);
    PointGrid grid;
    ASSERT_TRUE(grid.build(points.data(), 1, bounds, 0.5));
    ASSERT_TRUE(grid.buildIndex());
    EXPECT_EQ(grid.size(), 0u);
    int visits = 0;
    grid.visitBox({-1, -1, -1}, {1, 1, 1}, [&](std::uint32_t) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace quorlane
