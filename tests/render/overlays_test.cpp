// The triangulation-area overlay with its handle mask, and the normal overlay.

#include <gtest/gtest.h>

#include <algorithm>

#include "render/area_overlay.h"
#include "render/normal_overlay.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

// The flag of a corner at pixel index p, read the way the corner press reads it.
bool flagAt(const FrameBuffers& frame, std::size_t p, int offset) {
    const std::size_t bit = 2 * (p & 3) + static_cast<std::size_t>(offset);
    return (frame.areaHandleMask[(p >> 2) + bit / 8] >> (bit % 8) & 1) != 0;
}

constexpr int kSecondFlag = 1, kFirstFlag = 2;

TEST(AreaOverlay, DrawsOutlineAndHandlesAndMarksTheirPixels) {
    RenderRig rig(40, 30);
    std::fill(rig.frame.areaHandleMask.begin(), rig.frame.areaHandleMask.end(), 0xFF);
    // The first corner rounds to (10, 8), the second to (30, 22) (22.5 to the even 22).
    drawTriangulationAreaOverlay(rig.frame, {9.6f, 8.4f, 30.0f, 22.5f});
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * 40 + x;
            const bool first = x >= 7 && x < 13 && y >= 5 && y < 11;
            const bool second = x >= 27 && x < 33 && y >= 19 && y < 25;
            const bool outline = ((y == 8 || y == 22) && x >= 10 && x <= 30) ||
                                 ((x == 10 || x == 30) && y >= 8 && y <= 22);
            const std::uint32_t expected = first || second ? 0x00FFFF00u
                                           : outline       ? 0x0000FF00u
                                                           : 0u;
            ASSERT_EQ(rig.pixel(x, y), expected) << x << "," << y;
            ASSERT_EQ(flagAt(rig.frame, p, kFirstFlag), first) << x << "," << y;
            ASSERT_EQ(flagAt(rig.frame, p, kSecondFlag), second) << x << "," << y;
        }
    }
    // Nothing beyond the flags of the handles is left set.
    std::size_t setBits = 0;
    for (std::uint8_t byte : rig.frame.areaHandleMask) setBits += std::popcount(byte);
    EXPECT_EQ(setBits, 72u);
}

// The corner press reads back exactly the flag that was marked, for each place of a pixel in
// its byte (the first corner of the fourth pixel of a byte lives in the next byte).
TEST(AreaOverlay, HasAreaHandleReadsOnlyTheMarkedFlag) {
    for (std::size_t marked = 0; marked < 12; ++marked) {
        for (const AreaCorner corner : {AreaCorner::First, AreaCorner::Second}) {
            std::uint8_t mask[8] = {};
            markAreaHandle(mask, marked, corner);
            for (std::size_t p = 0; p < 12; ++p) {
                for (const AreaCorner read : {AreaCorner::First, AreaCorner::Second}) {
                    EXPECT_EQ(hasAreaHandle(mask, p, read), p == marked && read == corner)
                        << marked << " " << p;
                }
            }
        }
    }
}

TEST(AreaOverlay, CornersNearTheBorderDrawNoHandle) {
    RenderRig rig(40, 30);
    struct Case {
        float x, y;
        bool handle;
    };
    // Handles need 5 < x < w - 4 and 5 < y < h - 4.
    for (const Case c :
         {Case{5, 15, false}, Case{6, 15, true}, Case{36, 15, false}, Case{35, 15, true},
          Case{20, 5, false}, Case{20, 6, true}, Case{20, 26, false}, Case{20, 25, true}}) {
        std::fill(rig.frame.view.begin(), rig.frame.view.end(), 0u);
        drawTriangulationAreaOverlay(rig.frame, {c.x, c.y, 20, 15});
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        EXPECT_EQ(rig.pixel(x, y), c.handle ? 0x00FFFF00u : 0x0000FF00u) << c.x << "," << c.y;
        // The second corner (20, 15) always has its handle.
        EXPECT_TRUE(flagAt(rig.frame, 15 * 40 + 20, kSecondFlag));
        EXPECT_EQ(flagAt(rig.frame, static_cast<std::size_t>(y) * 40 + x, kFirstFlag), c.handle);
    }
}

