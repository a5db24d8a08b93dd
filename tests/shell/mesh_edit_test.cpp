// The mesh editor and the placement handles as the window procedure and the frame loop run
// them: presses, moves and releases in the client area of a small screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "edit/markers.h"
#include "shell/shell.h"
#include "support/editor_rig.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

class MeshEditTest : public testing::EditorRig {
  protected:
    MeshEditTest() : EditorRig(kObjectTetra) {}

    void SetUp() override {
        EditorRig::SetUp();
        b().zoomScale *= 0.8f;  // the unit box then stays clear of the view's border
    }

    // The client point whose view point for presses is the vertex's rounded screen position.
    std::pair<int, int> pressPointOf(std::uint32_t v) {
        return clientOf(b().mesh.screenPositions[v], true);
    }
};

bool same(const std::vector<Vector3>& a, const std::vector<Vector3>& c) {
    return a.size() == c.size() && std::equal(a.begin(), a.end(), c.begin(), [](auto& p, auto& q) {
               return p.x == q.x && p.y == q.y && p.z == q.z;
           });
}

TEST_F(MeshEditTest, AVertexDraggedWithTheMouseMovesAndTheLoopNeitherSpinsNorPauses) {
    b().buttons.button(ButtonId::RunStop).current = kRun;
    click(ButtonId::EditMesh);
    ASSERT_EQ(b().buttons.current(ButtonId::EditMesh), kEditVertex);
    EXPECT_EQ(b().pickContents, PickContents::Vertices);
    const SpinAngles angles = b().angles;
    platform.sleeps = 0;
    const auto [x, y] = pressPointOf(2);
    const Vector3 before = b().mesh.screenPositions[2];
    const std::vector<Vector3> stored = positions();
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, x, y)}));
    ASSERT_TRUE(b().gestures.meshEdit.has_value());
    EXPECT_EQ(b().gestures.meshEdit->number, 2u);
    // Moves take (x, y - 30): the marker follows the mouse one column right of the press.
    ASSERT_TRUE(send({Event::mouse(EventType::MouseMove, x + 20, y + 10),
                      Event::mouse(EventType::MouseMove, x + 40, y + 25)}));
    EXPECT_EQ(b().mesh.screenPositions[2].x, before.x + 41.0f);
    EXPECT_EQ(b().mesh.screenPositions[2].y, before.y + 25.0f);
    EXPECT_TRUE(same(stored, positions()));  // only the frame moved it so far
    ASSERT_TRUE(send({Event::mouse(EventType::LeftUp, x + 40, y + 25)}));
    EXPECT_FALSE(b().gestures.meshEdit.has_value());
    EXPECT_FALSE(same(stored, positions()));
    EXPECT_NEAR(b().mesh.screenPositions[2].x, before.x + 41.0f, 1e-3f);  // stays where let go
    EXPECT_NEAR(b().mesh.screenPositions[2].z, before.z, 1e-2f);
    EXPECT_EQ(b().angles.y, angles.y);
    EXPECT_EQ(platform.sleeps, 0);
}

TEST_F(MeshEditTest, APressOnEmptyViewPicksNothingAndItsReleaseChangesNothing) {
    click(ButtonId::EditMesh);
    ASSERT_EQ(b().frame.pick[(50) * b().frame.w + 20], kNoMarker);
    const std::vector<Vector3> stored = positions();
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, 21, 80)}));
    EXPECT_FALSE(b().gestures.meshEdit.has_value());
    ASSERT_TRUE(send(
        {Event::mouse(EventType::MouseMove, 200, 200), Event::mouse(EventType::LeftUp, 200, 200)}));
    EXPECT_TRUE(same(stored, positions()));
}

