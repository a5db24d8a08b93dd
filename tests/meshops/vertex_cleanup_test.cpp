/*
 * Checks removeUnusedVertices and removeRedundantVertices in two ways: tables of small meshes with
 * the expected result written out, and larger random or real meshes for which a literal version of
 * the same rule supplies it. Both versions change their mesh in place, so a comparison starts from
 * two equal meshes and ends in expectSameResult. A removal with normal care also reads vertex
 * normals and the edge list, so those have to be filled in before the call, on both meshes alike.
 */
#include "meshops/vertex_cleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "meshops/edges.h"
#include "meshops/mesh_backup.h"
#include "meshops/prepare_object.h"
#include "model/file_3ds.h"
#include "model/object_load.h"
#include "model/object_file.h"
#include "support/literal_vertex_cleanup.h"
#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::makeMesh;
using testing::RecordingFeedback;

std::vector<Vector3> positionsOf(const Mesh& m) {
    // Only the first vertexCount entries belong to the mesh; the array itself can be longer, as it
    // is once a removal has lowered the count.
    return {m.positions.begin(), m.positions.begin() + m.vertexCount};
}
// Keeps the order of the faces and of the corners within each, so a comparison also fails on a
// face that is merely rotated or turned over.
std::vector<std::vector<std::uint32_t>> facesOf(const Mesh& m) {
    std::vector<std::vector<std::uint32_t>> r;
    for (std::uint32_t f = 0; f < m.faceCount; ++f)
        r.push_back({m.faces[f].v[0], m.faces[f].v[1], m.faces[f].v[2]});
    return r;
}
// Bit patterns, so that -0 and 0 (and NaNs) are told apart.
std::vector<std::uint32_t> bitsOf(const std::vector<Vector3>& ps) {
    std::vector<std::uint32_t> r;
    for (const Vector3& p : ps) {
        for (float x : {p.x, p.y, p.z}) r.push_back(std::bit_cast<std::uint32_t>(x));
    }
    return r;
}

// Positions go through bitsOf because a float comparison would call two equal NaNs different and
// would let -0 pass for 0. The counts are checked on their own so that a failure shows first
// whether anything was dropped wrongly.
void expectSameResult(const Mesh& fast, const Mesh& literal) {
    EXPECT_EQ(fast.vertexCount, literal.vertexCount);
    EXPECT_EQ(fast.faceCount, literal.faceCount);
    EXPECT_EQ(bitsOf(positionsOf(fast)), bitsOf(positionsOf(literal)));
    EXPECT_EQ(facesOf(fast), facesOf(literal));
}

// ---- Unused vertices ---------------------------------------------------------------------------

struct UnusedCase {
    const char* name;
    std::vector<Vector3> positions;
    std::vector<Face> faces;
    // The size of the merged part, which is the tail of the vertex array: 3 of 5 vertices means
    // vertices 2, 3 and 4.
    std::uint32_t merged;
    std::vector<Vector3> expectedPositions;
    std::vector<std::vector<std::uint32_t>> expectedFaces;
    std::uint32_t expectedMerged;
};

