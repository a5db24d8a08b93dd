// The map-reading and per-pixel lit modes through their rows of the shading-mode table: which
// per-vertex values each routine receives (environment coordinates from the view normal,
// texture coordinates, light-map colours, float depth) and from which maps it reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "model/lights.h"
#include "render/dispatch.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

constexpr std::uint32_t envTexel(int row, int column) {
    return 0x01000000u | static_cast<std::uint32_t>(row) << 12 | static_cast<std::uint32_t>(column);
}

// One face over columns 4..27 and rows 2..13 of a 32 x 16 view, every corner with the same
// normal and texture coordinates (40, 60), drawn through the mode's row.
class ShadedFace : public ::testing::Test {
  protected:
    RenderRig rig{32, 16};
    Lights lights;

    void SetUp() override {
        rig.mesh = testing::makeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{{0, 1, 2}}});
        rig.mesh.screenPositions[0] = {4, 2, 5};
        rig.mesh.screenPositions[1] = {28, 2, 5};
        rig.mesh.screenPositions[2] = {4, 14, 5};
        for (std::uint32_t v = 0; v < 3; ++v) rig.mesh.texCoords[v] = {40, 60};
        ASSERT_TRUE(rig.maps.bump.allocate(kMapTexels));
        for (int row = 0; row < 512; ++row) {
            for (int column = 0; column < 512; ++column) {
                rig.maps.env[row * 512 + column] = envTexel(row, column);
            }
        }
        std::fill(rig.maps.texture.begin(), rig.maps.texture.end(), 0x00FFFFFFu);
        std::fill(rig.maps.light.begin(), rig.maps.light.end(), 0x00FFFFFFu);
        normalisePixelLightDirections(lights);
    }
    void draw(int mode, Vector3 normal) {
        for (std::uint32_t v = 0; v < 3; ++v) rig.mesh.viewVertexNormals[v] = normal;
        const ShadingModeRow& row = shadingModeRow(mode);
        FrameContext c = rig.context();
        c.pixelLights = &lights.pixel;
        clearFrame(c, row);
        ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
        for (int share = 0; share < kShareCount; ++share) {
            computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
        }
        dispatchBands(c, row);
    }
};

// Mode 3 reads column round(255 n.x + 255) and row round(255 n.y + 255) of the EnvMap; the
// bump modes take the row from n.x and the column from n.y.
TEST_F(ShadedFace, EnvironmentLookupsOfTheExtremeNormals) {
    struct Case {
        int mode;
        Vector3 n;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {3, {-1, 0, 0}, envTexel(255, 0)},
        {3, {1, 0, 0}, envTexel(255, 510)},
        {3, {0, -1, 0}, envTexel(0, 255)},
        {4, {1, 0, 0}, envTexel(510, 255)},
        {4, {0, -1, 0}, envTexel(255, 0)},
        // 0x011FE0FF times the white texture, byte by byte (the texture's fourth byte is 0).
        {8, {1, 0, 0}, 0x001EDFFEu},
    };
    for (const Case& k : cases) {
        draw(k.mode, k.n);
        EXPECT_EQ(rig.pixel(6, 4), k.expected) << "mode " << k.mode << " n.x " << k.n.x;
        EXPECT_EQ(rig.pixel(6, 13), 0u);  // the bottom row is not drawn
    }
}

TEST_F(ShadedFace, TexturedModesReadTheTextureAtTheVertexCoordinates) {
    rig.maps.texture[60 * 512 + 40] = 0x00804020u;
    draw(5, {0, 0, -1});
    EXPECT_EQ(rig.pixel(6, 4), 0x00804020u);
    EXPECT_EQ(rig.pixel(20, 10), 0u);  // outside the face
    // Mode 6: full light from the LightMap, each channel times 255 / 256.
    draw(6, {0, 0, -1});
    EXPECT_EQ(rig.pixel(6, 4), 0x007F3F1Fu);
    // Mode 7 on an all-white EnvMap: the texture times 255 / 256, fourth byte 255.
    std::fill(rig.maps.env.begin(), rig.maps.env.end(), 0xFFFFFFFFu);
    draw(7, {0, 0, -1});
    EXPECT_EQ(rig.pixel(6, 4), 0xFF7F3F1Fu);
}

// The per-pixel modes draw on four quadrant workers with the PixelLights.
TEST_F(ShadedFace, PerPixelModesLightEveryQuadrant) {
    draw(15, {0, 0, -1});
    for (const auto& [x, y] : {std::pair{6, 4}, std::pair{20, 4}, std::pair{6, 10}}) {
        EXPECT_EQ((rig.pixel(x, y) >> 16) & 0xFF, 52u) << x << "," << y;
    }
    EXPECT_EQ(rig.pixel(26, 12), 0u);
    draw(16, {0, 0, -1});
    EXPECT_EQ(rig.pixel(6, 4), 0x0030FEFEu);
    EXPECT_EQ(rig.pixel(20, 4), 0x0030FEFEu);
}

TEST_F(ShadedFace, PerPixelModesWithoutLightsDrawNoFaces) {
    const ShadingModeRow& row = shadingModeRow(15);
    FrameContext c = rig.context();
    clearFrame(c, row);
    ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
    for (int share = 0; share < kShareCount; ++share) {
        computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
    }
    dispatchBands(c, row);
    EXPECT_EQ(rig.pixel(6, 4), 0u);
}

}  // namespace
}  // namespace quorlane