// "set t.area" on sends presses to the pick, but with "edit mesh." off no markers were drawn:
// the numbers an older frame left in the PickBuffer pick nothing.
TEST_F(MeshEditTest, APressWithoutMarkersInTheFramePicksNothing) {
    click(ButtonId::EditMesh);
    const auto [x, y] = pressPointOf(1);
    ASSERT_EQ(b().frame.pick[(y - 30) * b().frame.w + (x - 1)], 1);
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, x, y)}));
    ASSERT_TRUE(b().gestures.meshEdit.has_value());  // with the markers drawn it picks
    ASSERT_TRUE(send({Event::mouse(EventType::LeftUp, x, y)}));
    for (int i = 0; i < 3; ++i) click(ButtonId::EditMesh);  // face, edge, off
    ASSERT_EQ(b().buttons.current(ButtonId::EditMesh), kEditOff);
    click(ButtonId::SetTArea);
    ASSERT_TRUE(b().buttons.isOn(ButtonId::SetTArea));
    EXPECT_EQ(b().pickContents, PickContents::Nothing);
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, x, y)}));
    EXPECT_FALSE(b().gestures.meshEdit.has_value());
}

TEST_F(MeshEditTest, AWindowThatMustBePaintedAgainShowsTheSideAreaWhileItsHandlesWork) {
    const int sx = b().view.panelX(), sy = b().view.sideAreaY();
    click(ButtonId::NextMEdit);
    std::fill(platform.client.begin(), platform.client.end(), 0u);  // the window was covered
    ASSERT_TRUE(send({testing::ofType(EventType::Paint)}));
    EXPECT_EQ(platform.pixel(sx + 197, sy + 200), 0x0100FFFFu);
    EXPECT_EQ(platform.pixel(sx + 100, sy + 100), kSideAreaBackground);
}

TEST_F(MeshEditTest, NextMEditShowsTheSideAreaAndItsHandlesPlaceTheMergedPart) {
    const int sx = b().view.panelX(), sy = b().view.sideAreaY();
    click(ButtonId::NextMEdit);
    ASSERT_TRUE(b().buttons.isOn(ButtonId::NextMEdit));
    EXPECT_EQ(platform.pixel(sx + 197, sy + 200), 0x0100FFFFu);  // handle 1 at (200, 200)
    EXPECT_EQ(platform.pixel(sx + 387, sy + 200), 0x03FFFF00u);  // handle 3 at (390, 200)
    EXPECT_EQ(platform.pixel(sx + 100, sy + 100), kSideAreaBackground);
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, sx + 387, sy + 201)}));
    EXPECT_EQ(b().gestures.placementHandle, PlacementHandle::Scale);
    const SpinAngles angles = b().angles;
    ASSERT_TRUE(send({Event::mouse(EventType::MouseMove, sx + 300, sy + 300)}));
    EXPECT_EQ(b().placement.scale, 300);
    EXPECT_EQ(b().placement.ox, 200);
    EXPECT_EQ(platform.pixel(sx + 387, sy + 300), 0x03FFFF00u);  // redrawn and shown
    EXPECT_EQ(platform.pixel(sx + 387, sy + 200), kSideAreaBackground);
    ASSERT_TRUE(send({Event::mouse(EventType::LeftUp, sx + 300, sy + 300)}));
    EXPECT_EQ(b().gestures.placementHandle, PlacementHandle::None);
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, sx + 197, sy + 200),
                      Event::mouse(EventType::MouseMove, sx + 250, sy + 190),
                      Event::mouse(EventType::LeftUp, sx + 250, sy + 190)}));
    EXPECT_EQ(b().placement.ox, 250);
    EXPECT_EQ(b().placement.oy, 190);
    EXPECT_EQ(b().angles.x, angles.x);

    click(ButtonId::NextMEdit);  // off: the area is shown again, but presses grab nothing
    ASSERT_FALSE(b().buttons.isOn(ButtonId::NextMEdit));
    EXPECT_EQ(platform.pixel(sx + 247, sy + 190), 0x0100FFFFu);
    ASSERT_TRUE(send({Event::mouse(EventType::LeftDown, sx + 247, sy + 190)}));
    EXPECT_EQ(b().gestures.placementHandle, PlacementHandle::None);
}

}  // namespace
}  // namespace quorlane
