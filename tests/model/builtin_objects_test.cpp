/*
 * Checks the built-in objects against known counts and sample entries, and checks how the loaders
 * treat a mesh that already has arrays. The heart and the tetrahedron are written into a caller's
 * mesh, whose arrays are kept when they are large enough and replaced otherwise. The teaset comes
 * back as three Bezier data sets whose patch numbers start at one, until makePatchIndicesZeroBased
 * lowers them in place.
 */
#include "model/builtin_objects.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "support/test_support.h"

namespace quorlane {
namespace {

// Unique undirected edges of the faces, counted the plain way.
std::size_t uniqueEdges(const Mesh& m) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::uint32_t f = 0; f < m.faceCount; ++f) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = m.faces[f].v[k], b = m.faces[f].v[(k + 1) % 3];
            // The smaller index goes first, so an edge walked as 3, 7 by one face and 7, 3 by its
            // neighbour is stored once.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    return edges.size();
}

void expectVertex(const Mesh& m, int i, float x, float y, float z) {
    EXPECT_EQ(m.positions[i].x, x) << i;
    EXPECT_EQ(m.positions[i].y, y) << i;
    EXPECT_EQ(m.positions[i].z, z) << i;
}

// The corner order matters here: the same triangle starting at another corner fails.
void expectFace(const Mesh& m, int i, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    EXPECT_EQ(m.faces[i].v[0], a) << i;
    EXPECT_EQ(m.faces[i].v[1], b) << i;
    EXPECT_EQ(m.faces[i].v[2], c) << i;
}

TEST(BuiltinObjects, Heart) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(loadHeart(mesh, feedback));
    EXPECT_EQ(mesh.vertexCount, 76u);
    EXPECT_EQ(mesh.faceCount, 112u);
    expectVertex(mesh, 0, 125, 175, 0);
    expectVertex(mesh, 12, 175, 250, -20);
    expectVertex(mesh, 39, 250, 250, 40);
    expectVertex(mesh, 52, 50, 250, -25);
    expectVertex(mesh, 71, 75, 260, 103);
    expectVertex(mesh, 75, 150, 240, -125);
    expectFace(mesh, 0, 1, 0, 12);
    expectFace(mesh, 37, 39, 38, 28);
    expectFace(mesh, 93, 14, 40, 51);
    expectFace(mesh, 106, 52, 64, 70);
    expectFace(mesh, 111, 69, 62, 75);
    std::set<std::uint32_t> used;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f)
        for (std::uint32_t v : mesh.faces[f].v) {
            ASSERT_LT(v, 76u);
            used.insert(v);
        }
    EXPECT_EQ(used.size(), 76u);  // every vertex is a corner of some face
    // The outline at z = 20 is the outline at z = 0 moved by 20.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(mesh.positions[26 + i].x, mesh.positions[i].x);
        EXPECT_EQ(mesh.positions[26 + i].z, mesh.positions[i].z + 20);
    }
    // The 112 faces have 336 sides, which would make 168 edges if each were shared by exactly two
    // faces. The higher count means that some edges belong to one face only, so the heart is not a
    // closed surface.
    EXPECT_EQ(uniqueEdges(mesh), 185u);
    EXPECT_TRUE(feedback.messages.empty());
}

TEST(BuiltinObjects, TetrahedronTwiceGivesTheSameObject) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(loadTetrahedron(mesh, feedback));
    EXPECT_EQ(mesh.vertexCount, 4u);
    EXPECT_EQ(mesh.faceCount, 4u);
    expectVertex(mesh, 0, -1, -1, 1);
    expectVertex(mesh, 2, 0, 1, 0);
    expectVertex(mesh, 3, 0, -1, -1);
    expectFace(mesh, 1, 2, 3, 0);
    expectFace(mesh, 3, 1, 0, 3);
    // Four faces have 12 sides, and each edge is shared by two of them.
    EXPECT_EQ(uniqueEdges(mesh), 6u);
    const Vector3* positions = mesh.positions.data();
    ASSERT_TRUE(loadTetrahedron(mesh, feedback));
    EXPECT_EQ(mesh.positions.data(), positions);  // room was there: no re-allocation
    expectVertex(mesh, 1, 1, -1, 1);
    EXPECT_EQ(uniqueEdges(mesh), 6u);
}

TEST(BuiltinObjects, KeepsArraysThatAreLargeEnough) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(allocateMesh(mesh, 1000, 2000, false, feedback));
    // A marker that differs from the heart's 185 edges, so finding it again shows that the loader
    // did not write the edge count.
    mesh.edgeCount = 77;
    const Face* faces = mesh.faces.data();
    ASSERT_TRUE(loadHeart(mesh, feedback));
    EXPECT_EQ(mesh.faces.data(), faces);
    EXPECT_EQ(mesh.vertexCount, 76u);
    EXPECT_EQ(mesh.edgeCount, 77u);  // left for the edge rebuild
}

