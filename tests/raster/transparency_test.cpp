// The glass, textured glass and weighted routines and their pre-passes at the pixel: surfaces
// that add, the highlight of the front surface only, the layer weights, row 0, saturation and
// the quadrant's columns. Expected colours come from the scalar rules (raster/pixel_rules.h)
// and, where the numbers are easy, from the rule worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/canvas.h"
#include "raster/map_fixture.h"
#include "raster/phong_lights_fixture.h"
#include "raster/pixel_rules.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::addSaturated;
using testing::floatCanvas;
using testing::glassColour;
using testing::initialPhongLights;
using testing::weightedColour;

constexpr int kW = 8, kH = 4;
const RenderBand kWhole(0, kH, 0, kW);
const Vector3 kFacing{0.0f, 0.0f, -1.0f};

class Transparency : public ::testing::Test {
  protected:
    testing::Lights lights = initialPhongLights();
    PhongLightLanes lanes{lights.data()};
    std::vector<std::uint32_t> texture = testing::indexMap();

    // The nearest-depth pre-pass of one span on row y, columns 0 .. kW - 1, at depth z.
    static void front(testing::FloatCanvas& c, int y, float z) {
        drawFrontDepthSpan(y, {0, z}, {kW, z}, c.depth.data(), kW, kH, kWhole);
    }
    void glass(testing::FloatCanvas& c, int y, float z, Vector3 n) const {
        drawGlassSpan(y, {0, z, n}, {kW, z, n}, lanes, c.target(), kWhole);
    }
    void texturedGlass(testing::FloatCanvas& c, int y, float z, Vector3 n) const {
        drawGlassTexturedSpan(y, {0, z, n, 40.0f, 70.0f}, {kW, z, n, 40.0f, 70.0f}, texture.data(),
                              lanes, c.target(), kWhole);
    }
    // The textured colour of the rules at pixel 1 (coordinates 40 + 1 * 0 = 40, 70).
    std::uint32_t textured(Vector3 n, float weight, bool highlighted) const {
        return weightedColour(n.x, n.y, n.z, 40.0f, 70.0f, weight, highlighted, false, texture,
                              lights);
    }
};

// With the initial lights a normal facing the viewer, taken with |N.z|, faces away from every
// light: behind the front, per channel the strongest of 0, d diffuse + ambient with d = -1 for
// light 1 and about -0.816 for lights 2 and 3: blue 0, green 3 - 0.816 = 2.18, red
// 7 - 0.816 = 6.18. On the front the d^8 highlights add (255, 255, 5), 0.198 (255, 255, 255)
// and 0.198 (25, 255, 255): blue 30 - 50 + 255 = 235, green 41 - 49 + 255 = 247, red
// 7 - 0.816 + 50.4 = 56.6.
TEST_F(Transparency, GlassFacingTheViewerWorkedOutByHand) {
    EXPECT_EQ(glassColour(0, 0, -1, false, lights), 0x00060200u);
    EXPECT_EQ(glassColour(0, 0, -1, true, lights), 0x0039F7EBu);
    // Seen edge-on, light 1's factor is 0: about the largest ambient colour (30, 41, 30).
    EXPECT_EQ(glassColour(1, 0, 0, false, lights), 0x001E291Eu);
}

// Two surfaces at one pixel add; only the nearer carries the highlight, in either order.
TEST_F(Transparency, TwoGlassSurfacesAddOnlyTheNearerWithItsHighlight) {
    for (const bool nearFirst : {true, false}) {
        auto c = floatCanvas(kW, kH);
        front(c, 1, 20.0f);
        front(c, 1, 10.0f);
        EXPECT_EQ(c.depthAt(3, 1), 10.0f);
        glass(c, 1, nearFirst ? 10.0f : 20.0f, kFacing);
        glass(c, 1, nearFirst ? 20.0f : 10.0f, kFacing);
        EXPECT_EQ(c.pixel(3, 1), 0x003FF9EBu) << nearFirst;
        // No depth is written by the main pass.
        EXPECT_EQ(c.depthAt(3, 1), 10.0f);
    }
    for (const bool nearFirst : {true, false}) {
        auto c = floatCanvas(kW, kH);
        front(c, 1, 10.0f);
        texturedGlass(c, 1, nearFirst ? 10.0f : 20.0f, kFacing);
        texturedGlass(c, 1, nearFirst ? 20.0f : 10.0f, kFacing);
        EXPECT_EQ(c.pixel(1, 1),
                  addSaturated(textured(kFacing, 1.0f, true), textured(kFacing, 1.0f, false)))
            << nearFirst;
        EXPECT_NE(textured(kFacing, 1.0f, true), textured(kFacing, 1.0f, false));
    }
}

