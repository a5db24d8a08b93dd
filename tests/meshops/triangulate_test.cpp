/*
 * Checks triangulate, which appends the midpoint of each edge as a new vertex and replaces a face
 * by four when its midpoints lie in a screen area. The edge list must be built first, because its
 * order numbers the midpoints; withEdges does that. expectLikeLiteral runs a plain reference
 * version on the untouched mesh, then the tool, and compares positions bit for bit and faces index
 * by index. Fixed cases pin the area's borders, the order of its corners and the front-only flag,
 * and random meshes cover the mixtures.
 */
#include "meshops/triangulate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/kernels.h"
#include "meshops/edges.h"
#include "support/literal_triangulate.h"
#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::literalTriangulate;
using testing::makeMesh;
using testing::RecordingFeedback;

constexpr int kW = 800, kH = 600;

// Angles are bytes: 64 x 0.0245436914 is about 1.5708, a quarter turn, so the 256 values go round
// once. The third angle stays at sine 0 and cosine 1, which is no turn.
Mat3 scaledRotation(std::uint8_t ay, std::uint8_t ax, float zoom) {
    const auto angle = [](std::uint8_t a) { return static_cast<long double>(a) * 0.0245436914L; };
    Mat3 s = rotationFromAngles(std::sin(angle(ax)), std::cos(angle(ax)), std::sin(angle(ay)),
                                std::cos(angle(ay)), 0.0f, 1.0f);
    scaleMatrix3(s, zoom);
    return s;
}

TriangulationView viewOf(float x1, float y1, float x2, float y2, bool frontOnly = false,
                         Mat3 scaled = scaledRotation(0, 0, 250.0f)) {
    return {scaled, kW / 2, kH / 2, x1, y1, x2, y2, frontOnly};
}

// With the default zoom of 250 a coordinate of 1 lands 250 from the centre (400, 300), so even on
// y it stays within 50..550, inside this area.
const TriangulationView kWholeView = viewOf(7, 7, kW - 7, kH - 7);

Mesh withEdges(Mesh mesh) {
    RecordingFeedback feedback;
    buildEdgeList(mesh, feedback);
    return mesh;
}

// Comparing the bytes of the three floats is stricter than ==: 0.0 and -0.0 differ, while equal
// NaN patterns match.
bool sameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, 12) == 0;
}

// Runs the tool and checks positions, faces and counts against the literal rule.
void expectLikeLiteral(Mesh& mesh, const TriangulationView& view, const std::string& what) {
    // The reference has to run first, because triangulate changes the mesh in place. A failed
    // ASSERT below leaves only this helper; the calling test goes on.
    const testing::LiteralTriangulation expected = literalTriangulate(mesh, view);
    WorkerPool pool(4);
    RecordingFeedback feedback;
    ASSERT_TRUE(triangulate(mesh, view, pool, feedback)) << what;
    ASSERT_EQ(mesh.vertexCount, expected.positions.size()) << what;
    ASSERT_EQ(mesh.faceCount, expected.faces.size()) << what;
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        ASSERT_TRUE(sameBits(mesh.positions[v], expected.positions[v])) << what << " vertex " << v;
    }
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(mesh.faces[f].v[k], expected.faces[f].v[k]) << what << " face " << f;
        }
    }
}

// Not scaled to length 1, as only the sign of its dot product with another normal is used.
// Swapping two corners of the face flips that sign.
Vector3 normalOf(const Mesh& mesh, const Face& f) {
    const Vector3* p = mesh.positions.data();
    return crossVector3(subtractVector3(p[f.v[1]], p[f.v[0]]),
                        subtractVector3(p[f.v[2]], p[f.v[1]]));
}

