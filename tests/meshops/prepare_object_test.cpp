/*
 * Runs points and small meshes through the fit to the unit box, the texture coordinates and the
 * whole preparation, and compares the results with values worked out by hand. fitToUnitBox
 * rewrites an array of points in place; computeTexCoords reads a mesh's positions and fills its
 * texture coordinates around 256, the value for the centre. prepareObject is checked by its
 * combined result, including what happens to the edge list when no new one is asked for. Bounds on
 * fitted values leave room for kEstimateRelativeBound, since the scale is a reciprocal estimate
 * and not an exact quotient.
 */
#include "meshops/prepare_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/estimates.h"
#include "core/kernels.h"
#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::makeMesh;
using testing::RecordingFeedback;

// The box runs over x 0..10, y 0..4 and z 2..3, so its centre is (5, 2, 2.5) and its half extents
// are 5, 2 and 0.5. The longest gives one scale for all axes, which keeps the proportions: y ends
// near 2 / 5 = 0.4 and z near 0.5 / 5 = 0.1.
TEST(FitToUnitBox, CentresTheBoxAndScalesItsLongestHalfExtentToOne) {
    std::vector<Vector3> points = {{0, 0, 2}, {10, 4, 3}, {5, 1, 2.5f}};
    fitToUnitBox(points.data(), points.size());
    // The expected values use the estimate itself, so they can be compared exactly; with a plain
    // 0.2f the EXPECT_EQ checks could miss by the estimate's error.
    const float k = reciprocalEstimate(5.0f);
    EXPECT_NEAR(k, 0.2f, 0.2f * kEstimateRelativeBound);
    const Vector3 low = points[0], high = points[1];
    EXPECT_EQ(low.x, -5 * k);
    EXPECT_EQ(low.y, -2 * k);
    EXPECT_EQ(low.z, -0.5f * k);
    EXPECT_EQ(high.x, 5 * k);
    EXPECT_EQ(high.y, 2 * k);
    EXPECT_EQ(high.z, 0.5f * k);
    EXPECT_EQ(points[2].x, 0.0f);
    EXPECT_NEAR(high.x, 1.0f, kEstimateRelativeBound);
    EXPECT_NEAR(high.y, 0.4f, kEstimateRelativeBound);
    EXPECT_NEAR(high.z, 0.1f, kEstimateRelativeBound);
}

// Here the longest half extent is 0 or there is no box at all, so it has no usable reciprocal, and
// the points must not even be centred. The call with a null pointer and count 0 has to return
// without reading a point.
TEST(FitToUnitBox, NoPointOnePointOrAZeroSizeBoxStayAsTheyAre) {
    std::vector<Vector3> one = {{3, 4, 5}};
    fitToUnitBox(one.data(), 1);
    EXPECT_EQ(one[0].x, 3.0f);
    fitToUnitBox(nullptr, 0);
    std::vector<Vector3> same = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    fitToUnitBox(same.data(), same.size());
    for (const Vector3& p : same) {
        EXPECT_EQ(p.x, 1.0f);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
    }
}

// A point with a NaN or infinite coordinate is left out of the box wherever it stands: the
// finite points are fitted exactly as they are without it, and it stays not finite.
TEST(FitToUnitBox, FitsOnTheFinitePointsWhereverANonFinitePointStands) {
    const std::vector<Vector3> finite = {{0, 0, 2}, {10, 4, 3}, {5, 1, 2.5f}, {2, 3, 2}};
    std::vector<Vector3> expected = finite;
    fitToUnitBox(expected.data(), expected.size());
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3 bad[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}, {nan, nan, nan}};
    for (const Vector3& b : bad) {
        // The index runs up to and including the size, so the bad point also stands first and
        // last; a box started from the first point would otherwise take it in.
        for (std::size_t at = 0; at <= finite.size(); ++at) {
            SCOPED_TRACE("non-finite point at " + std::to_string(at));
            std::vector<Vector3> points = finite;
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), b);
            fitToUnitBox(points.data(), points.size());
            EXPECT_FALSE(isFiniteVector3(points[at]));
            // Taking the bad point out again lines the indices up with expected, which was fitted
            // without it.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(at));
            for (std::size_t i = 0; i < finite.size(); ++i) {
                EXPECT_EQ(points[i].x, expected[i].x) << i;
                EXPECT_EQ(points[i].y, expected[i].y) << i;
                EXPECT_EQ(points[i].z, expected[i].z) << i;
            }
        }
    }
    // One finite point is no box: nothing moves.
    std::vector<Vector3> lonely = {{nan, 0, 0}, {3, 4, 5}, {0, inf, 0}};
    fitToUnitBox(lonely.data(), lonely.size());
    EXPECT_EQ(lonely[1].x, 3.0f);
    EXPECT_EQ(lonely[1].z, 5.0f);
}

