/*
 * Computes face and vertex normals on random and hand-made meshes and checks them against a direct
 * scan, against a run on one thread and against values known from the geometry. Many comparisons
 * are bit for bit, because sharing the work among threads must not change a result. The threshold
 * passed to the computation decides whether a mesh is handled on one thread or in four shares, and
 * the tests use it to force either path.
 */
#include "meshops/normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/estimates.h"
#include "support/direct_normals.h"
#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::directVertexNormals;
using testing::makeMesh;
using testing::randomMesh;
using testing::RecordingFeedback;

// Compares the 12 bytes of three floats, so unlike == it tells 0 from -0 and accepts a NaN with
// the same bits.
bool sameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, 12) == 0;
}

// ASSERT in a helper leaves only the helper, so the calling test goes on with its next check.
void expectFinite(const Buffer<Vector3>& array, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(array[i].x) && std::isfinite(array[i].y) &&
                    std::isfinite(array[i].z))
            << "entry " << i;
    }
}

// Each share gets n / 4 items rounded down and the last one takes the rest: 10 items split as 2,
// 2, 2 and 4, and 3 items all fall to the last share while the others stay empty.
TEST(Normals, SharesCoverEveryItemOnce) {
    struct Case {
        std::uint32_t n;
        ShareRange shares[4];
    };
    const Case cases[] = {
        {3, {{0, 0}, {0, 0}, {0, 0}, {0, 3}}},
        {10, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {8, {{0, 2}, {2, 4}, {4, 6}, {6, 8}}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(shareRange(c.n, k).first, c.shares[k].first) << c.n << " share " << k;
            EXPECT_EQ(shareRange(c.n, k).end, c.shares[k].end) << c.n << " share " << k;
        }
        EXPECT_EQ(shareRange(c.n, kAllItems).first, 0u);
        EXPECT_EQ(shareRange(c.n, kAllItems).end, c.n);
    }
}

TEST(Normals, FastVertexNormalsEqualTheDirectScanBitForBit) {
    WorkerPool pool(4);
    RecordingFeedback feedback;
    // With threshold 200 the first two meshes stay below it in both counts and the next two lie
    // above it; threshold 0 sends the small last mesh through the shares too.
    const struct {
        std::uint32_t vertices, faces, threshold;
    } cases[] = {{5, 3, 200}, {40, 90, 200}, {300, 250, 200}, {1000, 3000, 200}, {60, 500, 0}};
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        Mesh mesh = randomMesh(c.vertices, c.faces, seed++);
        ASSERT_TRUE(computeNormals(mesh, c.threshold, pool, feedback));
        const std::vector<Vector3> expected = directVertexNormals(mesh);
        for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
            ASSERT_TRUE(sameBits(mesh.vertexNormals[v], expected[v]))
                << "vertex " << v << " of " << c.vertices << "/" << c.faces;
        }
        expectFinite(mesh.vertexNormals, mesh.vertexCount);
        expectFinite(mesh.faceNormals, mesh.faceCount);
    }
}

TEST(Normals, WorkersGiveTheSameNormalsAsOneThread) {
    WorkerPool pool(4);
    RecordingFeedback feedback;
    // The same seed gives two identical meshes, so any difference in the bytes comes from how the
    // work was split.
    Mesh one = randomMesh(500, 1200, 77), four = randomMesh(500, 1200, 77);
    ASSERT_TRUE(computeNormals(one, 1u << 30, pool, feedback));
    ASSERT_TRUE(computeNormals(four, 0, pool, feedback));
    EXPECT_EQ(std::memcmp(one.faceNormals.data(), four.faceNormals.data(), 1200 * 12), 0);
    EXPECT_EQ(std::memcmp(one.vertexNormals.data(), four.vertexNormals.data(), 500 * 12), 0);
}