// The front tolerance: a stored depth D is the front of a pixel at z when z - 1.1 < D <= z + 1.1.
TEST_F(Transparency, TheFrontToleranceBounds) {
    struct Case {
        float stored, z;
        bool front;
    };
    for (const Case k :
         {Case{10.0f, 10.0f, true}, Case{10.0f, 11.0f, true}, Case{10.0f, 8.95f, true},
          Case{10.0f, 11.2f, false}, Case{10.0f, 8.8f, false}, Case{10.0f + 1.1f, 10.0f, true}}) {
        auto c = floatCanvas(kW, kH);
        front(c, 1, k.stored);
        glass(c, 1, k.z, kFacing);
        EXPECT_EQ(c.pixel(2, 1), glassColour(0, 0, -1, k.front, lights)) << k.stored << " " << k.z;
    }
}

// Row 0 gets nothing from the pre-pass, so the glass modes draw it without highlights.
TEST_F(Transparency, GlassDrawsRowZeroWithoutHighlights) {
    auto c = floatCanvas(kW, kH);
    drawFrontDepthTriangle({0, 0, 10.0f}, {kW, 0, 10.0f}, {0, kH, 10.0f}, c.depth.data(), kW, kH,
                           kWhole);
    EXPECT_EQ(c.depthAt(1, 0), kFloatDepthClear);
    EXPECT_EQ(c.depthAt(1, 1), 10.0f);
    drawGlassTriangle({0, 0, 10.0f, kFacing}, {kW, 0, 10.0f, kFacing}, {0, kH, 10.0f, kFacing},
                      lanes, c.target(), kWhole);
    EXPECT_EQ(c.pixel(1, 0), glassColour(0, 0, -1, false, lights));
    EXPECT_EQ(c.pixel(1, 1), glassColour(0, 0, -1, true, lights));
}

// Many surfaces drive a channel to 255, where it stays.
TEST_F(Transparency, ManySurfacesSaturateAndStay) {
    auto c = floatCanvas(kW, kH);
    front(c, 1, 10.0f);
    for (int i = 0; i < 300; ++i) glass(c, 1, 10.0f, kFacing);
    EXPECT_EQ(c.pixel(1, 1), 0x00FFFFFFu);
    // Behind the front (no pre-pass on row 2) each surface adds red 6 and green 2: after 60,
    // red has stopped at 255 and green reached 120.
    for (int i = 0; i < 60; ++i) glass(c, 2, 30.0f, kFacing);
    EXPECT_EQ(c.pixel(1, 2), 0x00FF7800u);
}

