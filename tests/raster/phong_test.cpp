// The per-pixel lit triangles: colours at known normals with the initial lights, the
// second-layer highlight rule, the capped bilinear coordinates and the quadrant clipping.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/map_fixture.h"
#include "raster/phong_lights_fixture.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::floatCanvas;
using testing::initialPhongLights;
using testing::uniformMap;

constexpr std::uint32_t kBase = 0x00AA3333u;  // red 0xAA, green 0x33, blue 0x33

std::uint32_t red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
std::uint32_t green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
std::uint32_t blue(std::uint32_t p) {
    return p & 0xFF;
}

// One pixel of drawPhongSpan at (1, 0) with a constant normal and depth 10.
std::uint32_t phongPixel(Vector3 n, float depth2 = kFloatDepthClear) {
    const auto lights = initialPhongLights();
    auto c = floatCanvas(4, 1);
    const std::vector<float> second(4, depth2);
    drawPhongSpan(0, {0, 10.0f, n}, {3, 10.0f, n}, kBase, PhongLightLanes(lights.data()),
                  second.data(), c.target(), {0, 1, 0, 4});
    EXPECT_EQ(c.depthAt(1, 0), 10.0f);
    return c.pixel(1, 0);
}

TEST(PhongSpan, AwayFromAllLightsTheBaseTimesTheLargestAmbient) {
    // Ambient maxima 30, 41, 30 (blue, green, red): 51 * 30 >> 8, 51 * 41 >> 8, 170 * 30 >> 8.
    const std::uint32_t p = phongPixel({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(blue(p), 5u);
    EXPECT_EQ(green(p), 8u);
    EXPECT_EQ(red(p), 19u);
    EXPECT_EQ(p >> 24, 0u);
}

TEST(PhongSpan, StraightAtLightOne) {
    // Light 1 wins every channel: red (170 * (44 + 30 + 5)) >> 8 = 52, green
    // (51 * (49 + 41 + 255)) >> 8 = 68, blue (51 * (50 + 30 + 255)) >> 8 = 66.
    const std::uint32_t p = phongPixel({0.0f, 0.0f, -1.0f});
    EXPECT_EQ(red(p), 52u);
    EXPECT_EQ(green(p), 68u);
    EXPECT_EQ(blue(p), 66u);
}

TEST(PhongSpan, ASecondLayerDepthWithinReachReplacesTheHighlightByTheFactor) {
    // Depth 10 against second-layer depths: within 1.1 (upper bound included) the highlight
    // of light 1 becomes d = 1: blue (51 * (50 + 30 + 1)) >> 8 = 16.
    struct Case {
        float second;
        std::uint32_t blue;
    };
    for (const Case k : {Case{11.0f, 16u}, Case{9.0f, 16u}, Case{11.2f, 66u}, Case{8.8f, 66u},
                         Case{10.0f + 1.1f, 16u}}) {
        EXPECT_EQ(blue(phongPixel({0.0f, 0.0f, -1.0f}, k.second)), k.blue) << k.second;
    }
}

TEST(PhongSpan, TheNormalIsNormalisedPerPixel) {
    EXPECT_EQ(phongPixel({0.0f, 0.0f, -7.5f}), phongPixel({0.0f, 0.0f, -1.0f}));
}

// One pixel of drawPhongTexturedSpan at (1, 0) with constant coordinates.
std::uint32_t texturedPhongPixel(Vector3 n, float s, float t,
                                 const std::vector<std::uint32_t>& texture) {
    const auto lights = initialPhongLights();
    auto c = floatCanvas(4, 1);
    drawPhongTexturedSpan(0, {0, 10.0f, n, s, t}, {3, 10.0f, n, s, t}, texture.data(),
                          PhongLightLanes(lights.data()), c.target(), {0, 1, 0, 4});
    return c.pixel(1, 0);
}

TEST(PhongTexturedSpan, AwayFromAllLightsIsBlack) {
    const std::vector<std::uint32_t> white = uniformMap(0x00FFFFFFu);
    EXPECT_EQ(texturedPhongPixel({0.0f, 0.0f, 1.0f}, 5.0f, 5.0f, white), 0u);
}

TEST(PhongTexturedSpan, FullLightOnWhiteIsAtMost254) {
    const std::vector<std::uint32_t> white = uniformMap(0x00FFFFFFu);
    // Light 1: d * (50, 49, 44) + d^16 * (255, 255, 5): blue and green reach the cap of 255,
    // red (44 + 5) * 255 >> 8 = 48.
    const std::uint32_t p = texturedPhongPixel({0.0f, 0.0f, -1.0f}, 5.0f, 5.0f, white);
    EXPECT_EQ(p, 0x0030FEFEu);
}

TEST(PhongTexturedSpan, CoordinatesOf511AndMoreBehaveAs510) {
    // Only the last column and row are white: a coordinate capped at 510 gives them weight 0.
    std::vector<std::uint32_t> texture = uniformMap(0u);
    for (int i = 0; i < 512; ++i) {
        texture[i * 512 + 511] = 0x00FFFFFFu;
        texture[511 * 512 + i] = 0x00FFFFFFu;
    }
    const Vector3 n{0.0f, 0.0f, -1.0f};
    EXPECT_EQ(texturedPhongPixel(n, 511.0f, 20.0f, texture), 0u);
    EXPECT_EQ(texturedPhongPixel(n, 20.0f, 511.0f, texture), 0u);
    EXPECT_EQ(texturedPhongPixel(n, 65535.0f, 65535.0f, texture), 0u);
    EXPECT_EQ(texturedPhongPixel(n, 510.5f, 20.0f, texture), 0u);
    // Column 510 is reached by weight: half way from 509 to it gives half the white.
    for (int i = 0; i < 512; ++i) texture[i * 512 + 510] = 0x00FFFFFFu;
    EXPECT_EQ(texturedPhongPixel(n, 509.5f, 20.0f, texture), 0x00187F7Fu);
    EXPECT_EQ(texturedPhongPixel(n, 511.0f, 20.0f, texture), 0x0030FEFEu);
}

// A pixel whose interpolated normal vanishes gets the colour of a normal that faces no light
// (every dot product 0): the base times the largest ambient in mode 15, black in mode 16. The
// span runs from (0, 0, -1) to (0, 0, 1), so its middle pixel interpolates to exactly 0; the
// other normals are too short for the estimate or not finite.
TEST(PhongSpans, AVanishedNormalIsLitAsANormalFacingNoLight) {
    const auto lights = initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    const std::vector<std::uint32_t> white = uniformMap(0x00FFFFFFu);
    const std::vector<float> second(4, kFloatDepthClear);
    const std::uint32_t plainAway = phongPixel({0.0f, 0.0f, 1.0f});
    ASSERT_EQ(plainAway, 0x00130805u);
    auto middle = [&](Vector3 left, Vector3 right, bool mapped) {
        auto c = floatCanvas(4, 1);
        if (mapped) {
            drawPhongTexturedSpan(0, {0, 10.0f, left, 5.0f, 5.0f}, {2, 10.0f, right, 5.0f, 5.0f},
                                  white.data(), lanes, c.target(), {0, 1, 0, 4});
        } else {
            drawPhongSpan(0, {0, 10.0f, left}, {2, 10.0f, right}, kBase, lanes, second.data(),
                          c.target(), {0, 1, 0, 4});
        }
        EXPECT_EQ(c.depthAt(1, 0), 10.0f);
        return c.pixel(1, 0);
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 left, right;
    };
    for (const Case k : {Case{{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}},
                         Case{{-1e-20f, -1e-20f, -1e-20f}, {-1e-20f, -1e-20f, -1e-20f}},
                         Case{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                         Case{{kNaN, 0.0f, -1.0f}, {kNaN, 0.0f, -1.0f}},
                         Case{{0.0f, kInf, -1.0f}, {0.0f, kInf, -1.0f}}}) {
        EXPECT_EQ(middle(k.left, k.right, false), plainAway) << k.left.x << " " << k.left.z;
        EXPECT_EQ(middle(k.left, k.right, true), 0u) << k.left.x << " " << k.left.z;
    }
}

// The quadrant layout of an 8 x 4 view: quadrant 0 columns 0..3, quadrant 1 columns 4..7.
TEST(PhongSpan, TheBoundaryColumnBelongsToTheQuadrantThatStartsThere) {
    const auto lights = initialPhongLights();
    const std::vector<float> second(32, kFloatDepthClear);
    const Vector3 n{0.0f, 0.0f, -1.0f};
    const PhongSpanEnd a{1, 2.0f, n}, b{7, 8.0f, n};
    for (int k : {0, 1}) {
        auto c = floatCanvas(8, 4);
        drawPhongSpan(1, a, b, kBase, PhongLightLanes(lights.data()), second.data(), c.target(),
                      quadrantBand(k, 8, 4));
        EXPECT_EQ(c.picture()[1], k == 0 ? ".###...." : "....###.");
        if (k == 1) {
            EXPECT_EQ(c.depthAt(4, 1), 2.0f + 1.0f * 3.0f);
        }
    }
}

// A triangle is kept in a quadrant when one vertex row or one vertex column falls inside it.
TEST(PhongTriangle, QuadrantTestOnRowsOrColumns) {
    const auto lights = initialPhongLights();
    const std::vector<float> second(64, kFloatDepthClear);
    const Vector3 n{0.0f, 0.0f, -1.0f};
    const RenderBand topRight = quadrantBand(1, 8, 8);  // rows 0..3, columns 4..7
    struct Case {
        std::int16_t x0, x1, x2;
        bool drawn;
    };
    // Rows -2, 10, 10 are all outside the quadrant's rows.
    for (const Case k : {Case{5, 30, -20, true}, Case{0, 30, -20, false}, Case{4, 30, -20, false},
                         Case{0, 30, 8, true}}) {
        auto c = floatCanvas(8, 8);
        drawPhongTriangle({k.x0, -2, 1.0f, n}, {k.x1, 10, 1.0f, n}, {k.x2, 10, 1.0f, n}, kBase,
                          PhongLightLanes(lights.data()), second.data(), c.target(), topRight);
        EXPECT_EQ(!c.drawnRows().empty(), k.drawn) << k.x0 << " " << k.x2;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (x < 4 || y >= 4) {
                    EXPECT_EQ(c.pixel(x, y), 0u);
                }
            }
        }
    }
}

TEST(PhongTriangle, DepthIsTheInterpolatedFloat) {
    const auto lights = initialPhongLights();
    const std::vector<float> second(64, kFloatDepthClear);
    const Vector3 n{0.0f, 0.0f, -1.0f};
    auto c = floatCanvas(8, 8);
    // Rows 0..3 with the long edge at column 0, depth from 1 to 5 over 4 rows.
    drawPhongTriangle({0, 0, 1.0f, n}, {6, 0, 1.0f, n}, {0, 4, 5.0f, n}, kBase,
                      PhongLightLanes(lights.data()), second.data(), c.target(), {0, 8, 0, 8});
    EXPECT_EQ(c.drawnRows(), testing::rowRange(0, 3));
    EXPECT_EQ(c.depthAt(0, 2), 3.0f);
    EXPECT_EQ(red(c.pixel(0, 2)), 52u);
}

// With one normal at every corner, each pixel a triangle draws has the colour a span with that
// normal gives, whatever the number of pixels its rows hold (the pixels are lit in groups of
// four across the rows), and no other pixel is touched.
TEST(PhongTriangle, EveryDrawnPixelGetsTheColourOfItsNormal) {
    const auto lights = initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    const std::vector<float> second(16 * 12, kFloatDepthClear);
    const std::vector<std::uint32_t> white = uniformMap(0x00FFFFFFu);
    const Vector3 n{0.3f, -0.2f, -1.0f};
    const std::uint32_t plain = phongPixel(n), textured = texturedPhongPixel(n, 5.0f, 5.0f, white);
    ASSERT_NE(plain, 0u);
    ASSERT_NE(textured, 0u);
    struct Case {
        std::int16_t x0, y0, x1, y1, x2, y2;
    };
    for (const Case k : {Case{0, 0, 15, 2, 3, 11}, Case{1, 1, 6, 1, 1, 9}, Case{14, 0, 0, 5, 9, 11},
                         Case{-5, -3, 20, 6, 4, 14}, Case{7, 0, 8, 11, 6, 11}}) {
        for (const bool mapped : {false, true}) {
            auto c = floatCanvas(16, 12);
            if (mapped) {
                drawPhongTexturedTriangle({k.x0, k.y0, 1.0f, n, 5, 5}, {k.x1, k.y1, 1.0f, n, 5, 5},
                                          {k.x2, k.y2, 1.0f, n, 5, 5}, white.data(), lanes,
                                          c.target(), {0, 12, 0, 16});
            } else {
                drawPhongTriangle({k.x0, k.y0, 1.0f, n}, {k.x1, k.y1, 1.0f, n},
                                  {k.x2, k.y2, 1.0f, n}, kBase, lanes, second.data(), c.target(),
                                  {0, 12, 0, 16});
            }
            int drawn = 0;
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const bool written = c.depthAt(x, y) == 1.0f;
                    drawn += written ? 1 : 0;
                    EXPECT_EQ(c.pixel(x, y), written ? (mapped ? textured : plain) : 0u)
                        << k.x0 << " " << k.y0 << " " << mapped << " at " << x << ", " << y;
                }
            }
            EXPECT_GT(drawn, 4) << k.x0 << " " << k.y0;
        }
    }
}

}  // namespace
}  // namespace quorlane