// Room for positions and faces alone must not count as enough. Both get space for 5000 entries
// here, while screenPositions holds 10 and the heart needs 76, so a loader that looked only at the
// first two would write or leave arrays that are too short.
TEST(BuiltinObjects, ReallocatesWhenAnyArrayIsTooSmall) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(allocateMesh(mesh, 4, 4, false, feedback));
    // Large positions and faces but small derived arrays: the heart needs more vertex normals.
    ASSERT_TRUE(mesh.positions.allocateBytes(MeshRooms::positions(5000)));
    ASSERT_TRUE(mesh.faces.allocateBytes(MeshRooms::faces(5000)));
    ASSERT_TRUE(mesh.screenPositions.allocate(10));
    ASSERT_TRUE(loadHeart(mesh, feedback));
    // MeshRooms gives sizes in bytes, so the number of elements is multiplied by the element size
    // before comparing.
    EXPECT_GE(mesh.screenPositions.size() * sizeof(Vector3), MeshRooms::vertexVectors(76));
    EXPECT_GE(mesh.texCoords.size() * sizeof(TexCoord), MeshRooms::texCoords(76));
}

TEST(BuiltinObjects, EmptyMeshGetsItsArrays) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(loadHeart(mesh, feedback));
    EXPECT_GE(mesh.positions.size(), 76u);
    EXPECT_GE(mesh.faces.size(), 112u);
    EXPECT_GE(mesh.edges.size() * sizeof(Edge), MeshRooms::edges(112));
    EXPECT_GE(mesh.vertexNormals.size(), 76u);
}

TEST(Teaset, CountsAndFirstPoints) {
    const TeasetData t = loadTeaset();
    struct Case {
        const BezierDataSet* set;
        std::size_t patches, points;
        Vector3 first;
    };
    const Case cases[] = {
        {&t.pot, 32, 306, {1.4f, 0.0f, 2.4f}},
        {&t.cup, 26, 251, {0.409091f, 0.772727f, 0.0f}},
        {&t.spoon, 16, 256, {-0.000107143f, 0.205357f, 0.0f}},
    };
    std::size_t numbers = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.set->patchCount(), c.patches);
        // A patch is 4 by 4 control points, named by 16 numbers: 512 for the pot, 416 for the cup
        // and 256 for the spoon, together the 1184 checked below.
        EXPECT_EQ(c.set->patches.size(), 16 * c.patches);
        EXPECT_EQ(c.set->controlPoints.size(), c.points);
        EXPECT_EQ(c.set->controlPoints[0].x, c.first.x);
        EXPECT_EQ(c.set->controlPoints[0].y, c.first.y);
        EXPECT_EQ(c.set->controlPoints[0].z, c.first.z);
        for (std::uint16_t n : c.set->patches) {  // one-based as published
            ASSERT_GE(n, 1);
            ASSERT_LE(n, c.points);
        }
        numbers += c.set->patches.size();
    }
    EXPECT_EQ(numbers, 1184u);
    EXPECT_EQ(16u * (32 + 26 + 16), 1184u);
    // Known entries: the teapot's lid repeats point 204 in its first row; the spoon's patch k
    // uses points 16k - 15 .. 16k; its point 150 has y -0.464286.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.pot.patches[20 * 16 + k], 204);
    EXPECT_EQ(t.spoon.patches[15 * 16 + 15], 256);
    // Point 150 counted from one is index 149.
    EXPECT_EQ(t.spoon.controlPoints[149].y, -0.464286f);
}

TEST(Teaset, ZeroBasedConversionTouchesEveryNumberOnce) {
    // A second, unconverted load serves as the reference, because the conversion changes its
    // argument.
    const TeasetData published = loadTeaset();
    TeasetData t = loadTeaset();
    makePatchIndicesZeroBased(t);
    for (auto [a, b] : {std::pair{&published.pot, &t.pot}, std::pair{&published.cup, &t.cup},
                        std::pair{&published.spoon, &t.spoon}}) {
        ASSERT_EQ(a->patches.size(), b->patches.size());
        for (std::size_t i = 0; i < a->patches.size(); ++i) {
            // The sum is computed as int and cannot wrap, so a number lowered twice, or a 0
            // lowered to 65535, fails. Repeated numbers count separately: the four entries of 204
            // each have to become 203.
            ASSERT_EQ(b->patches[i] + 1, a->patches[i]);
            ASSERT_LT(b->patches[i], b->controlPoints.size());
        }
    }
    EXPECT_EQ(t.pot.patches[0], 0);
    EXPECT_EQ(t.pot.controlPoints[0].x, 1.4f);  // points untouched
}

}  // namespace
}  // namespace quorlane
