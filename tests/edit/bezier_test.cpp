// The Bezier surface objects and their control net: one patch's grid, the teapot, cup and spoon
// with their seams merged, a build repeated, a dragged point in the rebuild, the net's lines
// and markers, the press on a marker and the point carried back through S.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/estimates.h"
#include "core/kernels.h"
#include "edit/bezier_net.h"
#include "edit/bezier_surface.h"
#include "edit/markers.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::RecordingFeedback;

// Evenly spaced control points make a cubic Bezier surface linear in its parameters, so vertex (i,
// j) must land at (3i/8, 3j/8, 1): i = 4, j = 2 gives (1.5, 0.75, 1).
TEST(BezierPatch, AFlatGridPatchGivesItsParametersAndTheFacesOfEachQuad) {
    std::vector<Vector3> p(17);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p[4 * r + c] = {static_cast<float>(c), static_cast<float>(r), 1};
    // Eight steps each way give 9 x 9 = 81 vertices and 8 x 8 x 2 = 128 faces; each array has one
    // element to spare.
    std::vector<Vector3> positions(82);
    std::vector<Face> faces(129);
    const PatchCounts counts =
        tessellateBezierPatch(p.data(), 8, 8, positions.data(), faces.data());
    EXPECT_EQ(counts.vertices, 81u);
    EXPECT_EQ(counts.faces, 128u);
    // Column c is weighted by u (the outer steps i), row r by w (the inner steps j).
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            // The inner step j runs fastest, so neighbours along j are 1 apart and neighbours
            // along i are 9 apart.
            const Vector3& v = positions[i * 9 + j];
            EXPECT_NEAR(v.x, 3.0f * i / 8, 3e-3f) << i << "," << j;
            EXPECT_NEAR(v.y, 3.0f * j / 8, 3e-3f) << i << "," << j;
            EXPECT_NEAR(v.z, 1.0f, 3e-3f);
        }
    }
    // Quad j of the first strip has the corners j, j + 1, 9 + j and 10 + j. It is cut along the
    // diagonal from 9 + j to j + 1, and both halves wind the same way round.
    const std::uint32_t expected[4][3] = {{0, 9, 1}, {9, 10, 1}, {1, 10, 2}, {10, 11, 2}};
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(faces[f].v[k], expected[f][k]) << "face " << f;
    // Face 127 is the second half of the last quad, i = 7 and j = 7, and starts at that quad's
    // corner (i + 1, j), vertex 79.
    EXPECT_EQ(faces[127].v[0], 7u * 9 + 7 + 9);
}

// Each test gets its own fixture, so a mesh or control point changed in one test does not reach
// another. Within a test every build writes into the same mesh.
class BezierSurfaceTest : public ::testing::Test {
  protected:
    // The tests use patch entries directly as subscripts of controlPoints, so the indices have to
    // be made zero-based before any test body runs.
    BezierSurfaceTest() : teaset(loadTeaset()), pool(4) { makePatchIndicesZeroBased(teaset); }

    bool build(BezierDataSet& set) { return buildBezierSurface(set, mesh, kMapXY, pool, feedback); }
    // Copies only the vertexCount vertices in use, since the array may have room for more. The
    // copy also outlives the next build, which overwrites the mesh.
    std::vector<Vector3> positions() const {
        return {mesh.positions.data(), mesh.positions.data() + mesh.vertexCount};
    }

    TeasetData teaset;
    WorkerPool pool;
    Mesh mesh;
    RecordingFeedback feedback;
};

// After the merge: no face with two equal corners, and no two vertices within the tolerance
// (each seam vertex once).
TEST_F(BezierSurfaceTest, EachSetBuildsItsPatchesWithTheSeamsMergedOnce) {
    struct Case {
        BezierDataSet* set;
        std::size_t patches;
    };
    for (const Case c : {Case{&teaset.pot, 32}, Case{&teaset.cup, 26}, Case{&teaset.spoon, 16}}) {
        ASSERT_EQ(c.set->patchCount(), c.patches);
        ASSERT_TRUE(build(*c.set));
        // The merge has to remove something but must not swallow the surface: for the pot's 32
        // patches the count must lie strictly between 1296 and 2592.
        EXPECT_LT(mesh.vertexCount, c.patches * 81);
        EXPECT_GT(mesh.vertexCount, c.patches * 81 / 2);
        // Joining a seam removes vertices but not faces. Only a face whose own corners coincide is
        // dropped, so the full 128 per patch is still allowed.
        EXPECT_LE(mesh.faceCount, c.patches * 128);
        EXPECT_GT(mesh.edgeCount, 0u);
        for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
            const Face& face = mesh.faces[f];
            ASSERT_TRUE(face.v[0] != face.v[1] && face.v[1] != face.v[2] && face.v[0] != face.v[2])
                << "face " << f;
            // The merge renumbers the vertices, so a corner still carrying its old number could
            // point past the shortened array.
            for (const std::uint32_t v : face.v) ASSERT_LT(v, mesh.vertexCount);
        }
        const std::vector<Vector3> p = positions();
        // Compares every pair rather than neighbours only, because the two copies of a seam vertex
        // come from different patches and can be far apart in the array.
        for (std::size_t i = 0; i < p.size(); ++i) {
            for (std::size_t j = i + 1; j < p.size(); ++j) {
                // Two vertices count as one only if they agree on all three axes; a shared x and y
                // with a different z is no duplicate.
                const bool near = std::fabs(p[i].x - p[j].x) <= kBezierMergeTolerance &&
                                  std::fabs(p[i].y - p[j].y) <= kBezierMergeTolerance &&
                                  std::fabs(p[i].z - p[j].z) <= kBezierMergeTolerance;
                ASSERT_FALSE(near) << "vertices " << i << " and " << j;
            }
        }
    }
}