// Survivors keep their order and close the gaps. In the second case vertices 0, 2 and 5 go, so 1,
// 3 and 4 become 0, 1 and 2, and the face 4, 3, 1 becomes 2, 1, 0. In the third case the unused
// vertex 2 lies in the merged part, which therefore shrinks from 3 to 2. A face that names a
// vertex twice still counts as a use and stays.
TEST(RemoveUnusedVertices, DropsTheVerticesNoFaceNamesAndRenumbers) {
    const Vector3 a{1, 0, 0}, b{0, 1, 0}, c{0, 0, 1}, d{2, 2, 2}, e{3, 3, 3};
    const UnusedCase cases[] = {
        {"every vertex used", {a, b, c}, {{{2, 0, 1}}}, 0, {a, b, c}, {{2, 0, 1}}, 0},
        {"first, middle and last unused",
         {d, a, e, b, c, d},
         {{{1, 3, 4}}, {{4, 3, 1}}},
         0,
         {a, b, c},
         {{0, 1, 2}, {2, 1, 0}},
         0},
        {"merged part keeps its survivors",
         {a, b, d, c, e},
         {{{0, 1, 3}}, {{3, 4, 1}}},
         3,
         {a, b, c, e},
         {{0, 1, 2}, {2, 3, 1}},
         2},
        {"a face naming a vertex twice", {d, a, b}, {{{1, 1, 2}}}, 0, {a, b}, {{0, 0, 1}}, 0},
    };
    for (const UnusedCase& t : cases) {
        SCOPED_TRACE(t.name);
        Mesh mesh = makeMesh(t.positions, t.faces);
        mesh.mergedVertexCount = t.merged;
        RecordingFeedback feedback;
        ASSERT_TRUE(removeUnusedVertices(mesh, feedback));
        EXPECT_EQ(bitsOf(positionsOf(mesh)), bitsOf(t.expectedPositions));
        EXPECT_EQ(facesOf(mesh), t.expectedFaces);
        EXPECT_EQ(mesh.mergedVertexCount, t.expectedMerged);
        EXPECT_EQ(feedback.statuses, std::vector<std::string>{"Remove unused vertices .."});
        EXPECT_EQ(feedback.clears, 1);
    }
}

TEST(RemoveUnusedVertices, EqualsTheCornerScanOnRandomMeshes) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Gives 12 to 285 vertices but at most 37 faces, so at most 111 corners: seed 13 has 96
        // vertices and a single face, which leaves at least 93 of them to remove.
        const std::uint32_t vertices = 5 + seed * 7, faces = 1 + seed % 13 * 3;
        Mesh fast = testing::randomMesh(vertices, faces, seed);
        Mesh literal = testing::randomMesh(vertices, faces, seed);
        RecordingFeedback feedback;
        ASSERT_TRUE(removeUnusedVertices(fast, feedback));
        literal.vertexCount = testing::literalRemoveUnusedVertices(literal);
        expectSameResult(fast, literal);
    }
}

// ---- Redundant vertices ------------------------------------------------------------------------

struct RedundantCase {
    const char* name;
    std::vector<Vector3> positions;
    std::vector<Face> faces;
    // How far apart two vertices may lie on an axis. The range around a later vertex P is half
    // open: an earlier one at P + t is near, one at P - t is not.
    float tolerance;
    std::vector<Vector3> expectedPositions;
    std::vector<std::vector<std::uint32_t>> expectedFaces;
};

