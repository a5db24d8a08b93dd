// Mode 0, "Shadow + spot light": the shadow matrix and the shadow corners (saturated to 16
// bits, none where not a number), the backdrop's corners, the pass on the workers against the
// whole view drawn on one thread, and the spot-light colours of light 1.

#include "render/shadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/kernels.h"
#include "model/lights.h"
#include "render/spot_light.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

TEST(ShadowMatrix, IsThePlaneTimesTheRayWithTheRayDotAddedOnTheDiagonal) {
    const Vector3 u{0.25f, -0.5f, 0.75f};
    const float plane[4] = {0.5f, 0.25f, 1.0f, 2.0f};
    const float d = 0.5f * 0.25f + 0.25f * -0.5f + 1.0f * 0.75f + 2.0f;  // 2.75
    const Mat4x3 m = shadowMatrix(u, plane);
    const float u4[4] = {u.x, u.y, u.z, 1.0f};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(m.m[row][column], plane[row] * u4[column] + (row == column ? d : 0.0f))
                << row << "," << column;
        }
    }
    // For a row vector: q = (plane . (v, 1)) u + D v.
    const Vector3 v{3, -2, 5};
    Vector3 q;
    transformPointArray4(m, &v, &q, 1);
    const float pv = 0.5f * 3 + 0.25f * -2 + 1.0f * 5 + 2.0f;
    EXPECT_FLOAT_EQ(q.x, pv * u.x + d * v.x);
    EXPECT_FLOAT_EQ(q.y, pv * u.y + d * v.y);
    EXPECT_FLOAT_EQ(q.z, pv * u.z + d * v.z);
}

// The plane z = 0 ((0, 0, 1, 0)) and the spot straight in front of the vertex: u = (0, 0, 1)
// exactly, D = 1, so q = v.z u + v and the shadow point is (v.x, v.y) plus the centre.
TEST(ShadowCorner, LandsOnTheCentredPointAndSaturatesFarCorners) {
    ShadowLight light;
    const float plane[4] = {0, 0, 1, 0};
    std::copy(plane, plane + 4, light.plane);
    struct Case {
        Vector3 v;
        Vector3 spot;
        int x, y;
    };
    const std::vector<Case> cases = {
        {{10, -7, 3}, {10, -7, -100}, 10 + 32, -7 + 20},
        // A ray at 45 degrees from a far vertex: q.x near +-707107, beyond 16 bits.
        {{1e6f, 0, 1}, {0, 0, -1e6f}, 32767, 20},
        {{-1e6f, 0, 1}, {0, 0, -1e6f}, -32768, 20},
        {{0, 3e6f, 1}, {0, 0, -3e6f}, 32, 32767},
    };
    for (const Case& c : cases) {
        light.spot = c.spot;
        const ShadowCorner corner = shadowCornerOf(c.v, light, 64, 40);
        EXPECT_TRUE(corner.cast);
        EXPECT_EQ(corner.point.x, c.x) << c.v.x;
        EXPECT_EQ(corner.point.y, c.y) << c.v.y;
    }
    // A vertex at the spot itself has no ray: no shadow point.
    light.spot = {5, 5, 5};
    EXPECT_FALSE(shadowCornerOf({5, 5, 5}, light, 64, 40).cast);
}

// Texture column s runs down the view, row t across it: on a numbered texture every pixel of
// row 1 reads column 1, every pixel of column 1 reads row 1; row 0 and column 0 keep the clear.
TEST(Backdrop, CoversRowsAndColumnsFromOneAtDepth5500) {
    constexpr int kW = 24, kH = 16;
    RenderRig rig(kW, kH);
    for (std::uint32_t row = 0; row < 512; ++row)
        for (std::uint32_t column = 0; column < 512; ++column)
            rig.maps.texture[row * 512 + column] = row << 12 | column;
    rig.setMode(0);
    const FrameContext c = rig.context();
    clearFrame(c, shadingModeRow(0));
    drawBackdropAndShadows(c);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            if (x == 0 || y == 0) {
                EXPECT_EQ(rig.pixel(x, y), 0u) << x << "," << y;
                EXPECT_EQ(rig.frame.depth[i], static_cast<std::uint32_t>(kFixedDepthClear));
                continue;
            }
            EXPECT_EQ(rig.frame.depth[i], 5500u * 256) << x << "," << y;
            if (y == 1) {
                EXPECT_EQ(rig.pixel(x, y) & 0xFFF, 1u) << x;
            }
            if (x == 1) {
                EXPECT_EQ(rig.pixel(x, y) >> 12, 1u) << y;
            }
        }
    }
    EXPECT_EQ(rig.pixel(1, 1), (1u << 12) | 1u);
    EXPECT_GT(rig.pixel(kW - 1, kH - 1) >> 12, 400u);    // t near 511 at the right
    EXPECT_GT(rig.pixel(kW - 1, kH - 1) & 0xFFF, 400u);  // s near 511 at the bottom
}