TEST(RenderFrame, DrawsTheAreaOverlayOnlyWhenSetTAreaIsOn) {
    RenderRig rig(40, 30);
    rig.setMode(2);
    rig.render();
    EXPECT_EQ(rig.pixel(7, 7), 0u);
    rig.set(ButtonId::SetTArea, kOn);
    rig.render();
    EXPECT_EQ(rig.pixel(7, 7), 0x00FFFF00u);
    EXPECT_EQ(rig.pixel(20, 7), 0x0000FF00u);
}

// One face and its three vertices, with screen positions and view normals set by hand.
class NormalOverlay : public ::testing::Test {
  protected:
    RenderRig rig{64, 48};
    void SetUp() override {
        rig.mesh = testing::makeMesh({{}, {}, {}}, {{{0, 1, 2}}});
        rig.mesh.screenPositions[0] = {10, 10, 0};
        rig.mesh.screenPositions[1] = {40, 10, 0};
        rig.mesh.screenPositions[2] = {10, 40, 0};  // centre (20, 20)
    }
    int cyanPixels() const {
        return static_cast<int>(
            std::count(rig.frame.view.begin(), rig.frame.view.end(), kNormalColour));
    }
};

TEST_F(NormalOverlay, FaceNormalsRunThirtyPixelsInTheScreenPlaneAndADotTowardsTheViewer) {
    rig.mesh.viewFaceNormals[0] = {1, 0, 0};
    drawFaceNormals(rig.mesh, rig.frame);
    EXPECT_EQ(cyanPixels(), 30);  // (20, 20) .. (49, 20)
    EXPECT_EQ(rig.pixel(20, 20), kNormalColour);
    EXPECT_EQ(rig.pixel(49, 20), kNormalColour);
    std::fill(rig.frame.view.begin(), rig.frame.view.end(), 0u);
    rig.mesh.viewFaceNormals[0] = {0, 0, -1};
    drawFaceNormals(rig.mesh, rig.frame);
    EXPECT_EQ(cyanPixels(), 1);
    EXPECT_EQ(rig.pixel(20, 20), kNormalColour);
}

TEST_F(NormalOverlay, LinesEndingNearTheBorderAreNotDrawnAtAll) {
    struct Case {
        Vector3 n;
        bool drawn;
    };
    // From the centre (20, 20): x ends must satisfy 4 < x <= 60, y ends 4 < y <= 44.
    for (const Case c :
         {Case{{1.3333f, 0, 0}, true}, Case{{1.3667f, 0, 0}, false}, Case{{0, -0.5f, 0}, true},
          Case{{0, -0.5334f, 0}, false}, Case{{0, 0.8f, 0}, true}, Case{{0, 0.8334f, 0}, false},
          Case{{std::nanf(""), 0, 0}, false}}) {
        std::fill(rig.frame.view.begin(), rig.frame.view.end(), 0u);
        rig.mesh.viewFaceNormals[0] = c.n;
        drawFaceNormals(rig.mesh, rig.frame);
        EXPECT_EQ(cyanPixels() > 0, c.drawn) << c.n.x << "," << c.n.y;
    }
}

TEST_F(NormalOverlay, VertexNormalsStartAtTheirVertex) {
    for (std::uint32_t v = 0; v < 3; ++v) rig.mesh.viewVertexNormals[v] = {0, 0.5f, 0};
    drawVertexNormals(rig.mesh, rig.frame);
    EXPECT_EQ(cyanPixels(), 16 + 16);  // vertex 2 ends at y = 55, beyond the limit
    EXPECT_EQ(rig.pixel(10, 10), kNormalColour);
    EXPECT_EQ(rig.pixel(40, 25), kNormalColour);
    EXPECT_EQ(rig.pixel(10, 40), 0u);
}

TEST(RenderFrame, DrawNormSelectsTheOverlay) {
    RenderRig rig(64, 48);
    rig.setMesh(testing::tetrahedronMesh());
    rig.zoomScale = 12.0f;
    rig.setMode(14);
    rig.render();
    const auto count = [&] {
        return std::count(rig.frame.view.begin(), rig.frame.view.end(), kNormalColour);
    };
    EXPECT_EQ(count(), 0);
    rig.set(ButtonId::DrawNorm, kNormalsFace);
    rig.render();
    const auto faces = count();
    EXPECT_GT(faces, 0);
    rig.set(ButtonId::DrawNorm, kNormalsVertex);
    rig.render();
    EXPECT_GT(count(), 0);
    EXPECT_NE(count(), faces);
}

}  // namespace
}  // namespace quorlane