// The later vertex of a near pair survives, and faces follow it before renumbering. In the first
// case 0 goes to 4 and 1 to 3, so c, b, a, d remain as 0 to 3 and the face 0, 1, 2 becomes 4, 3, 2
// and then 2, 1, 0. In the chain 0 goes to 1 and 1 to 2, so a face on 0 has to be followed through
// to 2, although 0 and 2 are 0.6 apart at a tolerance of 0.4.
TEST(RemoveRedundantVertices, MergesEachClusterIntoItsLastMember) {
    const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{1, 1, 0};
    const float t = 0.5f;  // P - t and P + t are exact on these coordinates
    const RedundantCase cases[] = {
        {"a shared edge through duplicates: the earlier ones merge into the later",
         {a, b, c, b, a, d},
         {{{0, 1, 2}}, {{3, 4, 5}}},
         0.0009f,
         {c, b, a, d},
         {{2, 1, 0}, {1, 2, 3}}},
        {"earlier vertex at P + t merges, at P - t does not",
         {{1.5f, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, c},
         {{{0, 3, 1}}, {{1, 2, 3}}},
         t,
         {{0.5f, 0, 0}, {1, 0, 0}, c},
         {{1, 2, 0}, {0, 1, 2}}},
        {"the interval on the other axes: P + t in y merges, P - t in z does not",
         {{0, 1.5f, 1}, {0, 0.9f, 0.5f}, {0, 1, 1}, b},
         {{{0, 3, 1}}, {{1, 3, 2}}},
         t,
         {{0, 0.9f, 0.5f}, {0, 1, 1}, b},
         {{1, 2, 0}, {0, 2, 1}}},
        {"a chain: 0 near 1, 1 near 2, 0 not near 2: all end at 2",
         {{0, 0, 0}, {0.3f, 0, 0}, {0.6f, 0, 0}, c, d},
         {{{0, 3, 4}}, {{1, 4, 3}}, {{2, 3, 4}}, {{0, 1, 3}}},
         0.4f,
         {{0.6f, 0, 0}, c, d},
         {{0, 1, 2}, {0, 2, 1}, {0, 1, 2}}},
        {"faces with two or three corners in one cluster are dropped",
         {a, {0.1f, 0, 0}, {0, 0.1f, 0}, d, b},
         {{{0, 1, 2}}, {{0, 1, 3}}, {{3, 4, 0}}},
         t,
         {{0, 0.1f, 0}, d, b},
         {{1, 2, 0}}},
        {"a vertex at the origin merges only with its neighbours",
         {b, a, c, {0.2f, 0.2f, 0.2f}, d},
         {{{0, 1, 2}}, {{2, 4, 0}}, {{3, 4, 0}}},
         t,
         {b, c, {0.2f, 0.2f, 0.2f}, d},
         {{0, 2, 1}, {1, 3, 0}, {2, 3, 0}}},
    };
    for (const RedundantCase& t : cases) {
        SCOPED_TRACE(t.name);
        Mesh mesh = makeMesh(t.positions, t.faces);
        Mesh literal = makeMesh(t.positions, t.faces);
        RecordingFeedback feedback;
        ASSERT_TRUE(removeRedundantVertices(mesh, t.tolerance, false, feedback));
        EXPECT_EQ(bitsOf(positionsOf(mesh)), bitsOf(t.expectedPositions));
        EXPECT_EQ(facesOf(mesh), t.expectedFaces);
        // The literal rule has to reproduce the written results too. This ties it to known answers
        // before the random and corpus tests use it as their measure.
        testing::literalRemoveRedundantVertices(literal, t.tolerance, false);
        expectSameResult(mesh, literal);
        EXPECT_EQ(feedback.statuses, std::vector<std::string>{"Remove redundant vertices .."});
        EXPECT_EQ(feedback.clears, 1);
    }
}

struct CareCase {
    const char* name;
    Vector3 normalOfDuplicate;
    // Whether the edge list joins vertex 3 to vertex 0; without it the third edge is 1 to 3, so
    // the number of edges stays the same.
    bool edgeBetween;
    std::uint32_t expectedVertices;
};

// With normal care, equal positions are not enough: the normals must agree within a small margin
// and an edge must join the two vertices. Failing either one leaves all 4 vertices in place.
TEST(RemoveRedundantVertices, NormalCareNeedsEqualNormalsAndAnEdge) {
    const CareCase cases[] = {
        {"equal normals and an edge: merged", {0, 0, 1}, true, 3},
        {"normals 0.00005 apart and an edge: merged", {0, 0.00005f, 1}, true, 3},
        {"different normals: apart", {0, 1, 0}, true, 4},
        {"equal normals, no edge: apart", {0, 0, 1}, false, 4},
    };
    for (const CareCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Vertex 3 repeats vertex 0; the second face uses it.
        Mesh mesh =
            makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {{{0, 1, 2}}, {{3, 2, 1}}});
        for (std::uint32_t v = 0; v < 3; ++v) mesh.vertexNormals[v] = {0, 0, 1};
        mesh.vertexNormals[3] = c.normalOfDuplicate;
        mesh.edges[0] = {0, 1};
        mesh.edges[1] = {1, 2};
        mesh.edges[2] = c.edgeBetween ? Edge{3, 0} : Edge{1, 3};  // either order joins
        mesh.edgeCount = 3;
        // makeMesh is given positions and faces only, so the normals and edges that normal care
        // reads are copied over by hand.
        Mesh literal = makeMesh(positionsOf(mesh), {{{0, 1, 2}}, {{3, 2, 1}}});
        for (std::uint32_t v = 0; v < 4; ++v) literal.vertexNormals[v] = mesh.vertexNormals[v];
        for (std::uint32_t e = 0; e < 3; ++e) literal.edges[e] = mesh.edges[e];
        literal.edgeCount = 3;
        RecordingFeedback feedback;
        ASSERT_TRUE(removeRedundantVertices(mesh, 0.0009f, true, feedback));
        EXPECT_EQ(mesh.vertexCount, c.expectedVertices);
        testing::literalRemoveRedundantVertices(literal, 0.0009f, true);
        expectSameResult(mesh, literal);
    }
}