// A random mesh around the view centre (uncentred positions) with the initial shadow light:
// the pass on the workers gives the pixels and marks of the backdrop and every shadow
// triangle drawn over the whole view on this thread, and each pixel is darkened at most once.
TEST(BackdropAndShadows, WorkersDrawWhatOneThreadDrawsAndDarkenOnce) {
    constexpr int kW = 96, kH = 64;
    RenderRig rig(kW, kH), expect(kW, kH);
    Lights lights;
    normaliseShadowPlane(lights);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    rig.mesh = testing::randomMesh(40, 60, 9);
    for (std::uint32_t v = 0; v < 40; ++v)
        rig.mesh.screenPositions[v] = {spread(random), spread(random), spread(random)};
    for (RenderRig* r : {&rig, &expect})
        std::fill(r->maps.texture.begin(), r->maps.texture.end(), 0xFFFFFFFFu);
    rig.setMode(0);
    FrameContext c = rig.context();
    c.lights = &lights;
    clearFrame(c, shadingModeRow(0));
    drawBackdropAndShadows(c);

    expect.setMode(0);
    clearFrame(expect.context(), shadingModeRow(0));
    const RenderBand view(0, kH, 0, kW);
    drawBackdrop(expect.maps.texture.data(),
                 {expect.frame.view.data(),
                  reinterpret_cast<std::int32_t*>(expect.frame.depth.data()), kW, kH},
                 view);
    const ShadowTarget target{expect.frame.view.data(), expect.frame.shadowMask.data(), kW, kH};
    for (std::uint32_t f = 0; f < rig.mesh.faceCount; ++f) {
        ShadowPoint p[3];
        for (int k = 0; k < 3; ++k) {
            const ShadowCorner corner = shadowCornerOf(
                rig.mesh.screenPositions[rig.mesh.faces[f].v[k]], lights.shadow, kW, kH);
            ASSERT_TRUE(corner.cast);
            p[k] = corner.point;
        }
        drawShadowTriangle(p[0], p[1], p[2], target, view);
    }
    const std::size_t n = static_cast<std::size_t>(kW) * kH;
    EXPECT_TRUE(
        std::equal(rig.frame.view.begin(), rig.frame.view.begin() + n, expect.frame.view.begin()));
    EXPECT_TRUE(std::equal(rig.frame.shadowMask.begin(), rig.frame.shadowMask.begin() + n,
                           expect.frame.shadowMask.begin()));
    int shadowed = 0;
    for (int y = 1; y < kH; ++y) {
        for (int x = 1; x < kW; ++x) {
            const std::uint32_t p = rig.pixel(x, y);
            EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0x00505050u) << x << "," << y;
            shadowed += p == 0x00505050u;
        }
    }
    EXPECT_GT(shadowed, 100);
    for (int x = 0; x < kW; ++x) EXPECT_EQ(rig.pixel(x, 0), 0u);
}

// With the initial light 1 (colour1 (51, 71, 11), colour2 (15, 99, 17), colour3 (255, 255, 5))
// a vertex facing the spot gets red 255, green 255, blue 33; one facing away, or one at the
// spot itself (no direction), red 71, green 51, blue 11.
TEST(SpotLightColour, GivesTheInitialLightsColoursFacingTheLightAndAway) {
    const Lights lights;
    const LightRecord& light = lights.table[0];
    const Vector3 spot = lights.shadow.spot;
    const Vector3 p{spot.x, spot.y, spot.z + 400};
    struct Case {
        Vector3 p, n;
        int red, green, blue;
    };
    const std::vector<Case> cases = {
        {p, {0, 0, -1}, 255, 255, 33},
        {p, {0, 0, 1}, 71, 51, 11},
        {p, {1, 0, 0}, 71, 51, 11},
        {spot, {0, 0, -1}, 71, 51, 11},
    };
    for (const Case& c : cases) {
        const SpotColour got = spotLightColour(c.p, c.n, light, spot);
        EXPECT_EQ(got.red, c.red) << c.n.x << "," << c.n.z;
        EXPECT_EQ(got.green, c.green);
        EXPECT_EQ(got.blue, c.blue);
    }
}

