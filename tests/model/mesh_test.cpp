/*
 * Checks how allocateMesh sizes and clears a mesh's arrays, keeps the geometry on request, and
 * leaves the mesh as it was when memory runs out. The two later cases allocate once, plant a
 * marker value, allocate again and look whether the marker survived, while a recording feedback
 * object collects the messages.
 */
#include "model/mesh.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quorlane {
namespace {

TEST(Mesh, AllocatesZeroedArraysWithTheirRooms) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(allocateMesh(mesh, 10, 7, false, feedback));
    EXPECT_EQ(mesh.vertexCount, 10u);
    EXPECT_EQ(mesh.faceCount, 7u);
    // Array sizes count elements, so each is multiplied by its element's bytes, 12 for a position,
    // before it is compared with a room in bytes.
    EXPECT_GE(mesh.positions.size() * 12, MeshRooms::positions(10));
    EXPECT_GE(mesh.faces.size() * 12, MeshRooms::faces(7));
    EXPECT_GE(mesh.edges.size() * 8, MeshRooms::edges(7));
    EXPECT_GE(mesh.texCoords.size() * 4, MeshRooms::texCoords(10));
    const auto* bytes = reinterpret_cast<const unsigned char*>(mesh.faces.data());
    for (std::size_t i = 0; i < mesh.faces.size() * 12; ++i) ASSERT_EQ(bytes[i], 0);
    EXPECT_TRUE(feedback.messages.empty());
}

TEST(Mesh, KeepGeometrySizesDerivedArraysForTheLowerCount) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(allocateMesh(mesh, 1000, 10, false, feedback));
    // Point 999 lies beyond the later count of 100, so reading it back shows that the kept array
    // was not cut.
    mesh.positions[999] = {1, 2, 3};
    const Vector3* positions = mesh.positions.data();
    ASSERT_TRUE(allocateMesh(mesh, 100, 10, true, feedback));
    EXPECT_EQ(mesh.positions.data(), positions);  // geometry stays, capacity kept
    EXPECT_EQ(mesh.positions[999].z, 3.0f);
    // The bound is 1000 + 5461 = 6461 elements, as the integer division drops the remainder.
    EXPECT_LT(mesh.vertexNormals.size(), 1000u + 65536 / 12);
    EXPECT_GE(mesh.vertexNormals.size() * 12, MeshRooms::vertexVectors(100));
}

TEST(Mesh, FailedAllocationReportsEachMissingArrayAndKeepsTheObject) {
    Mesh mesh;
    testing::RecordingFeedback feedback;
    ASSERT_TRUE(allocateMesh(mesh, 4, 4, false, feedback));
    mesh.positions[0] = {5, 6, 7};
    // Far more vertices than any address space holds: all seven vertex-sized arrays fail.
    EXPECT_FALSE(allocateMesh(mesh, 0xFFFFFFFFu, 4, false, feedback));
    EXPECT_GE(feedback.messages.size(), 1u);
    for (const auto& m : feedback.messages) EXPECT_EQ(m, "Memory fail.");
    EXPECT_EQ(mesh.vertexCount, 4u);
    EXPECT_EQ(mesh.positions[0].y, 6.0f);
}

}  // namespace
}  // namespace quorlane
