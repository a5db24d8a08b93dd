#include "meshops/remove_cracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "meshops/degenerate_faces.h"
#include "meshops/edges.h"
#include "meshops/normals.h"
#include "support/literal_cracks.h"
#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

using testing::literalRemoveCracks;
using testing::literalRemoveDegenerateFaces;
using testing::makeMesh;
using testing::RecordingFeedback;

// Face normals and edges as the preparation before crack removal leaves them.
void deriveNormalsAndEdges(Mesh& mesh) {
    RecordingFeedback feedback;
    computeFaceNormals(mesh, kAllItems, feedback);
    buildEdgeList(mesh, feedback);
}

Mesh preparedMesh(const std::vector<Vector3>& positions, const std::vector<Face>& faces) {
    Mesh mesh = makeMesh(positions, faces);
    deriveNormalsAndEdges(mesh);
    return mesh;
}

std::vector<Face> facesOf(const Mesh& mesh) {
    return {mesh.faces.begin(), mesh.faces.begin() + mesh.faceCount};
}

bool sameFaces(const std::vector<Face>& x, const std::vector<Face>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            if (x[i].v[k] != y[i].v[k]) return false;
        }
    }
    return true;
}

std::string text(const std::vector<Face>& faces) {
    std::string s;
    for (const Face& f : faces) {
        s += "(" + std::to_string(f.v[0]) + " " + std::to_string(f.v[1]) + " " +
             std::to_string(f.v[2]) + ")";
    }
    return s;
}

// Runs the tool and checks it against the literal scans.
void expectLikeLiteral(Mesh& mesh, const std::string& what) {
    const std::vector<Face> expected = literalRemoveCracks(mesh);
    WorkerPool pool(4);
    RecordingFeedback feedback;
    ASSERT_TRUE(removeCracks(mesh, pool, feedback)) << what;
    EXPECT_TRUE(sameFaces(facesOf(mesh), expected))
        << what << "\n fast:    " << text(facesOf(mesh)) << "\n literal: " << text(expected);
}

float normalZ(const Mesh& mesh, const Face& f) {
    const Vector3& a = mesh.positions[f.v[0]];
    const Vector3& b = mesh.positions[f.v[1]];
    const Vector3& c = mesh.positions[f.v[2]];
    return crossVector3(subtractVector3(b, a), subtractVector3(c, b)).z;
}

// The unit square (0, 1, 2, 3); its first triangle (0, 1, 2) was split through the midpoint 4
// of the diagonal (0, 2), the second (0, 2, 3) was not.
Mesh splitDiagonalSquare(bool reversed) {
    std::vector<Face> faces = {{{0, 1, 4}}, {{1, 2, 4}}, {{0, 2, 3}}};
    if (reversed) {
        for (Face& f : faces) std::swap(f.v[0], f.v[1]);
    }
    return preparedMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}}, faces);
}

TEST(RemoveCracks, TheSplitDiagonalGivesFourTrianglesTurningTheSameWay) {
    for (bool reversed : {false, true}) {
        Mesh mesh = splitDiagonalSquare(reversed);
        const float turn = normalZ(mesh, mesh.faces[0]);
        WorkerPool pool(4);
        RecordingFeedback feedback;
        ASSERT_TRUE(removeCracks(mesh, pool, feedback));
        ASSERT_EQ(mesh.faceCount, 4u);
        for (std::uint32_t f = 0; f < 4; ++f) {
            EXPECT_GT(normalZ(mesh, mesh.faces[f]) * turn, 0.0f) << "face " << f;
        }
        // The unsplit face became (4, 3, 0) (or with its first two swapped) and (4, 3, 2).
        EXPECT_EQ(mesh.faces[2].v[2], 0u);
        EXPECT_EQ(mesh.faces[3].v[2], 2u);
        // No edge has a vertex at its midpoint any more.
        deriveNormalsAndEdges(mesh);
        EXPECT_TRUE(sameFaces(literalRemoveCracks(mesh), facesOf(mesh)));
        EXPECT_EQ(feedback.statuses, std::vector<std::string>{"Remove cracks .."});
        EXPECT_EQ(feedback.clears, 1);
    }
}

