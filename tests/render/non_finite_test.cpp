// Vertices without a finite position: the screen positions stay finite, and every mode draws
// exactly what it draws of the same object without the faces and edges that touch them.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "meshops/prepare_object.h"
#include "render/shading_modes.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool allScreenPositionsFinite(const Mesh& mesh) {
    return std::all_of(mesh.screenPositions.data(), mesh.screenPositions.data() + mesh.vertexCount,
                       isFiniteVector3);
}

// A vertex with a NaN or infinite coordinate lands where the object's centre is shown, in
// the main object and in a merged part alike, wherever it stands in the arrays.
TEST(NonFiniteVertices, AreShownAtTheCentreOfTheirPartWithFiniteScreenPositions) {
    RenderRig rig(64, 48);
    std::vector<Vector3> positions(5000);
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = {(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f};
    const std::uint32_t bad[] = {0, 2047, 2048, 3999, 4000, 4999};
    positions[0].x = kNaN;
    positions[2047].y = kInf;
    positions[2048].z = -kInf;
    positions[3999] = {kNaN, kInf, 0};
    positions[4000].x = kInf;  // first of the merged part
    positions[4999].y = kNaN;
    rig.setMesh(testing::makeMesh(positions, {{{1, 2, 3}}}));
    rig.mesh.mergedVertexCount = 1000;
    rig.placement = {210, 190, 205, 400};
    rig.setMode(2);
    rig.render();
    ASSERT_TRUE(allScreenPositionsFinite(rig.mesh));
    for (std::uint32_t v : bad) {
        const Vector3& s = rig.mesh.screenPositions[v];
        const bool merged = v >= 4000;
        EXPECT_EQ(s.x, merged ? 32.0f + 20.0f : 32.0f) << v;
        EXPECT_EQ(s.y, merged ? 24.0f - 20.0f : 24.0f) << v;
        EXPECT_EQ(s.z, merged ? 10.0f : 0.0f) << v;
        EXPECT_EQ(rig.values.points[v].hidden, 1) << v;
    }
    EXPECT_EQ(rig.values.points[1].hidden, 0);
}

// A fan of four faces round vertex 0, and two faces that name vertex 6, which has no finite
// position; those two come last, as vertex 6 does, so that the object without them is a
// prefix of the arrays.
class FanWithABadVertex : public ::testing::Test {
  protected:
    RenderRig rig{64, 48};

    void SetUp() override {
        rig.zoomScale = 20.0f;
        rig.setMesh(testing::makeMesh(
            {{0, 0, 0.2f},
             {-0.9f, -0.8f, 0},
             {0.8f, -0.9f, 0.3f},
             {0.9f, 0.7f, -0.2f},
             {-0.2f, 0.9f, 0.1f},
             {-0.9f, 0.3f, -0.4f},
             {kNaN, 0.5f, kInf}},
            {{{0, 1, 2}}, {{0, 2, 3}}, {{0, 3, 4}}, {{0, 4, 5}}, {{0, 5, 6}}, {{6, 1, 2}}}));
        computeTexCoords(rig.mesh, kMapXY);
        // Numbered maps: every texel holds its own row and column; bumps of every height.
        for (Buffer<std::uint32_t>* map : {&rig.maps.light, &rig.maps.env, &rig.maps.texture}) {
            for (std::uint32_t i = 0; i < kMapTexels; ++i) (*map)[i] = (i / 512) << 12 | i % 512;
        }
        ASSERT_TRUE(rig.maps.bump.allocate(kMapTexels));
        for (std::uint32_t i = 0; i < kMapTexels; ++i)
            rig.maps.bump[i] = static_cast<std::uint8_t>(i * 7);
    }

    struct Frame {
        std::vector<std::uint32_t> view, depth;
    };
    Frame render() {
        rig.render();
        EXPECT_TRUE(allScreenPositionsFinite(rig.mesh));
        const std::size_t n = static_cast<std::size_t>(rig.frame.w) * rig.frame.h;
        return {std::vector<std::uint32_t>(rig.frame.view.begin(), rig.frame.view.begin() + n),
                std::vector<std::uint32_t>(rig.frame.depth.begin(), rig.frame.depth.begin() + n)};
    }
    // The same object without vertex 6 and what touches it; every other array as it was.
    void dropTheBadVertex() {
        Mesh& m = rig.mesh;
        m.faceCount = 4;
        m.vertexCount = 6;
        const Edge* kept = std::remove_if(m.edges.data(), m.edges.data() + m.edgeCount,
                                          [](const Edge& e) { return e.a == 6 || e.b == 6; });
        m.edgeCount = static_cast<std::uint32_t>(kept - m.edges.data());
    }
};

TEST_F(FanWithABadVertex, EveryModeDrawsWhatItDrawsOfTheObjectWithoutTheBadFaces) {
    for (int mode = 0; mode < kShadingModeCount; ++mode) {
        if (shadingModeRow(mode).drawBand == nullptr) continue;
        for (std::uint8_t normals : {kNormalsOff, kNormalsFace, kNormalsVertex}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " normals " + std::to_string(normals));
            SetUp();
            rig.lit = true;
            rig.setMode(mode);
            rig.set(ButtonId::DrawNorm, normals);
            const Frame withBad = render();
            dropTheBadVertex();
            const Frame without = render();
            EXPECT_EQ(withBad.view, without.view);
            EXPECT_EQ(withBad.depth, without.depth);
            // The comparison is of a drawn object. Mode 16 lights the texel by the lights alone
            // (no ambient term), and the fan's normals face away from the start-up lights.
            if (mode != 16) {
                EXPECT_TRUE(std::any_of(without.view.begin(), without.view.end(),
                                        [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; }));
            }
        }
    }
}

}  // namespace
}  // namespace quorlane
