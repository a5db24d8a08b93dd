// The view rotation from the spin angles and the orthographic projection onto the view.

#include "render/transform.h"

#include <gtest/gtest.h>

#include <bit>

#include "render/frame_renderer.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

TEST(ViewRotation, StepIsTwoPiOver256RoundedDown) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kAngleStep), 0x3CC90FDAu);
    EXPECT_LT(static_cast<double>(kAngleStep) * 256, 2 * 3.14159265358979323846);
    EXPECT_GT(std::nextafter(kAngleStep, 1.0f) * 256.0, 2 * 3.14159265358979323846);
}

TEST(ViewRotation, ZeroAnglesGiveTheIdentityAndQuarterTurnsTurnTheAxes) {
    const Mat3 identity = buildViewRotation({0, 0, 0});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);
    // A y angle of 64: p * Ry turns +x to (cos, 0, -sin), so row 0 is about (0, 0, -1).
    const Mat3 y = buildViewRotation({64, 0, 0});
    EXPECT_NEAR(y.m[0][0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(y.m[0][2], -1.0f);
    // An x angle of 64 maps (0, 1, 0) to (0, 0, 1); a z angle of 64 maps (1, 0, 0) to (0, 1, 0).
    EXPECT_FLOAT_EQ(buildViewRotation({0, 64, 0}).m[1][2], 1.0f);
    EXPECT_FLOAT_EQ(buildViewRotation({0, 0, 64}).m[0][1], 1.0f);
    // The sines and cosines come from the extended-precision angle 128 x step.
    const Mat3 half = buildViewRotation({128, 0, 0});
    EXPECT_EQ(half.m[0][0], static_cast<float>(std::cos(128.0L * kAngleStep)));
}

TEST(Transform, ProjectsOntoTheViewCentreWithTheZoomScale) {
    RenderRig rig(1520, 980);
    rig.setMesh(testing::makeMesh({{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{{0, 1, 2}}}));
    rig.zoomScale = 490.0f;
    rig.render();
    const Vector3* s = rig.mesh.screenPositions.data();
    EXPECT_FLOAT_EQ(s[0].x, 760.0f + 490.0f);
    EXPECT_FLOAT_EQ(s[0].y, 490.0f);
    EXPECT_FLOAT_EQ(s[0].z, 0.0f);
    EXPECT_FLOAT_EQ(s[1].x, 760.0f);
    EXPECT_FLOAT_EQ(s[1].y, 490.0f);
    EXPECT_FLOAT_EQ(s[1].z, -490.0f);
    EXPECT_FLOAT_EQ(s[2].y, 490.0f + 490.0f);  // y grows downwards
    // S stays stored: R times the zoom scale.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rig.matrices.scaled.m[r][c], rig.matrices.rotation.m[r][c] * 490.0f);

    rig.angles = {64, 0, 0};  // a quarter turn about y: +x goes to depth -490 at the centre
    rig.render();
    EXPECT_NEAR(s[0].x, 760.0f, 0.5f);
    EXPECT_FLOAT_EQ(s[0].z, -490.0f);
}

TEST(Transform, TheMergedPartHasItsOwnScaleAndPlace) {
    RenderRig rig(1520, 980);
    // Two copies of one triangle: the second is the merged part.
    rig.setMesh(testing::makeMesh({{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f},
                                   {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}},
                                  {{{0, 1, 2}}, {{3, 4, 5}}}));
    rig.mesh.mergedVertexCount = 3;
    rig.zoomScale = 200.0f;
    rig.placement = {250, 200, 200, 400};  // twice as large, 100 pixels to the right
    rig.render();
    const Vector3* s = rig.mesh.screenPositions.data();
    EXPECT_FLOAT_EQ(s[0].x, 760.0f + 100.0f);
    EXPECT_FLOAT_EQ(s[3].x, 760.0f + 100.0f + 200.0f);
    EXPECT_FLOAT_EQ(s[4].y, 490.0f + 200.0f);
    EXPECT_FLOAT_EQ(s[5].z, 200.0f);
    EXPECT_FLOAT_EQ(s[1].y, 490.0f + 100.0f);  // the main object is unaffected
    // S stays R times the zoom scale.
    EXPECT_EQ(rig.matrices.scaled.m[0][0], rig.matrices.rotation.m[0][0] * 200.0f);

    rig.placement = {200, 180, 150, 200};  // offsets move y and depth by 2 per step
    rig.render();
    EXPECT_FLOAT_EQ(s[3].y, 490.0f - 40.0f);
    EXPECT_FLOAT_EQ(s[5].z, 100.0f - 100.0f);
}

TEST(Transform, NormalsAreTurnedButNotScaled) {
    RenderRig rig(64, 48);
    rig.setMesh(testing::tetrahedronMesh());
    rig.angles = {0, 0, 64};
    rig.render();
    const Mat3& r = rig.matrices.rotation;
    for (std::uint32_t f = 0; f < 4; ++f) {
        const Vector3& n = rig.mesh.faceNormals[f];
        const Vector3& v = rig.mesh.viewFaceNormals[f];
        EXPECT_NEAR(v.x, n.x * r.m[0][0] + n.y * r.m[1][0] + n.z * r.m[2][0], 1e-6f);
        EXPECT_NEAR(v.y, n.x * r.m[0][1] + n.y * r.m[1][1] + n.z * r.m[2][1], 1e-6f);
        EXPECT_NEAR(std::hypot(v.x, v.y, v.z), 1.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace quorlane