TEST(RemoveCracks, AMeshWithoutTJunctionsKeepsItsFaceArray) {
    Mesh mesh = testing::tetrahedronMesh();
    deriveNormalsAndEdges(mesh);
    const Face* before = mesh.faces.data();
    const std::vector<Face> faces = facesOf(mesh);
    WorkerPool pool(4);
    RecordingFeedback feedback;
    ASSERT_TRUE(removeCracks(mesh, pool, feedback));
    EXPECT_EQ(mesh.faces.data(), before);
    EXPECT_TRUE(sameFaces(facesOf(mesh), faces));
}

// The window around the midpoint M of edge (0, 1): M - t is inside, M + t is not, on any axis.
TEST(RemoveCracks, TheMidpointWindowIsHalfOpen) {
    const Vector3 a{0.1f, 0.2f, 0.3f}, b{0.3f, 0.5f, 0.7f};
    const Vector3 m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    const float t = kCrackTolerance;
    const auto below = [&](float x) { return x - t; };
    const auto above = [&](float x) { return x + t; };
    const auto justBelowAbove = [&](float x) { return std::nextafter(x + t, -1.0f); };
    const struct {
        const char* what;
        Vector3 q;
        bool found;
    } cases[] = {
        {"M", m, true},
        {"M - t on every axis", {below(m.x), below(m.y), below(m.z)}, true},
        {"M + t on x", {above(m.x), m.y, m.z}, false},
        {"M + t on z", {m.x, m.y, above(m.z)}, false},
        {"just under M + t on every axis",
         {justBelowAbove(m.x), justBelowAbove(m.y), justBelowAbove(m.z)},
         true},
        {"just under M - t on y", {m.x, std::nextafter(below(m.y), -1.0f), m.z}, false},
    };
    for (const auto& c : cases) {
        Mesh mesh = preparedMesh({a, b, {0, 1, 0}, c.q}, {{{0, 1, 2}}, {{3, 2, 1}}});
        expectLikeLiteral(mesh, c.what);
        EXPECT_EQ(mesh.faceCount, c.found ? 3u : 2u) << c.what;
    }
}

// Triangle (0, 1, 2) with vertices 3 at the midpoint of (0, 1) and 4 at that of (0, 2): the
// face is split along (0, 1) first and its rewritten half (3, 2, 0) again along (0, 2), with
// the stored normal of the first face both times. The new half (3, 2, 1) is never searched,
// so the midpoint 5 of (1, 2), which only that half names, is skipped.
TEST(RemoveCracks, AFaceIsSplitTwiceAndAMidpointOfAFaceMadeInTheRunIsSkipped) {
    Mesh mesh = preparedMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                             {{{0, 1, 2}}, {{3, 1, 5}}});
    expectLikeLiteral(mesh, "split twice");
    ASSERT_EQ(mesh.faceCount, 4u);
    const float turn = normalZ(mesh, mesh.faces[0]);
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        EXPECT_GT(normalZ(mesh, mesh.faces[f]) * turn, 0.0f) << "face " << f;
    }
}

// Two unsplit triangles share the edge (0, 1), whose midpoint is vertex 4: only the first face
// in face order is split, and the midpoint's first copy in index order is the one used.
TEST(RemoveCracks, AMidpointSharedByTwoFacesSplitsTheFirstFaceWithTheFirstVertex) {
    Mesh mesh = preparedMesh({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, -1, 0}, {1, 0, 0}, {1, 0, 0}},
                             {{{2, 0, 1}}, {{0, 3, 1}}});
    expectLikeLiteral(mesh, "shared midpoint");
    ASSERT_EQ(mesh.faceCount, 3u);
    const auto names4 = [](const Face& f) { return f.v[0] == 4u || f.v[1] == 4u; };
    EXPECT_TRUE(names4(mesh.faces[0]));
    EXPECT_TRUE(names4(mesh.faces[2]));
    EXPECT_TRUE(sameFaces({mesh.faces[1]}, {Face{{0, 3, 1}}}));
}