TEST(RemoveRedundantVertices, KeepsTheMergedPartCountedAtTheEnd) {
    // Vertices 3 and 4 are the merged part; 0 merges into 3 and 4 into nothing.
    Mesh mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {5, 5, 5}},
                         {{{0, 1, 2}}, {{3, 1, 4}}});
    mesh.mergedVertexCount = 2;
    RecordingFeedback feedback;
    ASSERT_TRUE(removeRedundantVertices(mesh, 0.0009f, false, feedback));
    EXPECT_EQ(mesh.vertexCount, 4u);
    // The vertex that disappears is 0, which lies before the merged part, so both of its members
    // survive. Merging towards the earlier vertex would drop 3 instead and leave only 1.
    EXPECT_EQ(mesh.mergedVertexCount, 2u);
}

// Coordinates on a lattice of the tolerance (and its halves), so that many pairs lie exactly
// t or -t apart, chain or coincide; a few vertices are infinite or NaN.
Mesh latticeMesh(std::mt19937& generator, std::uint32_t vertices, std::uint32_t faces, float t,
                 bool specials) {
    std::uniform_int_distribution<int> step(-6, 6);
    std::vector<Vector3> positions(vertices);
    const float inf = std::numeric_limits<float>::infinity();
    const float odd[] = {inf, -inf, std::numeric_limits<float>::quiet_NaN(), -0.0f};
    for (Vector3& p : positions) {
        // Coordinates run from -3t to 3t in steps of t / 2, only 13 values per axis, so a
        // difference of two steps is one tolerance and close neighbours are frequent.
        p = {step(generator) * t * 0.5f, step(generator) * t * 0.5f, step(generator) * t * 0.5f};
        // Only y is replaced, in about one vertex of 23. The flag is tested first, so a mesh
        // without specials draws no extra random numbers.
        if (specials && generator() % 23 == 0) p.y = odd[generator() % 4];
    }
    std::uniform_int_distribution<std::uint32_t> index(0, vertices - 1);
    std::vector<Face> list(faces);
    // Corners are drawn independently, so some faces name a vertex twice even before anything is
    // merged.
    for (Face& f : list) f = {{index(generator), index(generator), index(generator)}};
    return makeMesh(positions, list);
}

