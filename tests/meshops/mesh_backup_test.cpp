/*
 * Runs chains of mesh changes that succeed, fail or leave no face, and compares the mesh byte
 * image before and after. A failed or empty chain must give back the old mesh, while a successful
 * one keeps its changes and hands the old mesh over in the backup. The last test drives the backup
 * directly, taking a copy, replacing the mesh and restoring it.
 */
#include "meshops/mesh_backup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/mesh_fixtures.h"
#include "support/mesh_image.h"

namespace quorlane {
namespace {

using testing::imageOf;
using testing::RecordingFeedback;

// What a chain does to the mesh before it ends: it rewrites arrays in place, replaces arrays
// by new ones of another size and changes counts, as the real tools do.
void rewriteEverything(Mesh& mesh) {
    mesh.positions[0] = {9, 9, 9};
    mesh.faces[1] = {{3, 3, 3}};
    // The swap gives the mesh a different buffer with 7 entries, so copying old values into the
    // arrays it now has would not bring the object back.
    Buffer<Vector3> other;
    ASSERT_TRUE(other.allocate(7));
    mesh.faceNormals.swap(other);
    mesh.vertexCount = 2;
    mesh.edgeCount = 77;
    mesh.mergedVertexCount = 1;
}

struct ChainCase {
    const char* name;
    // Two boxes from the chain must reach the user as one, and a single box makes the result
    // Failed even if the chain returns true.
    int memoryFails;      // "Memory fail." boxes the chain's tools show
    bool returns;         // what the chain returns
    bool dropsEveryFace;  // the chain leaves faceCount 0
    ActionResult expected;
};

TEST(RunAllOrNothing, FailedOrEmptyChainsLeaveTheObjectAsItWasAndShowOneBox) {
    const ChainCase cases[] = {
        {"two failed allocations", 2, false, false, ActionResult::Failed},
        {"a failure the chain went on after", 1, true, false, ActionResult::Failed},
        {"false without a box", 0, false, false, ActionResult::Failed},
        {"no face left", 0, true, true, ActionResult::NoFaceLeft},
        {"success", 0, true, false, ActionResult::Done},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = testing::tetrahedronMesh();
        mesh.mergedVertexCount = 3;
        const testing::MeshImage before = imageOf(mesh);
        RecordingFeedback feedback;
        MeshBackup backup;
        const ActionResult result = runAllOrNothing(
            mesh, feedback,
            [&](Feedback& f) {
                // The mesh is changed in every case, so a failing chain that was not rolled back
                // would show up in the image comparison.
                rewriteEverything(mesh);
                if (c.dropsEveryFace) mesh.faceCount = 0;
                for (int i = 0; i < c.memoryFails; ++i) f.showMessage("Memory fail.");
                f.showStatus("working ..");
                return c.returns;
            },
            backup);
        EXPECT_EQ(result, c.expected);
        // Status texts pass through whatever the outcome; only message boxes are held back and
        // merged.
        EXPECT_EQ(feedback.statuses, std::vector<std::string>{"working .."});
        if (c.expected == ActionResult::Done) {
            EXPECT_TRUE(feedback.messages.empty());
            EXPECT_EQ(mesh.vertexCount, 2u);
            EXPECT_EQ(mesh.positions[0].x, 9.0f);
            // The backup is the object before the chain, for the history to keep.
            const testing::MeshImage after = imageOf(mesh);
            // Each exchange swaps the mesh with the backup, so the first brings back the old
            // object and the second the changed one, as undo and redo need.
            backup.exchange(mesh);
            EXPECT_TRUE(imageOf(mesh) == before);
            backup.exchange(mesh);
            EXPECT_TRUE(imageOf(mesh) == after);
            continue;
        }
        EXPECT_EQ(backup.bytes(), 0u);
        EXPECT_TRUE(imageOf(mesh) == before);
        const std::vector<std::string> oneBox{"Memory fail."};
        EXPECT_EQ(feedback.messages,
                  c.expected == ActionResult::Failed ? oneBox : std::vector<std::string>{});
    }
}

TEST(MeshBackup, RestoresEveryArrayWithItsRoom) {
    Mesh mesh = testing::randomMesh(20, 30, 5);
    mesh.edgeCount = 4;
    const testing::MeshImage before = imageOf(mesh);
    MeshBackup backup;
    ASSERT_TRUE(backup.take(mesh));
    // The arrays are freed and allocated again for other counts, so the restore cannot lean on
    // buffers left from before.
    freeMesh(mesh, false);
    RecordingFeedback feedback;
    ASSERT_TRUE(allocateMesh(mesh, 3, 1, false, feedback));
    backup.restore(mesh);
    EXPECT_TRUE(imageOf(mesh) == before);
}

}  // namespace
}  // namespace quorlane