// A vertex without a finite position takes the texture coordinates of the object's centre.
TEST(TexCoords, ANonFiniteVertexGetsThoseOfTheCentre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Mesh mesh = makeMesh({{nan, 0.5f, 0.5f}, {0.5f, -inf, 0.5f}, {0.5f, 0.5f, inf}}, {{{0, 1, 2}}});
    for (TexMappOption option : {kMapXY, kMapXZ, kMapYZ, kMapSpherical}) {
        computeTexCoords(mesh, option);
        for (std::uint32_t v = 0; v < 3; ++v) {
            // One bad coordinate is enough, even one the option does not read: vertex 2 has x = y
            // = 0.5, which alone would give 256 + 0.5 x 256 = 384 with kMapXY.
            EXPECT_EQ(mesh.texCoords[v].u, 256) << option << " " << v;
            EXPECT_EQ(mesh.texCoords[v].v, 256) << option << " " << v;
        }
    }
}

TEST(TexCoords, ExamplesOfTheFourOptions) {
    struct Case {
        TexMappOption option;
        Vector3 p;
        int u, v;
    };
    // The flat options map a coordinate c to 256 + 256 x c, rounded: 0.5 gives 384, -0.25 gives
    // 192, and 0.7 gives 435.2, so 435. kMapXZ and kMapYZ both read y and z here, in opposite
    // order. In the spherical rows a quarter turn is worth 64 and half a turn 128. The ties are
    // 256.5, which goes to 256, and 257.5, which goes to 258.
    const Case cases[] = {
        {kMapXY, {0.5f, -0.25f, 0.7f}, 384, 192},
        {kMapXZ, {0.5f, -0.25f, 0.7f}, 192, 435},
        {kMapYZ, {0.5f, -0.25f, 0.7f}, 435, 192},
        {kMapSpherical, {0, 0, 1}, 256, 256},
        {kMapSpherical, {1, 0, 0}, 320, 256},
        {kMapSpherical, {0, 1, 0}, 256, 320},
        {kMapSpherical, {0, -1, 0}, 256, 192},
        {kMapSpherical, {0, 0, -1}, 384, 256},            // atan2(0, -1) = pi
        {kMapXY, {0.5f / 256, 1.5f / 256, 0}, 256, 258},  // ties go to the even neighbour
        {kMapXY, {-1, 1, 0}, 0, 512},
    };
    for (const Case& c : cases) {
        Mesh mesh = makeMesh({c.p}, {});
        computeTexCoords(mesh, c.option);
        EXPECT_EQ(mesh.texCoords[0].u, c.u) << int{c.option} << " " << c.p.x << "," << c.p.y;
        EXPECT_EQ(mesh.texCoords[0].v, c.v) << int{c.option} << " " << c.p.x << "," << c.p.y;
    }
}

TEST(PrepareObject, FitsComputesNormalsTexCoordsAndEdges) {
    WorkerPool pool(4);
    RecordingFeedback feedback;
    // 1600 faces: normals on the workers. The torus keeps its depth: squashed flat, the normals
    // of its upper and lower faces would cancel at every vertex.
    Mesh mesh = testing::torusMesh(40, 20);
    // Enlarging the torus and moving it off the origin makes the bounds below depend on the fit.
    for (Vector3& p : std::span(mesh.positions.data(), mesh.vertexCount)) {
        p = {p.x * 30 + 7, p.y * 30, p.z * 30 + 100};
    }
    prepareObject(mesh, kMapXY, true, pool, feedback);
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const Vector3& p = mesh.positions[v];
        ASSERT_LE(std::fabs(p.x), 1.0f + kEstimateRelativeBound);
        ASSERT_LE(std::fabs(p.y), 1.0f + kEstimateRelativeBound);
        ASSERT_LE(std::fabs(p.z), 1.0f + kEstimateRelativeBound);
        const Vector3& n = mesh.vertexNormals[v];
        ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 2 * kEstimateRelativeBound);
        ASSERT_GE(mesh.texCoords[v].u, 0);
        ASSERT_LE(mesh.texCoords[v].u, 512);
    }
    // On a closed surface each edge belongs to two faces, so 1600 faces with three sides each give
    // 2400 edges.
    EXPECT_EQ(mesh.edgeCount, 3u * mesh.faceCount / 2);
    EXPECT_EQ(feedback.statuses.back(), "Calculating edges ..");
}

TEST(PrepareObject, WithoutEdgesKeepsTheEdgeList) {
    WorkerPool pool(2);
    RecordingFeedback feedback;
    Mesh mesh = testing::tetrahedronMesh();
    prepareObject(mesh, kMapSpherical, true, pool, feedback);
    ASSERT_EQ(mesh.edgeCount, 6u);
    std::vector<Edge> before(mesh.edges.data(), mesh.edges.data() + 6);
    // Puts one vertex outside the unit box without changing a face: the edge list still fits the
    // mesh, and the last check passes only if the second call fitted the positions again.
    mesh.positions[0] = {3, 3, 3};
    prepareObject(mesh, kMapSpherical, false, pool, feedback);
    EXPECT_EQ(mesh.edgeCount, 6u);
    EXPECT_EQ(std::memcmp(before.data(), mesh.edges.data(), 6 * sizeof(Edge)), 0);
    EXPECT_LE(mesh.positions[0].x, 1.0f + kEstimateRelativeBound);
}

}  // namespace
}  // namespace quorlane