TEST(RemoveRedundantVertices, EqualsTheQuadraticRuleOnRandomMeshes) {
    const float tolerances[] = {0.00009f, 0.0009f, 0.009f, 0.02f, 0.03f, 0.04f, 0.1f, 0.5f};
    for (std::uint32_t seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 generator(seed);
        const float t = tolerances[seed % 8];
        // The remainders of the seed combine the settings: seed 5 uses 0.04 with special values
        // and no normal care, seed 9 uses 0.0009 with both.
        const bool care = seed % 3 == 0, specials = seed % 4 == 1;
        // These draws come from the same generator as the mesh and the normals, so the seed in the
        // trace is enough to repeat a failing run, as long as the order of the draws is kept.
        const std::uint32_t vertices = 20 + generator() % 200, faces = 10 + generator() % 150;
        Mesh fast = latticeMesh(generator, vertices, faces, t, specials);
        RecordingFeedback feedback;
        if (care) {
            // Normals from a small set, so equal and near-equal ones are common.
            const Vector3 normals[] = {{0, 0, 1}, {0, 0.00005f, 1}, {0, 1, 0}, {0, 0, 1.0001f}};
            for (std::uint32_t v = 0; v < vertices; ++v)
                fast.vertexNormals[v] = normals[generator() % 4];
            // Normal care merges only along edges, so the list must exist before the removal;
            // without it no pair would qualify.
            buildEdgeList(fast, feedback);
        }
        // The same mesh for the literal rule.
        Mesh literal =
            makeMesh(positionsOf(fast), {fast.faces.begin(), fast.faces.begin() + faces});
        for (std::uint32_t v = 0; v < vertices; ++v)
            literal.vertexNormals[v] = fast.vertexNormals[v];
        for (std::uint32_t e = 0; e < fast.edgeCount; ++e) literal.edges[e] = fast.edges[e];
        literal.edgeCount = fast.edgeCount;
        // The grid's tolerance need not be one of the table's: feed it off-lattice ones too.
        const float used = seed % 5 == 0 ? t * 1.37f : t;
        ASSERT_TRUE(removeRedundantVertices(fast, used, care, feedback));
        testing::literalRemoveRedundantVertices(literal, used, care);
        expectSameResult(fast, literal);
    }
}

// At 0 or below, the range from P - t to P + t is empty, and any comparison with NaN is false, so
// nothing is near. The mesh also holds infinite and NaN coordinates, for which the literal rule
// gives the expected result.
TEST(RemoveRedundantVertices, ToleranceWithoutRoomMergesNothingAndInfiniteMergesAll) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), inf}) {
        SCOPED_TRACE(t);
        std::mt19937 generator(7);
        Mesh fast = latticeMesh(generator, 60, 40, 0.5f, true);
        Mesh literal = makeMesh(positionsOf(fast), {fast.faces.begin(), fast.faces.begin() + 40});
        RecordingFeedback feedback;
        ASSERT_TRUE(removeRedundantVertices(fast, t, false, feedback));
        testing::literalRemoveRedundantVertices(literal, t, false);
        expectSameResult(fast, literal);
    }
}

// Real objects with their own duplicates, near vertices and normals, at every tolerance of
// "set ap tol", with and without "Norm. care" (skipped when the corpus is absent).
TEST(RemoveRedundantVertices, EqualsTheQuadraticRuleOnCorpusObjects) {
    const std::string dir = testing::corpusDir();
    if (dir.empty()) GTEST_SKIP() << "no corpus";
    WorkerPool pool(4);
    const float tolerances[] = {0.00009f, 0.0009f, 0.009f, 0.02f, 0.03f, 0.04f, 0.1f};
    for (const char* name : {"jeep1.3ds", "sr_city.3ds", "cart_wheel.3ds"}) {
        SCOPED_TRACE(name);
        RecordingFeedback feedback;
        Mesh object;
        ObjectFileImage kept;
        std::optional<ObjectFileImage> image = readObjectFile(dir + "/3ds/" + name);
        ASSERT_TRUE(image);
        ASSERT_TRUE(mergeObjectFile(object, kept, std::move(*image), true, fitToUnitBox, feedback));
        // Supplies the normals and edges for the rounds with normal care.
        prepareObject(object, kMapXY, true, pool, feedback);
        for (const bool care : {false, true}) {
            for (const float t : tolerances) {
                SCOPED_TRACE(t);
                // Each of the 14 combinations per object works on freshly restored meshes. The
                // object itself is left alone, so one round's merging cannot affect the next.
                MeshBackup one, two;
                ASSERT_TRUE(one.take(object) && two.take(object));
                Mesh fast, literal;
                one.restore(fast);
                two.restore(literal);
                ASSERT_TRUE(removeRedundantVertices(fast, t, care, feedback));
                testing::literalRemoveRedundantVertices(literal, t, care);
                expectSameResult(fast, literal);
            }
        }
    }
}

}  // namespace
}  // namespace quorlane