// Between the two ends: each element k is min(255, (colour3[k] dd^32 + colour1[k]) +
// colour2[k] dd) rounded, element 0 green, 1 red, 2 blue, over a sweep of angles to the
// light and a light whose colours tell the three elements apart.
TEST(SpotLightColour, FollowsTheRuleForEveryElement) {
    LightRecord light;
    light.colour1 = {10, 20, 30, 0};
    light.colour2 = {40, 70, 100, 0};
    light.colour3 = {90, 60, 30, 0};
    const Vector3 spot{-500, -500, -900}, p{100, 50, 20};
    Vector3 l = subtractVector3(spot, p);
    normaliseVector3Fast(l);
    for (int step = 0; step <= 20; ++step) {
        const float a = 0.15f * step;
        const Vector3 n{std::sin(a), 0.0f, -std::cos(a)};
        const SpotColour got = spotLightColour(p, n, light, spot);
        const float dd = std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z);
        const float sp = std::pow(dd, 32.0f);
        int want[3];
        for (int k = 0; k < 3; ++k) {
            want[k] = static_cast<int>(std::nearbyint(std::min(
                255.0f, light.colour3[k] * sp + light.colour1[k] + light.colour2[k] * dd)));
        }
        // dd^32 by squarings and by pow may differ in the last bits: within one step.
        EXPECT_NEAR(got.green, want[0], 1) << step;
        EXPECT_NEAR(got.red, want[1], 1) << step;
        EXPECT_NEAR(got.blue, want[2], 1) << step;
        if (sp < 1e-6f) {  // no highlight: exact
            EXPECT_EQ(got.green, want[0]) << step;
            EXPECT_EQ(got.red, want[1]) << step;
            EXPECT_EQ(got.blue, want[2]) << step;
        }
    }
}

// The elements are computed in lanes: exactly the single-element rule (dd^32 by five
// squarings), over random normals, positions and colour words, the values near 255 included.
TEST(SpotLightColour, MatchesTheOneElementRuleExactly) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), screen(-800.0f, 800.0f);
    std::uniform_int_distribution<int> word(0, 255);
    for (int trial = 0; trial < 2000; ++trial) {
        LightRecord light;
        for (int k = 0; k < 4; ++k) {
            light.colour1[k] = static_cast<std::uint16_t>(word(random));
            light.colour2[k] = static_cast<std::uint16_t>(word(random));
            light.colour3[k] = static_cast<std::uint16_t>(word(random));
        }
        const Vector3 spot{screen(random), screen(random), -900},
            p{screen(random), screen(random), screen(random)};
        Vector3 n{unit(random), unit(random), unit(random)};
        normaliseVector3Fast(n);
        Vector3 l = subtractVector3(spot, p);
        normaliseVector3Fast(l);
        const float dot = n.x * l.x + n.y * l.y + n.z * l.z;
        const float dd = dot > 0.0f ? dot : 0.0f;
        float sp = dd;
        for (int i = 0; i < 5; ++i) sp *= sp;
        int want[3];
        for (int k = 0; k < 3; ++k) {
            const float v = static_cast<float>(light.colour3[k]) * sp +
                            static_cast<float>(light.colour1[k]) +
                            static_cast<float>(light.colour2[k]) * dd;
            want[k] = static_cast<int>(std::nearbyint(std::min(255.0f, v)));
        }
        const SpotColour got = spotLightColour(p, n, light, spot);
        ASSERT_EQ(got.green, want[0]) << trial;
        ASSERT_EQ(got.red, want[1]) << trial;
        ASSERT_EQ(got.blue, want[2]) << trial;
    }
}

}  // namespace
}  // namespace quorlane