TEST_F(BezierSurfaceTest, ThePotHas2592VerticesAnd4096FacesBeforeTheMerge) {
    // The seam merge of the rebuild is what reduces them: counted here without it.
    std::uint32_t vertices = 0, faces = 0;
    std::vector<Vector3> positions(82);
    std::vector<Face> patchFaces(129);
    // The two output arrays are overwritten by each patch; only the counts are summed, 32 x 81 =
    // 2592 and 32 x 128 = 4096.
    for (std::size_t p = 0; p < teaset.pot.patchCount(); ++p) {
        std::vector<Vector3> cp(17);
        // Patch p owns the 16 consecutive indices from 16p on, so patch 2 reads entries 32 to 47.
        for (int k = 0; k < 16; ++k)
            cp[k] = teaset.pot.controlPoints[teaset.pot.patches[16 * p + k]];
        const PatchCounts c =
            tessellateBezierPatch(cp.data(), 8, 8, positions.data(), patchFaces.data());
        vertices += c.vertices;
        faces += c.faces;
    }
    EXPECT_EQ(vertices, 2592u);
    EXPECT_EQ(faces, 4096u);
    ASSERT_TRUE(build(teaset.pot));
    EXPECT_LT(mesh.faceCount, 4096u) << "the lid's and bottom's points collapse";
}

TEST_F(BezierSurfaceTest, ThePotChosenTwiceIsTheSameSurfaceWithinTheEstimate) {
    ASSERT_TRUE(build(teaset.pot));
    const std::vector<Vector3> first = positions();
    const std::uint32_t faces = mesh.faceCount;
    ASSERT_TRUE(build(teaset.pot));
    // The counts must agree before the loop, which indexes the second copy by the length of the
    // first.
    ASSERT_EQ(mesh.vertexCount, first.size());
    EXPECT_EQ(mesh.faceCount, faces);
    const std::vector<Vector3> second = positions();
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The positions are compared within a bound rather than bit for bit. The relative bound
        // times 8 serves as one absolute tolerance for every coordinate.
        EXPECT_NEAR(second[i].x, first[i].x, 8 * kEstimateRelativeBound);
        EXPECT_NEAR(second[i].y, first[i].y, 8 * kEstimateRelativeBound);
        EXPECT_NEAR(second[i].z, first[i].z, 8 * kEstimateRelativeBound);
    }
}

// The dragged point stands in for the list's wherever a patch names it; the list is untouched.
TEST_F(BezierSurfaceTest, TheRebuildTakesTheDraggedPointAndLeavesTheList) {
    ASSERT_TRUE(build(teaset.pot));
    const std::vector<Vector3> before = positions();
    const Vector3 corner = teaset.pot.controlPoints[0];  // a patch corner lies on the surface
    // The lift of 0.5 is far wider than the 1e-3 window of the search below, so the old and the
    // new corner cannot be taken for each other.
    const DraggedControlPoint dragged{0, {corner.x, corner.y, corner.z + 0.5f}};
    ASSERT_TRUE(rebuildBezierSurface(teaset.pot, dragged, mesh, kMapXY, pool, feedback));
    EXPECT_EQ(teaset.pot.controlPoints[0].z, corner.z);
    const std::vector<Vector3> after = positions();
    const auto at = [](const std::vector<Vector3>& p, const Vector3& q) {
        return std::any_of(p.begin(), p.end(), [&](const Vector3& v) {
            return std::fabs(v.x - q.x) < 1e-3f && std::fabs(v.y - q.y) < 1e-3f &&
                   std::fabs(v.z - q.z) < 1e-3f;
        });
    };
    EXPECT_TRUE(at(before, corner));
    EXPECT_TRUE(at(after, dragged.position));
    // If even one patch with point 0 at its corner still read the list, the old corner would
    // remain among the vertices.
    EXPECT_FALSE(at(after, corner));
}