float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST(Triangulate, TheWholeAreaGivesFourTimesTheFacesAllTurningAsTheirFaceDid) {
    Mesh mesh = withEdges(testing::tetrahedronMesh());
    mesh.mergedVertexCount = 2;
    std::vector<Vector3> parentNormals;
    // Taken before the run, which overwrites the face array.
    for (std::uint32_t f = 0; f < 4; ++f) parentNormals.push_back(normalOf(mesh, mesh.faces[f]));
    WorkerPool pool(4);
    RecordingFeedback feedback;
    ASSERT_TRUE(triangulate(mesh, kWholeView, pool, feedback));
    EXPECT_EQ(mesh.faceCount, 16u);
    EXPECT_EQ(mesh.vertexCount, 4u + 6u);
    EXPECT_EQ(mesh.mergedVertexCount, 0u);  // the midpoints come after the merged part
    for (std::uint32_t f = 0; f < 16; ++f) {
        // The four parts of face f stand at 4f to 4f + 3, so f / 4 leads back to the parent: parts
        // 8 to 11 belong to face 2.
        EXPECT_GT(dot(normalOf(mesh, mesh.faces[f]), parentNormals[f / 4]), 0.0f) << f;
    }
    // Face 0 (0, 1, 2) with edges (0, 1) = 0, (1, 2) = 3, (0, 2) = 1 in the sorted list.
    const std::uint32_t expected[4][3] = {{0, 4, 5}, {4, 7, 5}, {4, 1, 7}, {5, 7, 2}};
    // A midpoint's number is the old vertex count plus the index of its edge, here 4 + 0, 4 + 3
    // and 4 + 1. The part at corner 0 comes first, then the middle one, then those at corners 1
    // and 2.
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(mesh.faces[k].v[c], expected[k][c]);
    }
    // The midpoint of edge (0, 1): P1 + (P0 - P1) x 0.5.
    EXPECT_TRUE(sameBits(mesh.positions[4], Vector3{0, 0, 1}));
    EXPECT_EQ(feedback.statuses, std::vector<std::string>{"Do triangulation .."});
    EXPECT_EQ(feedback.clears, 1);
}

TEST(Triangulate, AnAreaCoveringNothingKeepsTheFacesAndAppendsTheMidpoints) {
    Mesh mesh = withEdges(testing::torusMesh(6, 5));
    const std::vector<Face> before(mesh.faces.begin(), mesh.faces.begin() + mesh.faceCount);
    const std::uint32_t vertices = mesh.vertexCount, edges = mesh.edgeCount;
    expectLikeLiteral(mesh, viewOf(7, 7, 20, 20), "nothing");
    // Midpoints are appended for the whole edge list, whether or not a face uses them.
    EXPECT_EQ(mesh.vertexCount, vertices + edges);
    ASSERT_EQ(mesh.faceCount, before.size());
    for (std::size_t f = 0; f < before.size(); ++f) EXPECT_EQ(mesh.faces[f].v[2], before[f].v[2]);
}

// One triangle whose midpoints, turned by S = 1 with the centre at (400, 300), stand at
// screen x 410, 420 and 430 (y 300): the area's x range decides, its smaller end included.
TEST(Triangulate, TheAreaIsHalfOpenAndItsCornersMayComeInAnyOrder) {
    Mat3 identity;
    for (int i = 0; i < 3; ++i) identity.m[i][i] = 1.0f;
    // Corners at x 0, 20, 40 give midpoints (0, 20) -> 10, (20, 40) -> 30, (0, 40) -> 20.
    const std::vector<Vector3> corners = {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}};
    // A single midpoint outside keeps the face whole: 410..431 holds 410, 420 and 430, while
    // 410..430 loses the one at 430 and 410.5..431 the one at 410.
    const struct {
        float x1, x2;
        bool split;
    } cases[] = {
        {410, 431, true},     {431, 410, true},  // either order
        {410, 430, false},                       // the larger end is excluded
        {410.5f, 431, false},                    // a midpoint left of the area
        {0, 800, true},
    };
    for (const auto& c : cases) {
        for (bool swapY : {false, true}) {
            Mesh mesh = withEdges(makeMesh(corners, {{{0, 1, 2}}}));
            TriangulationView view{identity, 400, 300, c.x1, 299, c.x2, 301, false};
            if (swapY) std::swap(view.y1, view.y2);
            const std::string what = std::to_string(c.x1) + ".." + std::to_string(c.x2);
            expectLikeLiteral(mesh, view, what);
            EXPECT_EQ(mesh.faceCount, c.split ? 4u : 1u) << what;
        }
    }
}