// The four layers take the four nearest depths in ascending order, whatever order they come
// in; a pixel's depth then selects the weight of the one layer it matches.
TEST_F(Transparency, WeightedLayersAndWeights) {
    auto c = floatCanvas(kW, kH);
    c.depth.resize(c.depth.size() * kDepthLayers, kFloatDepthClear);
    for (const float z : {30.0f, 50.0f, 10.0f, 40.0f, 20.0f}) {
        drawDepthLayersSpan(1, {0, z}, {kW, z}, c.depth.data(), kW, kH, kWhole);
    }
    const float* layers = &c.depth[(1 * kW + 1) * kDepthLayers];
    EXPECT_EQ(std::vector<float>(layers, layers + kDepthLayers),
              (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    struct Case {
        float z, weight;
        bool highlighted;
    };
    // 50 lies behind four nearer surfaces, 25 on none of the layers.
    for (const Case k :
         {Case{10.0f, 0.8f, true}, Case{20.0f, 0.5f, false}, Case{30.0f, 0.3f, false},
          Case{40.0f, 0.2f, false}, Case{50.0f, 0.1f, false}, Case{25.0f, 0.1f, false}}) {
        auto drawn = c;
        drawWeightedSpan(1, {0, k.z, kFacing, 40.0f, 70.0f}, {kW, k.z, kFacing, 40.0f, 70.0f},
                         texture.data(), lanes, drawn.target(), kWhole);
        EXPECT_EQ(drawn.pixel(1, 1), textured(kFacing, k.weight, k.highlighted)) << k.z;
        EXPECT_EQ(drawn.depth, c.depth) << k.z;
    }
    // The weights differ, so a swapped one shows.
    EXPECT_NE(textured(kFacing, 0.5f, false), textured(kFacing, 0.3f, false));
}

// Two surfaces closer than 1.1 in depth match two layers at once and both fall back to 0.1.
TEST_F(Transparency, WeightedSurfacesCloserThanTheToleranceFallBack) {
    auto c = floatCanvas(kW, kH);
    c.depth.resize(c.depth.size() * kDepthLayers, kFloatDepthClear);
    for (const float z : {10.5f, 10.0f}) {
        drawDepthLayersSpan(1, {0, z}, {kW, z}, c.depth.data(), kW, kH, kWhole);
    }
    for (const float z : {10.0f, 10.5f}) {
        drawWeightedSpan(1, {0, z, kFacing, 40.0f, 70.0f}, {kW, z, kFacing, 40.0f, 70.0f},
                         texture.data(), lanes, c.target(), kWhole);
    }
    const std::uint32_t once = textured(kFacing, 0.1f, false);
    EXPECT_EQ(c.pixel(1, 1), addSaturated(once, once));
}

// Row 0 receives nothing from the layer pre-pass or from the weighted pass.
TEST_F(Transparency, WeightedLeavesRowZero) {
    auto c = floatCanvas(kW, kH);
    c.depth.resize(c.depth.size() * kDepthLayers, kFloatDepthClear);
    drawDepthLayersTriangle({0, 0, 10.0f}, {kW, 0, 10.0f}, {0, kH, 10.0f}, c.depth.data(), kW, kH,
                            kWhole);
    EXPECT_EQ(c.depth[1 * kDepthLayers], kFloatDepthClear);
    EXPECT_EQ(c.depth[(kW + 1) * kDepthLayers], 10.0f);
    drawWeightedTriangle({0, 0, 10.0f, kFacing, 40, 70}, {kW, 0, 10.0f, kFacing, 40, 70},
                         {0, kH, 10.0f, kFacing, 40, 70}, texture.data(), lanes, c.target(),
                         kWhole);
    EXPECT_EQ(c.picture()[0], "........");
    EXPECT_EQ(c.picture()[1], "######..");
}

// Both pre-passes: a triangle with an upright edge (two corners in one column) writes the same
// depths whichever corner comes first, and some; a triangle with all three corners in one
// column writes none.
TEST_F(Transparency, PrePassesDrawUprightEdgesInAnyCornerOrder) {
    const FloatDepthCorner corners[3] = {{2, 0, 4.0f}, {2, 4, 6.0f}, {7, 2, 5.0f}};
    constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                   {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const int layers : {1, kDepthLayers}) {
        auto draw = [&](const FloatDepthCorner& a, const FloatDepthCorner& b,
                        const FloatDepthCorner& c) {
            auto canvas = floatCanvas(kW, kH);
            canvas.depth.resize(canvas.depth.size() * layers, kFloatDepthClear);
            if (layers == 1) {
                drawFrontDepthTriangle(a, b, c, canvas.depth.data(), kW, kH, kWhole);
            } else {
                drawDepthLayersTriangle(a, b, c, canvas.depth.data(), kW, kH, kWhole);
            }
            return canvas.depth;
        };
        const auto first = draw(corners[0], corners[1], corners[2]);
        EXPECT_GT(std::count_if(first.begin(), first.end(),
                                [](float d) { return d != kFloatDepthClear; }),
                  4)
            << layers;
        for (const auto& order : kOrders) {
            EXPECT_EQ(draw(corners[order[0]], corners[order[1]], corners[order[2]]), first)
                << layers << ": " << order[0] << order[1] << order[2];
        }
        const auto upright = draw({3, 0, 4.0f}, {3, 4, 6.0f}, {3, 2, 5.0f});
        EXPECT_EQ(std::count(upright.begin(), upright.end(), kFloatDepthClear),
                  static_cast<long>(upright.size()))
            << layers;
    }
}

// A main pass touches only its quadrant's pixels, however far the triangle reaches.
TEST_F(Transparency, MainPassesStayInTheirQuadrant) {
    const Vector3 n{0.3f, -0.2f, -1.0f};
    for (int k = 0; k < 4; ++k) {
        const RenderBand q = quadrantBand(k, kW, kH);
        for (int routine = 0; routine < 3; ++routine) {
            auto c = floatCanvas(kW, kH);
            c.depth.resize(c.depth.size() * kDepthLayers, kFloatDepthClear);
            const PhongTexturedVertex a{-10, 1, 5.0f, n, 10, 10}, b{30, 1, 5.0f, n, 10, 10},
                d{5, 3, 5.0f, n, 10, 10};
            if (routine == 0) {
                drawGlassTriangle({a.x, a.y, a.z, n}, {b.x, b.y, b.z, n}, {d.x, d.y, d.z, n}, lanes,
                                  c.target(), q);
            } else if (routine == 1) {
                drawGlassTexturedTriangle(a, b, d, texture.data(), lanes, c.target(), q);
            } else {
                drawWeightedTriangle(a, b, d, texture.data(), lanes, c.target(), q);
            }
            int inside = 0;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const bool mine = y >= q.drawnRowLo() && y < q.drawnRowHi() &&
                                      x >= q.columnLo() && x < q.columnHi();
                    if (!mine) {
                        EXPECT_EQ(c.pixel(x, y), 0u) << k << " " << routine;
                    }
                    inside += mine && c.pixel(x, y) != 0 ? 1 : 0;
                }
            }
            EXPECT_GT(inside, 0) << k << " " << routine;
        }
    }
}

}  // namespace
}  // namespace quorlane
