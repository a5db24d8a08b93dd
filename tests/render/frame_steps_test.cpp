// The frame's steps before the triangles, shared out over the workers: the screen positions, the
// view normals, the per-frame values, the face masks and the count of vertices without a finite
// position are those of the whole passes run one after the other on one thread, for every
// layout, for counts that do not divide among the shares, with a merged part, an edit preview
// and vertices without a finite position.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "render/face_masks.h"
#include "render/shading_modes.h"
#include "render/transform.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

struct MeshCase {
    std::uint32_t vertices, faces;
    std::vector<std::uint32_t> notFinite;  // vertices whose position is made NaN or infinite
    std::uint32_t merged;                  // vertices of the merged part
};

Mesh caseMesh(const MeshCase& m) {
    Mesh mesh = m.vertices == 0 ? testing::makeMesh({}, {})
                                : testing::randomMesh(m.vertices, m.faces, m.vertices + 7);
    for (std::size_t k = 0; k < m.notFinite.size(); ++k) {
        Vector3& p = mesh.positions[m.notFinite[k]];
        (k % 2 == 0 ? p.x : p.z) = k % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                              : -std::numeric_limits<float>::infinity();
    }
    mesh.mergedVertexCount = m.merged;
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v)
        mesh.texCoords[v] = {static_cast<std::int16_t>(v * 37 % 512),
                             static_cast<std::int16_t>(v * 91 % 512)};
    return mesh;
}

template <typename T>
void expectSameBytes(const Buffer<T>& got, const Buffer<T>& want, std::size_t count,
                     const char* what) {
    if (count == 0) return;
    EXPECT_EQ(std::memcmp(got.data(), want.data(), count * sizeof(T)), 0) << what;
}

void expectSameVectors(const Vector3* got, const Vector3* want, std::uint32_t count,
                       const char* what) {
    if (count == 0) return;
    EXPECT_EQ(std::memcmp(got, want, count * sizeof(Vector3)), 0) << what;
}

// Renders the mode with renderFrame and compares what it left with the whole passes on a second
// copy of the mesh: transformVertices, rotateNormals, adjustScreenPositions, then the values and
// the masks over all items at once.
void expectStepsAsWholePasses(int mode, const MeshCase& m, bool cull) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << m.vertices << " vertices, "
                                      << m.faces << " faces, cull " << cull);
    const ShadingModeRow& row = shadingModeRow(mode);
    RenderRig rig(96, 64);
    rig.lit = true;
    for (std::uint32_t i = 0; i < kMapTexels; ++i) rig.maps.light[i] = i * 2654435761u;
    rig.setMesh(caseMesh(m));
    rig.setMode(mode);
    rig.set(ButtonId::Culling, cull ? 0 : 1);
    rig.angles = {20, 30, 5};
    rig.zoomScale = 40.0f;
    rig.placement = {210, 190, 205, 300};
    FrameContext c = rig.context();
    // Vertices of different shares, one of them twice, move on screen.
    c.editPreview.vertices = {{0, m.vertices / 2, m.vertices - 1}, m.vertices > 0 ? 3u : 0u};
    c.editPreview.dx = 3.25f;
    c.editPreview.dy = -1.5f;
    std::array<RenderBand, 4> bands{};
    for (int k = 0; k < bandCount(row.layout) && k < 4; ++k) bands[k] = frameBand(c, row, k);
    renderFrame(c);

    Mesh want = caseMesh(m);
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(computeNormals(want, 1000000, rig.workers, feedback));
    ViewMatrices matrices;
    matrices.rotation = buildViewRotation(rig.angles);
    FrameValues values;
    values.nonFiniteVertices = transformVertices(want, matrices, rig.zoomScale, rig.placement);
    rotateNormals(want, matrices.rotation);
    adjustScreenPositions(want, c.centreX, c.centreY, rig.placement, c.editPreview);

    EXPECT_EQ(rig.values.nonFiniteVertices, values.nonFiniteVertices);
    EXPECT_EQ(std::memcmp(&rig.matrices.scaled, &matrices.scaled, sizeof(Mat3)), 0);
    expectSameVectors(rig.mesh.screenPositions.data(), want.screenPositions.data(), m.vertices,
                      "screen positions");
    expectSameVectors(rig.mesh.viewVertexNormals.data(), want.viewVertexNormals.data(), m.vertices,
                      "view vertex normals");
    expectSameVectors(rig.mesh.viewFaceNormals.data(), want.viewFaceNormals.data(), m.faces,
                      "view face normals");
    if (mode == 0 || mode == 20) return;  // their passes write the values and masks themselves

    ASSERT_TRUE(values.reserve(want, row.values, true));
    computeFrameValues(want, rig.maps.light.data(), row.values, values, kAllItems);
    if (row.values & kScreenPoints)
        expectSameBytes(rig.values.points, values.points, m.vertices, "points");
    if (row.values & kVertexLight)
        expectSameBytes(rig.values.vertexLight, values.vertexLight, m.vertices, "vertex light");
    if (row.values & kGouraudVertices)
        expectSameBytes(rig.values.gouraudVertices, values.gouraudVertices, m.vertices, "Gouraud");
    if (row.values & kTexEnvVertices)
        expectSameBytes(rig.values.texEnvVertices, values.texEnvVertices, m.vertices, "TexEnv");
    if (row.values & kFaceLight)
        expectSameBytes(rig.values.faceLight, values.faceLight, m.faces, "face light");
    if (!walksFaceMasks(row)) return;
    computeFaceMasks(want, values.points.data(), cull, bands.data(), 4, bandTestOf(row.layout),
                     bandTestOf(row.layout) == BandTest::Quadrant, values.faceMasks.data(),
                     kAllItems);
    expectSameBytes(rig.values.faceMasks, values.faceMasks, m.faces, "face masks");
}

TEST(FrameSteps, SharedStepsGiveWhatTheWholePassesGive) {
    const std::vector<MeshCase> meshes = {
        {0, 0, {}, 0},
        {1, 2, {}, 0},
        {5, 7, {4}, 0},
        {7, 9, {}, 3},
        {4099, 8195, {0, 1023, 1024, 2048, 4098}, 0},  // runs of 2048 inside shares of 1024
        {6003, 10001, {17, 3000, 5999}, 1500},
        {9000, 20000, {}, 0},
    };
    // Halves with Gouraud corners, face light, TexEnv corners; quadrants with reach bits; the
    // calling thread with face light and without; the passes before the adjustments (0) and the
    // set-up that draws (20).
    for (int mode : {2, 1, 3, 15, 10, 14, 0, 20}) {
        for (const MeshCase& m : meshes) {
            for (bool cull : {false, true}) expectStepsAsWholePasses(mode, m, cull);
        }
    }
}

}  // namespace
}  // namespace quorlane