// With "posi", a face needs a midpoint with a negative turned z; a z of 0 is not in front.
TEST(Triangulate, WithPosiAFaceNeedsAMidpointInFrontOfTheViewCentre) {
    Mat3 identity;
    for (int i = 0; i < 3; ++i) identity.m[i][i] = 1.0f;
    // The midpoints decide, not the corners: (-1, 1, 1) has a corner in front, but its midpoints
    // are at 0, 1 and 0, so it stays whole. (1, 2, -3) gives 1.5, -0.5 and -1 and is split
    // although one midpoint lies behind.
    const struct {
        float z0, z1, z2;
        bool split;
    } cases[] = {
        {1, 2, 3, false},
        {1, 2, -3, true},
        {0, 0, 0, false},
        {-1, 1, 1, false},
    };
    for (const auto& c : cases) {
        // The midpoints' z are (z0 + z1) / 2, (z1 + z2) / 2, (z0 + z2) / 2.
        Mesh mesh =
            withEdges(makeMesh({{0, 0, c.z0}, {10, 0, c.z1}, {0, 10, c.z2}}, {{{0, 1, 2}}}));
        // A second copy, since the first run changes its mesh; with the same area, only the flag
        // can make the results differ.
        Mesh whole =
            withEdges(makeMesh({{0, 0, c.z0}, {10, 0, c.z1}, {0, 10, c.z2}}, {{{0, 1, 2}}}));
        expectLikeLiteral(mesh, TriangulationView{identity, 400, 300, 0, 0, 800, 600, true},
                          "posi");
        EXPECT_EQ(mesh.faceCount, c.split ? 4u : 1u) << c.z0 << " " << c.z1 << " " << c.z2;
        expectLikeLiteral(whole, TriangulationView{identity, 400, 300, 0, 0, 800, 600, false},
                          "whol");
        EXPECT_EQ(whole.faceCount, 4u);
    }
}

// Random meshes, turns, areas (covering all, nothing, or cutting through) and "posi".
TEST(Triangulate, EqualsTheLiteralRuleOnRandomMeshes) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> x(0, kW), y(0, kH);
    int cutThrough = 0, all = 0, none = 0;
    for (int trial = 0; trial < 200; ++trial) {
        Mesh mesh = withEdges(testing::randomMesh(3 + generator() % 60, 1 + generator() % 120,
                                                  static_cast<std::uint32_t>(trial)));
        const Mat3 s = scaledRotation(static_cast<std::uint8_t>(generator()),
                                      static_cast<std::uint8_t>(generator()), 150.0f);
        // Of every ten trials one takes the wide area, one a small corner, and eight a random area
        // with a random flag.
        const TriangulationView view = trial % 10 == 0 ? viewOf(7, 7, kW - 7, kH - 7, false, s)
                                       : trial % 10 == 1
                                           ? viewOf(0, 0, 5, 5, false, s)
                                           : viewOf(x(generator), y(generator), x(generator),
                                                    y(generator), generator() % 2 == 0, s);
        const auto before = static_cast<int>(mesh.faceCount);
        expectLikeLiteral(mesh, view, "trial " + std::to_string(trial));
        // A split face becomes four and so adds three: with 50 faces, 150 added means that all
        // were split, and anything between 0 and 150 that the area cut through the mesh.
        const int added = static_cast<int>(mesh.faceCount) - before;
        all += added == 3 * before ? 1 : 0;
        none += added <= 0 ? 1 : 0;
        cutThrough += added > 0 && added < 3 * before ? 1 : 0;
    }
    // These are loose lower bounds because the distributions' results, and the order of generator
    // calls within one argument list, depend on the compiler and library. They make sure that the
    // comparison has met all three outcomes.
    EXPECT_GT(cutThrough, 40);
    EXPECT_GT(all, 5);
    EXPECT_GT(none, 10);
}

}  // namespace
}  // namespace quorlane
