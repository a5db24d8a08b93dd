#include "meshops/triangulation_chain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/kernels.h"
#include "meshops/prepare_object.h"
#include "support/literal_cracks.h"
#include "support/literal_triangulate.h"
#include "support/literal_vertex_cleanup.h"
#include "support/mesh_fixtures.h"
#include "support/mesh_image.h"

namespace quorlane {
namespace {

using testing::makeMesh;
using testing::RecordingFeedback;

Mat3 turned(float zoom) {
    Mat3 s = rotationFromAngles(std::sin(0.3f), std::cos(0.3f), std::sin(0.7f), std::cos(0.7f),
                                0.0f, 1.0f);
    scaleMatrix3(s, zoom);
    return s;
}

// A torus whose first faces name a vertex twice, prepared as a loaded object is.
Mesh preparedTorusWithDegenerateFaces(WorkerPool& pool) {
    Mesh torus = testing::torusMesh(12, 8);
    std::vector<Vector3> positions(torus.positions.begin(),
                                   torus.positions.begin() + torus.vertexCount);
    std::vector<Face> faces = {{{0, 0, 1}}, {{5, 6, 5}}, {{9, 9, 9}}};
    faces.insert(faces.end(), torus.faces.begin(), torus.faces.begin() + torus.faceCount);
    Mesh mesh = makeMesh(positions, faces);
    RecordingFeedback feedback;
    prepareObject(mesh, kMapXY, true, pool, feedback);
    return mesh;
}

// Replaces the mesh by one with these positions and faces (fresh arrays, as after a tool).
void replaceGeometry(Mesh& mesh, const std::vector<Vector3>& positions,
                     const std::vector<Face>& faces) {
    mesh = makeMesh(positions, faces);
}

// The chain step by step with the literal tools, the face normals compacted with the faces by
// the first removal of degenerate faces.
Mesh literalChain(const Mesh& start, const TriangulationView& view, WorkerPool& pool) {
    RecordingFeedback feedback;
    const testing::LiteralTriangulation t = testing::literalTriangulate(start, view);
    Mesh mesh;
    replaceGeometry(mesh, t.positions, t.faces);
    mesh.vertexCount = testing::literalRemoveUnusedVertices(mesh);
    allocateMesh(mesh, mesh.vertexCount, mesh.faceCount, true, feedback);
    prepareObject(mesh, kMapXY, true, pool, feedback);
    std::uint32_t kept = 0;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const auto& v = mesh.faces[f].v;
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        mesh.faces[kept] = mesh.faces[f];
        mesh.faceNormals[kept++] = mesh.faceNormals[f];
    }
    mesh.faceCount = kept;
    const std::vector<Face> mended =
        testing::literalRemoveDegenerateFaces(testing::literalRemoveCracks(mesh));
    std::vector<Vector3> positions(mesh.positions.begin(),
                                   mesh.positions.begin() + mesh.vertexCount);
    replaceGeometry(mesh, positions, mended);
    prepareObject(mesh, kMapXY, true, pool, feedback);
    return mesh;
}

void expectSameGeometry(const Mesh& fast, const Mesh& literal, const std::string& what) {
    ASSERT_EQ(fast.vertexCount, literal.vertexCount) << what;
    ASSERT_EQ(fast.faceCount, literal.faceCount) << what;
    ASSERT_EQ(fast.edgeCount, literal.edgeCount) << what;
    EXPECT_EQ(std::memcmp(fast.positions.data(), literal.positions.data(),
                          12 * std::size_t{fast.vertexCount}),
              0)
        << what;
    EXPECT_EQ(
        std::memcmp(fast.faces.data(), literal.faces.data(), 12 * std::size_t{fast.faceCount}), 0)
        << what;
}

// Areas that cut through the object, so that unsplit faces border split ones; the chain must
// give exactly what the literal steps give, each face oriented by its own normal.
TEST(TriangulationChain, EqualsTheLiteralStepsWithEachFaceKeepingItsOwnNormal) {
    WorkerPool pool(4);
    const struct {
        float x1, y1, x2, y2;
        bool frontOnly;
    } areas[] = {{7, 7, 400, 300, false},
                 {390, 250, 120, 40, false},
                 {7, 7, 793, 593, true},
                 {300, 7, 793, 593, false}};
    for (const auto& a : areas) {
        Mesh mesh = preparedTorusWithDegenerateFaces(pool);
        mesh.mergedVertexCount = 10;
        const TriangulationView view{turned(150.0f), 400, 300, a.x1, a.y1, a.x2, a.y2, a.frontOnly};
        const Mesh literal = literalChain(mesh, view, pool);
        const std::uint32_t faces = mesh.faceCount;
        RecordingFeedback feedback;
        ASSERT_TRUE(triangulationChain(mesh, view, kMapXY, pool, feedback));
        prepareObject(mesh, kMapXY, true, pool, feedback);
        const std::string what = std::to_string(a.x1) + "," + std::to_string(a.y1);
        expectSameGeometry(mesh, literal, what);
        EXPECT_GT(mesh.faceCount, faces) << what;
        EXPECT_EQ(mesh.mergedVertexCount, 0u);
        EXPECT_TRUE(feedback.messages.empty());
        // The status texts of the steps, in order.
        std::vector<std::string> steps;
        for (const std::string& s : feedback.statuses) {
            if (steps.empty() || steps.back() != s) steps.push_back(s);
        }
        const std::vector<std::string> expected = {
            "Do triangulation ..",  "Remove unused vertices ..", "Calculating normals ..",
            "Calculating edges ..", "Remove cracks ..",          "Calculating normals ..",
            "Calculating edges .."};
        EXPECT_EQ(steps, expected);
    }
}

// A triangulation whose vertex count would not fit 32 bits cannot have its arrays: one
// "Memory fail." and the mesh exactly as it was.
TEST(TriangulationChain, ATriangulationThatCannotHaveItsArraysLeavesTheMeshAsItWas) {
    WorkerPool pool(4);
    Mesh mesh = testing::tetrahedronMesh();
    RecordingFeedback feedback;
    prepareObject(mesh, kMapXY, true, pool, feedback);
    mesh.vertexCount = 0xFFFFFFF0u;  // beside the 6 edges: more vertices than an index can name
    const testing::MeshImage before = testing::imageOf(mesh);
    const TriangulationView view{turned(100.0f), 400, 300, 0, 0, 800, 600, false};
    EXPECT_FALSE(triangulate(mesh, view, pool, feedback));
    EXPECT_EQ(feedback.messages, std::vector<std::string>{"Memory fail."});
    EXPECT_TRUE(testing::imageOf(mesh) == before);
}

}  // namespace
}  // namespace quorlane