// A tool that left smaller arrays (here the tetrahedron's) does not let the rebuild write past
// them: it makes the room anew.
TEST_F(BezierSurfaceTest, ARebuildIntoArraysTooSmallMakesThemAnew) {
    ASSERT_TRUE(allocateMesh(mesh, 4, 4, false, feedback));
    ASSERT_TRUE(rebuildBezierSurface(teaset.spoon, std::nullopt, mesh, kMapXY, pool, feedback));
    EXPECT_TRUE(meshHasRoomFor(mesh, kBezierVertexRoom, kBezierFaceRoom));
    // The spoon's 16 patches give 1296 vertices before the merge, so 600 is a loose lower limit,
    // yet far above the 4 the old arrays were made for.
    EXPECT_GT(mesh.vertexCount, 600u);
}

TEST_F(BezierSurfaceTest, APatchThatNamesAMissingPointBuildsNothing) {
    BezierDataSet broken = teaset.spoon;
    // An index equal to the size is the smallest invalid one, so this catches a bounds check that
    // is off by one.
    broken.patches[5] = static_cast<std::uint16_t>(broken.controlPoints.size());
    EXPECT_FALSE(rebuildBezierSurface(broken, std::nullopt, mesh, kMapXY, pool, feedback));
}

// The net of one patch in a 200 x 100 view with S = 10 x identity and the centre (100, 50).
struct NetScene {
    BezierDataSet set;
    FrameBuffers frame;
    Mat3 scaled;
    std::vector<Vector3> screen;

    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    NetScene() {
        EXPECT_TRUE(frame.allocate(200, 100));
        EXPECT_TRUE(frame.allocateView());
        // Point k stands in row k / 4 and column k % 4, at screen (40 + 20 x column, 20 + 20 x
        // row), so the net covers x 40 to 100 and y 20 to 80.
        for (int k = 0; k < 16; ++k) {
            set.patches.push_back(static_cast<std::uint16_t>(k));
            set.controlPoints.push_back({-6.0f + 2.0f * (k % 4), -3.0f + 2.0f * (k / 4), 0.5f});
        }
        for (int i = 0; i < 3; ++i) scaled.m[i][i] = 10.0f;
    }
    // The screen positions must be placed before the net is drawn from them. They do not include
    // the held offset, which is passed to the drawing separately. Only the view is cleared here,
    // so old numbers in the PickBuffer are left for the drawing to remove.
    void draw(const std::optional<ControlPointOffset>& held = std::nullopt) {
        std::fill_n(frame.view.data(), frame.view.size(), 0u);
        placeControlNetOnScreen(set, scaled, 100, 50, screen);
        drawBezierControlNet(set, screen, held, true, frame);
    }
    std::uint32_t pixel(int x, int y) const { return frame.view[y * frame.w + x]; }
    std::int32_t cell(int x, int y) const { return frame.pick[y * frame.w + x]; }
};

TEST(BezierNet, MarkersNumberTheControlPointsAndLinesJoinRowsAndColumns) {
    NetScene scene;
    scene.draw();
    // Point 5 (row 1, column 1) at screen (60, 40).
    EXPECT_EQ(scene.screen[5].x, 60.0f);
    EXPECT_EQ(scene.screen[5].y, 40.0f);
    // The marker reaches from 3 pixels before its centre to 2 after it, which makes 6 x 6 cells.
    for (int y = 37; y <= 42; ++y)
        for (int x = 57; x <= 62; ++x) EXPECT_EQ(scene.cell(x, y), 5);
    EXPECT_EQ(scene.pixel(60, 40), kMarkerColour);
    EXPECT_EQ(scene.pixel(70, 40), kControlNetColour) << "row line 5 - 6";
    EXPECT_EQ(scene.pixel(60, 50), kControlNetColour) << "column line 5 - 9";
    // This is the middle of the quad 5, 6, 10, 9, where either diagonal would pass.
    EXPECT_EQ(scene.pixel(70, 50), 0u) << "no diagonal";
    EXPECT_EQ(scene.cell(70, 50), kNoMarker);
}