TEST(Normals, FlatSquareGivesOneNormalEverywhereAndReversalFlipsIt) {
    WorkerPool pool(2);
    RecordingFeedback feedback;
    Mesh square =
        makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    ASSERT_TRUE(computeNormals(square, 200, pool, feedback));
    for (std::uint32_t f = 0; f < 2; ++f) {
        // The edges lie in z = 0, so the x and y of their cross product are exactly zero; only z
        // passes through the inexact scaling to unit length.
        EXPECT_EQ(square.faceNormals[f].x, 0.0f);
        EXPECT_EQ(square.faceNormals[f].y, 0.0f);
        EXPECT_NEAR(square.faceNormals[f].z, 1.0f, kEstimateRelativeBound);
        // Both triangles have a cross product of length 1, so the same estimate is applied to both
        // and the results must match exactly.
        EXPECT_EQ(square.faceNormals[f].z, square.faceNormals[0].z);
    }
    for (std::uint32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(square.vertexNormals[v].x, 0.0f);
        // The bound is wider here, about 0.0007, since a vertex normal is scaled again after being
        // summed from face normals that are already inexact.
        EXPECT_NEAR(square.vertexNormals[v].z, 1.0f, 3.0f / 4096);
    }
    Mesh reversed = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{{2, 1, 0}}});
    ASSERT_TRUE(computeNormals(reversed, 200, pool, feedback));
    // Reversing the corners negates the cross product but keeps its length, so the scale is the
    // same and the result is the exact negative.
    EXPECT_EQ(reversed.faceNormals[0].z, -square.faceNormals[0].z);
}

TEST(Normals, VertexNormalIsTheMeanOfItsFacesCountingRepeatsTwice) {
    WorkerPool pool(2);
    RecordingFeedback feedback;
    // A fan of 6 faces around vertex 0 on a bent rim, plus a face naming vertex 0 twice.
    std::vector<Vector3> points = {{0, 0, 0}};
    std::vector<Face> faces;
    for (std::uint32_t k = 0; k < 6; ++k) {
        // The step is a sixth of a full turn; the rim heights alternate between 0.3 and -0.1, so
        // the faces do not share one plane.
        const float a = 1.0471976f * k;
        points.push_back({std::cos(a), std::sin(a), k % 2 == 0 ? 0.3f : -0.1f});
    }
    // The modulo closes the fan: for k = 5 the face is {0, 6, 1}.
    for (std::uint32_t k = 0; k < 6; ++k) faces.push_back({{0, 1 + k, 1 + (k + 1) % 6}});
    Mesh fan = makeMesh(points, faces);
    ASSERT_TRUE(computeNormals(fan, 200, pool, feedback));
    Vector3 mean;
    for (std::uint32_t f = 0; f < 6; ++f) {
        mean = {mean.x + fan.faceNormals[f].x, mean.y + fan.faceNormals[f].y,
                mean.z + fan.faceNormals[f].z};
    }
    // Dividing the sum by its own length makes a division by the 6 faces needless.
    const float length = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z);
    EXPECT_NEAR(fan.vertexNormals[0].x, mean.x / length, 1e-3f);
    EXPECT_NEAR(fan.vertexNormals[0].y, mean.y / length, 1e-3f);
    EXPECT_NEAR(fan.vertexNormals[0].z, mean.z / length, 1e-3f);

    // Vertex 0 named twice by face 1: that face counts twice.
    Mesh twice = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{{0, 1, 2}}, {{0, 3, 0}}, {{0, 1, 3}}});
    ASSERT_TRUE(computeNormals(twice, 200, pool, feedback));
    const std::vector<Vector3> expected = directVertexNormals(twice);
    EXPECT_TRUE(sameBits(twice.vertexNormals[0], expected[0]));
}

