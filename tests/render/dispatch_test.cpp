// The dispatch rules: culling by the sign bit, the rounding of screen points, map lookups that
// stay inside the map, and the in-view tests of the line and node modes.

#include "render/dispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

// One face on a 32 x 16 view with chosen screen positions and normals, drawn by the mode's
// row as the frame renderer would after the transform.
class OneFace : public ::testing::Test {
  protected:
    RenderRig rig{32, 16};
    void SetUp() override {
        rig.mesh = testing::makeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{{0, 1, 2}}});
        rig.mesh.screenPositions[0] = {4, 2, 5};
        rig.mesh.screenPositions[1] = {28, 2, 5};
        rig.mesh.screenPositions[2] = {4, 14, 5};
        for (std::uint32_t v = 0; v < 3; ++v) rig.mesh.viewVertexNormals[v] = {0, 0, -1};
        std::fill(rig.maps.light.begin(), rig.maps.light.end(), 0x00112233u);
    }
    void draw(int mode) { rig.drawAsTransformed(mode); }
};

TEST_F(OneFace, CullingSkipsPlusZeroAndDrawsMinusZero) {
    rig.set(ButtonId::Culling, kOn);
    struct Case {
        float z;
        bool drawn;
    };
    for (const Case c :
         {Case{+0.0f, false}, Case{-0.0f, true}, Case{-0.5f, true}, Case{0.5f, false}}) {
        for (int mode : {1, 2, 10}) {
            rig.mesh.viewFaceNormals[0] = {0, 0, c.z};
            draw(mode);
            EXPECT_EQ(rig.pixel(6, 4) != 0, c.drawn) << "mode " << mode << " z " << c.z;
        }
    }
    rig.set(ButtonId::Culling, kOff);
    rig.mesh.viewFaceNormals[0] = {0, 0, 1};
    draw(1);
    EXPECT_NE(rig.pixel(6, 4), 0u);
}

TEST_F(OneFace, FlatColourOfAFacingNormalIsTheCentreEntry) {
    rig.maps.light[255 * 512 + 255] = 0x00ABCDEFu;
    draw(1);
    EXPECT_EQ(rig.pixel(6, 4), 0xFFABCDEFu);
    draw(10);
    EXPECT_EQ(rig.pixel(6, 4), 0xFFABCDEFu);
}

TEST(FrameValues, LookupsFromBadNormalsStayInsideTheMap) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        int coordinate;
    };
    for (const Case c :
         {Case{0.0f, 255}, Case{1.0f, 510}, Case{-1.0f, 0}, Case{0.5f, 382}, Case{1.5f, 511},
          Case{-3.0f, 0}, Case{inf, 0}, Case{-inf, 0}, Case{nan, 0}, Case{1e30f, 0}}) {
        EXPECT_EQ(mapCoordinate(c.v), c.coordinate) << c.v;
    }
    // 255 * 0.5 + 255 = 382.5 rounds to the even 382; screen points round the same way.
    EXPECT_EQ(roundToInt(2.5f), 2);
    EXPECT_EQ(roundToInt(3.5f), 4);
    EXPECT_EQ(roundToInt(-0.5f), 0);
    EXPECT_EQ(roundToInt16(40000.0f), 32767);
    EXPECT_EQ(roundToInt16(-40000.0f), -32768);
}