TEST(BezierNet, MarkersAndLinesNearTheBorderFollowTheirRules) {
    struct Case {
        float x;  // screen x of point 0, at y 20; its row line ends at point 1, (60, 20)
        bool marker, line;
    };
    // A marker needs x above 5, while a line only needs its end off the border column: x = 1 draws
    // it and x = 0 does not.
    for (const Case c : {Case{5.0f, false, true}, Case{6.0f, true, true}, Case{0.0f, false, false},
                         Case{1.0f, false, true}}) {
        NetScene scene;
        // Inverts the scene's mapping, screen x = 100 + 10x: screen 5 needs x = -9.5.
        scene.set.controlPoints[0].x = (c.x - 100.0f) / 10.0f;
        scene.draw();
        EXPECT_EQ(scene.cell(static_cast<int>(c.x), 20) == 0, c.marker) << c.x;
        // Pixel (30, 20) lies between the two ends and clear of both markers. At x = 0 it stays
        // black, so the line is left out whole rather than cut at the border.
        EXPECT_EQ(scene.pixel(30, 20) == kControlNetColour, c.line) << c.x;
    }
}

TEST(BezierNet, APressPicksOnlyAMarkerOfTheNet) {
    NetScene scene;
    scene.draw();
    EXPECT_EQ(pickControlPoint(scene.set, scene.screen, scene.frame, 60, 40), 5u);
    EXPECT_EQ(pickControlPoint(scene.set, scene.screen, scene.frame, 57, 37), 5u);
    EXPECT_FALSE(pickControlPoint(scene.set, scene.screen, scene.frame, 70, 40)) << "a line";
    EXPECT_FALSE(pickControlPoint(scene.set, scene.screen, scene.frame, 70, 50)) << "black";
    // Column 200 is the first outside the view. Without a range check, 40 x 200 + 200 would read
    // pixel (0, 41) of the next row.
    EXPECT_FALSE(pickControlPoint(scene.set, scene.screen, scene.frame, 200, 40));
    // A pixel of the marker colour that the net did not draw (an "edit mesh." marker, or the
    // object itself), whatever number its cell holds.
    scene.frame.view[45 * 200 + 150] = kMarkerColour;
    // Colour and number both match point 5 here, but its square covers only x 57 to 62 and y 37 to
    // 42, so the two alone cannot decide a press.
    scene.frame.pick[45 * 200 + 150] = 5;
    EXPECT_FALSE(pickControlPoint(scene.set, scene.screen, scene.frame, 150, 45));
    scene.frame.pick[45 * 200 + 150] = kNoMarker;
    EXPECT_FALSE(pickControlPoint(scene.set, scene.screen, scene.frame, 150, 45));
}

TEST(BezierNet, TheHeldPointIsDrawnAndCommittedWhereTheMouseMovedIt) {
    NetScene scene;
    scene.draw();
    // The offset is in pixels: it takes point 5 from (60, 40) to (80, 30), clear of the marker of
    // point 6 at (80, 40).
    const ControlPointOffset held{5, 20.0f, -10.0f};
    scene.draw(held);
    EXPECT_EQ(scene.cell(80, 30), 5);
    // The first draw left a 5 in this cell, so the second must have cleared it.
    EXPECT_EQ(scene.cell(60, 40), kNoMarker);
    const std::optional<Vector3> p =
        draggedControlPointPosition(scene.screen, held, scene.scaled, 100, 50);
    ASSERT_TRUE(p.has_value());
    // Dividing the offset by the scale of 10 turns (20, -10) pixels into (2, -1), which moves the
    // point from (-4, -1) to (-2, -2).
    EXPECT_NEAR(p->x, -4.0f + 2.0f, 1e-6);
    EXPECT_NEAR(p->y, -1.0f - 1.0f, 1e-6);
    EXPECT_NEAR(p->z, 0.5f, 1e-6) << "it keeps its depth";
    // The call above only computed the position; this one writes it into the set.
    ASSERT_TRUE(commitControlPointDrag(scene.set, scene.screen, held, scene.scaled, 100, 50));
    EXPECT_NEAR(scene.set.controlPoints[5].x, -2.0f, 1e-6);
    EXPECT_NEAR(scene.set.controlPoints[5].y, -2.0f, 1e-6);
}

TEST(BezierNet, ASingularViewMatrixKeepsThePointWhereItWas) {
    NetScene scene;
    // The net is placed with the regular matrix, so the screen positions are valid and only the
    // missing inverse can make the calls below fail.
    scene.draw();
    const Mat3 singular{};
    const ControlPointOffset held{5, 20.0f, -10.0f};
    EXPECT_FALSE(draggedControlPointPosition(scene.screen, held, singular, 100, 50));
    EXPECT_FALSE(commitControlPointDrag(scene.set, scene.screen, held, singular, 100, 50));
    // Compared exactly, because a refused commit must not write the point at all.
    EXPECT_EQ(scene.set.controlPoints[5].x, -4.0f);
}

}  // namespace
}  // namespace quorlane