TEST(Normals, DegenerateFacesAndUnusedVerticesGetZeroNormals) {
    WorkerPool pool(2);
    RecordingFeedback feedback;
    // Face 0 has three points on a line, face 1 a repeated corner; vertex 4 is used by none.
    Mesh mesh = makeMesh({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 1, 0}, {5, 5, 5}},
                         {{{0, 1, 2}}, {{3, 3, 0}}});
    // The unused vertex starts with a nonzero normal, so the zero expected below has to be written
    // by the computation.
    mesh.vertexNormals[4] = {9, 9, 9};
    ASSERT_TRUE(computeNormals(mesh, 200, pool, feedback));
    for (std::uint32_t f = 0; f < 2; ++f) EXPECT_TRUE(sameBits(mesh.faceNormals[f], Vector3{}));
    for (std::uint32_t v = 0; v < 5; ++v) EXPECT_TRUE(sameBits(mesh.vertexNormals[v], Vector3{}));
}

// A face with a corner that has no finite position gets the zero normal, so that nothing not
// finite reaches the vertex normals: those of its finite corners come from their other faces.
TEST(Normals, AFaceWithANonFiniteCornerGetsTheZeroNormal) {
    WorkerPool pool(2);
    RecordingFeedback feedback;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // These are the positions of vertices 1 and 3; vertices 0 and 2 are the same in every
        // case.
        Vector3 second, bad;
    };
    // Face 0 is sound; faces 1 and 2 share its corners and name vertex 3. With the second
    // vertex at (1, 1, 1) and vertex 3 at (inf, 0, 0), face 1's cross product is
    // (0, inf, -inf): infinite, with no NaN in it.
    const Case cases[] = {{{1, 0, 0}, {nan, 0, 0}},
                          {{1, 0, 0}, {0, inf, 0}},
                          {{1, 0, 0}, {0, 0, -inf}},
                          {{1, 1, 1}, {inf, 0, 0}}};
    for (const Case& c : cases) {
        Mesh mesh = makeMesh({{0, 0, 0}, c.second, {0, 1, 0}, c.bad},
                             {{{0, 1, 2}}, {{0, 1, 3}}, {{3, 2, 0}}});
        ASSERT_TRUE(computeNormals(mesh, 200, pool, feedback));
        EXPECT_TRUE(sameBits(mesh.faceNormals[1], Vector3{}));
        EXPECT_TRUE(sameBits(mesh.faceNormals[2], Vector3{}));
        // Vertex 3 is named only by the two faces with zero normals, so nothing is left to sum.
        EXPECT_TRUE(sameBits(mesh.vertexNormals[3], Vector3{}));
        const std::vector<Vector3> expected = directVertexNormals(mesh);
        for (std::uint32_t v = 0; v < 3; ++v) {
            EXPECT_TRUE(isFiniteVector3(mesh.vertexNormals[v])) << v;
            EXPECT_TRUE(sameBits(mesh.vertexNormals[v], expected[v])) << v;
            // Faces 1 and 2 add zero, which leaves face 0 as the only source for its corners; the
            // tolerance covers the second scaling.
            EXPECT_NEAR(mesh.vertexNormals[v].x, mesh.faceNormals[0].x, 1e-3f) << v;
            EXPECT_NEAR(mesh.vertexNormals[v].z, mesh.faceNormals[0].z, 1e-3f) << v;
        }
    }
}

TEST(Normals, EachShareShowsAndClearsTheProgressMessage) {
    WorkerPool pool(4);
    RecordingFeedback single, workers;
    Mesh small = randomMesh(10, 10, 5);
    ASSERT_TRUE(computeNormals(small, 200, pool, single));
    // The small mesh reports twice on one thread; the large one reports 8 times, twice for each of
    // the four shares.
    EXPECT_EQ(single.statuses, std::vector<std::string>(2, "Calculating normals .."));
    EXPECT_EQ(single.clears, 2);
    Mesh large = randomMesh(300, 600, 6);
    ASSERT_TRUE(computeNormals(large, 200, pool, workers));
    EXPECT_EQ(workers.statuses, std::vector<std::string>(8, "Calculating normals .."));
    EXPECT_EQ(workers.clears, 8);
}

}  // namespace
}  // namespace quorlane