TEST(FrameValues, ScreenPointsRoundTiesToEvenAndSaturate) {
    Mesh mesh = testing::makeMesh({{}, {}, {}, {}}, {{{0, 1, 2}}});
    mesh.screenPositions[0] = {2.5f, 3.5f, -0.5f};
    mesh.screenPositions[1] = {-2.5f, 100.49f, 7.51f};
    mesh.screenPositions[2] = {70000.0f, -70000.0f, std::nanf("")};
    mesh.screenPositions[3] = {1.0f, 2.0f, 3.0f};
    FrameValues values;
    ASSERT_TRUE(values.reserve(mesh, kScreenPoints));
    for (int share = 0; share < kShareCount; ++share)
        computeFrameValues(mesh, nullptr, kScreenPoints, values, share);
    const ScreenPoint expected[] = {{2, 4, 0}, {-2, 100, 8}, {32767, -32768, -32768}, {1, 2, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(values.points[i].x, expected[i].x) << i;
        EXPECT_EQ(values.points[i].y, expected[i].y) << i;
        EXPECT_EQ(values.points[i].z, expected[i].z) << i;
    }
}

// The corners of the texture-and-environment modes: the screen point, the texture
// coordinates unchanged and the map coordinates of n.x (e) and n.y (f), per vertex.
TEST(FrameValues, TexEnvVerticesCarryPointTextureAndMapCoordinates) {
    Mesh mesh = testing::makeMesh({{}, {}, {}}, {{{0, 1, 2}}});
    mesh.screenPositions[0] = {2.5f, 3.0f, 7.0f};
    mesh.screenPositions[1] = {-9.0f, 70000.0f, 1.4f};
    mesh.screenPositions[2] = {100.0f, 50.0f, -3.0f};
    mesh.texCoords[0] = {40, 60};
    mesh.texCoords[1] = {-5, 600};
    mesh.texCoords[2] = {511, 0};
    mesh.viewVertexNormals[0] = {0.5f, -1.0f, 0.0f};
    mesh.viewVertexNormals[1] = {1.0f, 0.0f, 0.0f};
    mesh.viewVertexNormals[2] = {-2.0f, std::nanf(""), 0.0f};
    FrameValues values;
    const std::uint8_t set = kScreenPoints | kTexEnvVertices;
    ASSERT_TRUE(values.reserve(mesh, set));
    for (int share = 0; share < kShareCount; ++share)
        computeFrameValues(mesh, nullptr, set, values, share);
    const TexEnvVertex expected[] = {
        {2, 3, 7, 40, 60, 382, 0}, {-9, 32767, 1, -5, 600, 510, 255}, {100, 50, -3, 511, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const TexEnvVertex& v = values.texEnvVertices[i];
        const TexEnvVertex& w = expected[i];
        EXPECT_EQ((std::array{v.x, v.y, v.z, v.s, v.t, v.e, v.f}),
                  (std::array{w.x, w.y, w.z, w.s, w.t, w.e, w.f}))
            << i;
    }
}

// Two vertices joined by one edge; their screen positions are set by each case.
class OneEdge : public ::testing::Test {
  protected:
    RenderRig rig{32, 16};
    void SetUp() override {
        rig.mesh = testing::makeMesh({{}, {}}, {});
        rig.mesh.edges[0] = {0, 1};
        rig.mesh.edgeCount = 1;
    }
    int drawnPixels(int mode, Vector3 a, Vector3 b) {
        rig.mesh.screenPositions[0] = a;
        rig.mesh.screenPositions[1] = b;
        rig.drawAsTransformed(mode);
        return static_cast<int>(std::count_if(rig.frame.view.begin(), rig.frame.view.end(),
                                              [](std::uint32_t p) { return p != 0; }));
    }
};

TEST_F(OneEdge, WireFrameDrawsOnlyEdgesWithBothEndsInTheView) {
    rig.set(ButtonId::Culling, kOn);  // lines ignore culling
    EXPECT_EQ(drawnPixels(13, {2, 3, 0}, {10, 3, 0}), 8);
    EXPECT_EQ(drawnPixels(13, {2, 3, 0}, {32, 3, 0}), 0);  // one pixel right of the view
    EXPECT_EQ(drawnPixels(13, {2, 3, 0}, {31, 3, 0}), 29);
    EXPECT_EQ(drawnPixels(13, {2, -1, 0}, {2, 8, 0}), 0);  // one row above
    EXPECT_EQ(drawnPixels(9, {2, 3, 0}, {32, 3, 0}), 0);
    EXPECT_GT(drawnPixels(9, {2, 3, 0}, {31, 3, 0}), 0);
}

TEST_F(OneEdge, NodesRoundToNearestAndPlotOnlyInsideTheView) {
    struct Case {
        Vector3 p;
        int x, y;  // the plotted pixel, or x = -1 for none
    };
    for (const Case c :
         {Case{{31.6f, 10, 0}, -1, 0}, Case{{-0.4f, 10, 0}, 0, 10}, Case{{31.4f, 15.4f, 0}, 31, 15},
          Case{{5, 15.6f, 0}, -1, 0}, Case{{4.5f, 2.5f, 0}, 4, 2}}) {
        const int n = drawnPixels(14, c.p, {-5, -5, 0});
        if (c.x < 0) {
            EXPECT_EQ(n, 0) << c.p.x << " " << c.p.y;
        } else {
            EXPECT_EQ(n, 1);
            EXPECT_EQ(rig.pixel(c.x, c.y), 0x00FFFFFFu) << c.p.x << " " << c.p.y;
        }
    }
}

}  // namespace
}  // namespace quorlane