// Face 0 is split along (0, 1) through 3 and then along (0, 2) through 4, which leaves it as
// (4, 3, 0) with both 3 and 4 gained in the run. The edge (3, 4), which face 1 brought into the
// list, has vertex 5 at its midpoint: face 0 comes first in face order, not face 1.
TEST(RemoveCracks, AFaceIsFoundThroughTheVerticesItGainedInTheRun) {
    Mesh mesh = preparedMesh(
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}, {-1, -1, 0}},
        {{{0, 1, 2}}, {{3, 4, 6}}});
    expectLikeLiteral(mesh, "gained vertices");
    ASSERT_EQ(mesh.faceCount, 5u);
    EXPECT_TRUE(sameFaces({mesh.faces[1]}, {Face{{3, 4, 6}}}));
}

// Random vertex soups with vertices planted at (or within a few tolerances of) midpoints of
// random pairs, sometimes twice, and faces over all of them, some naming a vertex twice.
Mesh plantedMidpointMesh(std::uint32_t seed) {
    std::mt19937 generator(seed);
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(generator() % n); };
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    const std::uint32_t base = 6 + pick(40);
    std::vector<Vector3> positions(base);
    for (auto& p : positions) p = {coordinate(generator), coordinate(generator), 0.0f};
    const float offsets[] = {0.0f, 0.0f, -kCrackTolerance, kCrackTolerance, 1e-6f, 2e-5f};
    const std::uint32_t planted = 2 + pick(30);
    for (std::uint32_t k = 0; k < planted; ++k) {
        const auto size = static_cast<std::uint32_t>(positions.size());
        const Vector3 a = positions[pick(base)], b = positions[pick(pick(2) ? base : size)];
        const float d = offsets[pick(6)];
        const Vector3 m{(a.x + b.x) * 0.5f + d, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f - d};
        positions.push_back(m);
        if (pick(4) == 0) positions.push_back(m);  // a second copy
    }
    const auto n = static_cast<std::uint32_t>(positions.size());
    std::vector<Face> faces(10 + pick(60));
    for (Face& f : faces) {
        f = {{pick(n), pick(n), pick(n)}};
        if (pick(3) == 0) f.v[0] = pick(base);  // more edges between base pairs
        if (pick(3) == 0) f.v[1] = pick(base);
    }
    return preparedMesh(positions, faces);
}

TEST(RemoveCracks, EqualsTheLiteralScansOnRandomMeshes) {
    int splits = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        Mesh mesh = plantedMidpointMesh(seed);
        const std::uint32_t before = mesh.faceCount;
        expectLikeLiteral(mesh, "seed " + std::to_string(seed));
        splits += static_cast<int>(mesh.faceCount - before);
    }
    EXPECT_GT(splits, 300);  // the meshes do have cracks to mend
}

TEST(RemoveDegenerateFaces, DropsFacesNamingAVertexTwiceAndKeepsTheNormalsWithTheirFaces) {
    Mesh mesh = preparedMesh(
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{{0, 1, 2}}, {{1, 1, 2}}, {{0, 3, 1}}, {{3, 2, 3}}, {{2, 2, 2}}, {{0, 2, 3}}});
    const std::vector<Face> expected = literalRemoveDegenerateFaces(facesOf(mesh));
    const Vector3 n2 = mesh.faceNormals[2], n5 = mesh.faceNormals[5];
    EXPECT_EQ(removeDegenerateFaces(mesh, true), 3u);
    EXPECT_TRUE(sameFaces(facesOf(mesh), expected));
    ASSERT_EQ(mesh.faceCount, 3u);
    EXPECT_EQ(mesh.faceNormals[1].y, n2.y);
    EXPECT_EQ(mesh.faceNormals[2].x, n5.x);

    // Without the normals they stay where they were; a mesh without such faces is unchanged.
    Mesh clean = preparedMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{2, 1, 0}}});
    const Vector3 first = clean.faceNormals[0];
    EXPECT_EQ(removeDegenerateFaces(clean, false), 0u);
    EXPECT_EQ(clean.faceCount, 2u);
    EXPECT_EQ(clean.faces[1].v[0], 2u);
    EXPECT_EQ(clean.faceNormals[0].z, first.z);
}

}  // namespace
}  // namespace quorlane
