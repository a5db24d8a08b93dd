// The pipe tool and the Bezier surfaces as the window procedure and the frame loop run them:
// their buttons, the pipe editor's frame and drags, the tube, the surfaces and the drag of a
// control point, in the client area of a small screen.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/estimates.h"
#include "core/kernels.h"
#include "edit/bezier_net.h"
#include "edit/bezier_surface.h"
#include "edit/markers.h"
#include "shell/shell.h"
#include "support/editor_rig.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

Event at(EventType type, int x, int y) {
    return Event::mouse(type, x, y);
}

// The heart is the object the editor starts with; its 76 vertices and 112 faces are the counts by
// which the tests below tell that switching a tool off has brought it back.
class PipeBezierToolTest : public testing::EditorRig {
  protected:
    PipeBezierToolTest() : EditorRig(kObjectHeart) {}

    // A click moves the button on to its next option, so this clicks until the wanted one is
    // reached. Eight clicks are the limit if it does not come round, and the assertion then
    // reports it.
    void setOption(ButtonId id, std::uint8_t option) {
        for (int i = 0; i < 8 && b().buttons.current(id) != option; ++i) click(id);
        ASSERT_EQ(b().buttons.current(id), option);
    }
    void click(ButtonId id, int times = 1) {
        for (int i = 0; i < times; ++i) EditorRig::click(id);
    }
};

// The tolerance of 1e-6 leaves room for the rounding of float coordinates, while z has to be
// exactly zero. At 0 degrees the point is (1, 0), at 90 degrees (0, 1).
bool onCircle(const Vector3& p, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return std::fabs(p.x - std::cos(a)) < 1e-6 && std::fabs(p.y - std::sin(a)) < 1e-6 &&
           p.z == 0.0f;
}

TEST_F(PipeBezierToolTest, StartUpLaysThePathForEightSegmentsWithQTwelve) {
    EXPECT_EQ(b().pipe.segments, 8);
    EXPECT_EQ(b().pipe.quality, 12);
    EXPECT_TRUE(onCircle(b().pipe.controlPoints[24], 345.0));
    EXPECT_EQ(b().pipe.controlPoints[0].x, 0.0f);
}

TEST_F(PipeBezierToolTest, LpSegsCnPutsThePointsBackOnTheCircleAndLeavesPointZero) {
    b().pipe.controlPoints[0] = {0.25f, -0.5f, 0.125f};
    b().pipe.controlPoints[7] = {3.0f, 3.0f, 3.0f};
    click(ButtonId::LpSegsCn);  // " 11"
    EXPECT_EQ(b().pipe.segments, 11);
    EXPECT_EQ(b().pipe.controlPoints[0].x, 0.25f);
    EXPECT_EQ(b().pipe.controlPoints[0].y, -0.5f);
    // Eleven segments put 34 points on the circle, 360 / 34 = 180 / 17 degrees apart. The last, k
    // = 33, stands at about 349.4 degrees, one step short of closing the round.
    for (int k = 0; k < 34; ++k)
        EXPECT_TRUE(onCircle(b().pipe.controlPoints[1 + k], k * 180.0 / 17));
    click(ButtonId::LpQuality);
    EXPECT_EQ(b().pipe.quality, 8);
}

TEST_F(PipeBezierToolTest, TheEditorOwnsTheViewAndCalcBuildsTheTubeOffRestoresTheObject) {
    struct Case {
        std::uint8_t segs, kind, quality;  // options; "Lp quality" unpressed gives Q = 12
        std::uint32_t vertices, faces;
    };
    // The buttons keep their options from one case to the next, so setOption clicks forward from
    // wherever the last case left them. In the four rows the faces are twice the vertices less 16,
    // as in an open tube of eight-vertex rings with 16 triangles between neighbouring rings: 48
    // vertices are 6 rings with 5 gaps, and 5 * 16 = 80.
    for (const Case c : {Case{0, kPathBezier, 0, 48, 80}, Case{0, kPathBSpline, 0, 192, 368},
                         Case{2, kPathBezier, 1, 224, 432}, Case{3, kPathBSpline, 3, 1984, 3952}}) {
        setOption(ButtonId::LpSegsCn, c.segs);
        setOption(ButtonId::LpBezBsp, c.kind);
        setOption(ButtonId::LpQuality, c.quality);
        click(ButtonId::LongPipe);  // edit
        ASSERT_EQ(b().buttons.current(ButtonId::LongPipe), kPipeEdit);
        float extent = 0;
        for (std::uint32_t i = 0; i < b().pipe.controlPointCount(); ++i)
            extent = std::max({extent, std::fabs(b().pipe.controlPoints[i].x),
                               std::fabs(b().pipe.controlPoints[i].y)});
        EXPECT_NEAR(extent, 1.0f, 2 * kEstimateRelativeBound) << "fitted into the unit box";
        EXPECT_EQ(b().pickContents, PickContents::Vertices);
        EXPECT_EQ(b().pipe.curveCount,
                  pipeCurveSegments(static_cast<LpBezBspOption>(c.kind), b().pipe.segments) *
                      b().pipe.quality);
        EXPECT_EQ(b().frame.view[5 * b().frame.w + 5], 0u) << "no object behind the path";
        click(ButtonId::LongPipe);  // calc
        EXPECT_EQ(b().mesh.vertexCount, c.vertices);
        EXPECT_EQ(b().mesh.faceCount, c.faces);
        EXPECT_GT(b().mesh.edgeCount, 0u);
        for (const Vector3& p : positions()) ASSERT_TRUE(isFiniteVector3(p));
        click(ButtonId::LongPipe);  // off
        EXPECT_EQ(b().mesh.vertexCount, 76u);
        EXPECT_EQ(b().mesh.faceCount, 112u);
    }
}

TEST_F(PipeBezierToolTest, AControlPointOfThePathIsDraggedAndTheRightDragTurnsTheView) {
    click(ButtonId::LongPipe);
    const Vector3 s = b().pipe.screenControlPoints[3];
    const Vector3 stored = b().pipe.controlPoints[3];
    const auto [x, y] = clientOf(s, true);
    ASSERT_TRUE(send({at(EventType::LeftDown, x, y)}));
    ASSERT_TRUE(b().gestures.pipePoint.has_value());
    EXPECT_EQ(b().gestures.pipePoint->number, 3u);
    EXPECT_FALSE(b().gestures.meshEdit.has_value());
    // The press at client x counts as x - 1 and the move as its plain x, so the point shifts by (x
    // - 40) - (x - 1) = -39. In y both count alike, and the shift is the full -20.
    ASSERT_TRUE(send({at(EventType::MouseMove, x - 40, y - 20)}));
    EXPECT_EQ(b().pipe.screenControlPoints[3].x, s.x - 39.0f) << "moves take x, presses x - 1";
    EXPECT_EQ(b().pipe.controlPoints[3].x, stored.x) << "committed only on release";
    ASSERT_TRUE(send({at(EventType::LeftUp, x - 40, y - 20)}));
    EXPECT_FALSE(b().gestures.pipePoint.has_value());
    EXPECT_NEAR(b().pipe.screenControlPoints[3].x, s.x - 39.0f, 1e-3f);
    EXPECT_NEAR(b().pipe.screenControlPoints[3].y, s.y - 20.0f, 1e-3f);

    // A release where no marker is lets the point spring back: in the view's corner, where
    // the dragged marker stops at the drag limits.
    const Vector3 kept = b().pipe.controlPoints[3];
    // The marker has moved, so its client position is worked out again. Client (1, 30) lies in the
    // top row of the view, just below the 30 rows of the status strip.
    const auto [x2, y2] = clientOf(b().pipe.screenControlPoints[3], true);
    ASSERT_TRUE(send({at(EventType::LeftDown, x2, y2), at(EventType::MouseMove, 1, 30),
                      at(EventType::LeftUp, 1, 30)}));
    EXPECT_EQ(b().pipe.controlPoints[3].x, kept.x);
    EXPECT_EQ(b().pipe.controlPoints[3].y, kept.y);

    // Four pixels of the drag make one step of the angle: 340 - 300 = 40 gives 10 in x, 308 - 300
    // = 8 gives 2 in y.
    ASSERT_TRUE(send({at(EventType::RightDown, 300, 300), at(EventType::MouseMove, 340, 308)}));
    EXPECT_EQ(b().angles.x, 10);
    EXPECT_EQ(b().angles.y, 2);
    ASSERT_TRUE(send({at(EventType::RightUp, 340, 308)}));
    EXPECT_FALSE(b().gestures.rotation.active());
}

TEST_F(PipeBezierToolTest, ASurfaceIsBuiltWithoutPreparationAndOffRestoresTheObject) {
    click(ButtonId::BezierSr);
    ASSERT_EQ(b().buttons.current(ButtonId::BezierSr), kBezierPot);
    EXPECT_LT(b().mesh.faceCount, 4096u);
    EXPECT_GT(b().mesh.faceCount, 3900u);
    EXPECT_EQ(b().mesh.mergedVertexCount, 0u);
    click(ButtonId::BezierSr, 3);  // cup, spoon, off
    EXPECT_EQ(b().buttons.current(ButtonId::BezierSr), kBezierOff);
    EXPECT_EQ(b().mesh.vertexCount, 76u);
    EXPECT_EQ(b().mesh.faceCount, 112u);
}

// The merge by position alone: "Norm. care" on gives the same seams as off.
TEST_F(PipeBezierToolTest, NormCareLeavesTheSurfaceAsItIs) {
    click(ButtonId::BezierSr);
    const std::uint32_t vertices = b().mesh.vertexCount, faces = b().mesh.faceCount;
    click(ButtonId::NormCare);
    ASSERT_EQ(b().buttons.current(ButtonId::NormCare), kCareOn);
    // Four clicks are a full turn through cup, spoon and off, so the pot is built anew with the
    // option on. Comparing right after the click on NormCare could meet the surface built before
    // it.
    click(ButtonId::BezierSr, 4);  // back to "pot"
    ASSERT_EQ(b().buttons.current(ButtonId::BezierSr), kBezierPot);
    EXPECT_EQ(b().mesh.vertexCount, vertices);
    EXPECT_EQ(b().mesh.faceCount, faces);
}

// Starts with the pot shown and its control points open for editing. Screen points and the frame's
// buffers count from the view's corner, the mouse from the client area's, 30 rows higher; hence
// the 30 taken off y below.
class ControlPointDragTest : public PipeBezierToolTest {
  protected:
    void SetUp() override {
        PipeBezierToolTest::SetUp();
        click(ButtonId::BezierSr);
        click(ButtonId::BDerEdit);
        ASSERT_TRUE(b().buttons.isOn(ButtonId::BDerEdit));
    }
    const BezierDataSet& pot() { return b().teaset.pot; }
    // A control point at a patch corner (the surface passes through it) whose marker is on
    // top at its centre.
    std::uint32_t cornerOnTop() {
        for (std::size_t p = 0; p < pot().patchCount(); ++p) {
            // A patch is 16 entries of a flat list, four rows of four indices into the control
            // points, so these are its corners: entry 15 of patch 2 is patches[47].
            for (const int k : {0, 3, 12, 15}) {
                const std::uint32_t n = pot().patches[16 * p + k];
                const auto [x, y] = clientOf(b().bezierScreen[n], false);
                if (pickControlPoint(pot(), b().bezierScreen, b().frame, x, y - 30) == n) return n;
            }
        }
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the test goes on with point 0.
        ADD_FAILURE() << "no corner on top";
        return 0;
    }
    // Whether a vertex of the surface is shown at screen point (x, y) and depth z, within half
    // a pixel.
    bool vertexShownAt(float x, float y, float z) {
        // The scaled matrix gives positions relative to the view's centre, which is why the centre
        // is added to x and y but not to z. Vertices hidden behind the surface are searched too;
        // the depth tells them from one in front at the same pixel.
        for (const Vector3& p : positions()) {
            Vector3 s;
            transformVector3Array(b().viewMatrices.scaled, &p, &s, 1);
            if (std::fabs(s.x + b().view.centreX - x) < 0.5f &&
                std::fabs(s.y + b().view.centreY - y) < 0.5f && std::fabs(s.z - z) < 0.5f)
                return true;
        }
        return false;
    }
};

TEST_F(ControlPointDragTest, TheSurfaceFollowsTheMouseAndThePointIsCommittedOnRelease) {
    const std::uint32_t n = cornerOnTop();
    const Vector3 s = b().bezierScreen[n];
    const Vector3 stored = pot().controlPoints[n];
    ASSERT_TRUE(vertexShownAt(s.x, s.y, s.z));
    const auto [x, y] = clientOf(s, false);
    ASSERT_TRUE(send({at(EventType::LeftDown, x, y)}));
    ASSERT_TRUE(b().gestures.controlPoint.has_value());
    EXPECT_EQ(b().gestures.controlPoint->point, n);
    // Both moves are measured from the press, not from each other: after +15 and +30 the point is
    // 30 to the right, not 45. Unlike the pipe's drag, this one loses no pixel in x.
    ASSERT_TRUE(
        send({at(EventType::MouseMove, x + 15, y - 10), at(EventType::MouseMove, x + 30, y - 25)}));
    EXPECT_TRUE(vertexShownAt(s.x + 30, s.y - 25, s.z)) << "the rebuilt surface is under the mouse";
    EXPECT_FALSE(vertexShownAt(s.x, s.y, s.z));
    EXPECT_EQ(pot().controlPoints[n].x, stored.x) << "the list waits for the release";
    const std::uint32_t marker = b().frame.pick[(y - 30 - 25) * b().frame.w + x + 30];
    EXPECT_EQ(marker, n) << "the net shows the point where the mouse is";
    ASSERT_TRUE(send({at(EventType::LeftUp, x + 30, y - 25)}));
    EXPECT_FALSE(b().gestures.controlPoint.has_value());
    Vector3 now;
    transformVector3Array(b().viewMatrices.scaled, &pot().controlPoints[n], &now, 1);
    EXPECT_NEAR(now.x + b().view.centreX, s.x + 30, 1e-3f);
    EXPECT_NEAR(now.y + b().view.centreY, s.y - 25, 1e-3f);
    EXPECT_NEAR(now.z, s.z, 1e-3f) << "it keeps its depth";

    // Chosen again later, the set starts from the moved point.
    click(ButtonId::BezierSr, 4);
    ASSERT_EQ(b().buttons.current(ButtonId::BezierSr), kBezierPot);
    EXPECT_TRUE(vertexShownAt(b().bezierScreen[n].x, b().bezierScreen[n].y, b().bezierScreen[n].z));
    // s is the copy taken before the drag, so a point back at its first place would fail here.
    EXPECT_GT(std::fabs(b().bezierScreen[n].x - s.x), 10.0f);
}

TEST_F(ControlPointDragTest, APressOnAnyOtherColourPicksNothing) {
    const std::uint32_t n = cornerOnTop();
    const auto [x, y] = clientOf(b().bezierScreen[n], false);
    // The offsets lead a few pixels to the right, to the left and below the marker's centre. A
    // pixel with the marker colour is passed over, because a press there may rightly pick a
    // neighbour.
    for (const auto& [dx, dy] : {std::pair{6, 0}, std::pair{-4, 0}, std::pair{0, 3}}) {
        const std::uint32_t colour = b().frame.view[(y - 30 + dy) * b().frame.w + x + dx];
        if (colour == kMarkerColour) continue;  // another marker stands there
        ASSERT_TRUE(send({at(EventType::LeftDown, x + dx, y + dy)}));
        EXPECT_FALSE(b().gestures.controlPoint.has_value()) << dx << "," << dy;
        ASSERT_TRUE(send({at(EventType::LeftUp, x + dx, y + dy)}));
    }
}

// Both kinds of marker at once: the net's are drawn last and a press on one starts the
// control-point drag; a press on a vertex marker that no net marker covers picks the vertex.
TEST_F(ControlPointDragTest, WithEditMeshMarkersTheMarkerOnTopDecides) {
    click(ButtonId::EditMesh);
    ASSERT_EQ(b().pickContents, PickContents::Vertices);
    const std::uint32_t n = cornerOnTop();
    const auto [x, y] = clientOf(b().bezierScreen[n], false);
    ASSERT_TRUE(send({at(EventType::LeftDown, x, y)}));
    EXPECT_TRUE(b().gestures.controlPoint.has_value());
    EXPECT_FALSE(b().gestures.meshEdit.has_value());
    ASSERT_TRUE(send({at(EventType::LeftUp, x, y)}));

    // Looks for a vertex whose marker can be pressed one pixel right of its centre: the pick
    // buffer has to name the vertex, and at the pressed pixel no net marker may answer and the
    // colour has to be the marker's. The margin of 10 keeps these reads inside the frame.
    for (std::uint32_t v = 0; v < b().mesh.vertexCount; ++v) {
        const Vector3 s = b().mesh.screenPositions[v];
        const int vx = static_cast<int>(std::lround(s.x)), vy = static_cast<int>(std::lround(s.y));
        if (vx < 10 || vy < 10 || vx > b().frame.w - 10 || vy > b().frame.h - 10) continue;
        if (b().frame.pick[vy * b().frame.w + vx] != static_cast<std::int32_t>(v)) continue;
        if (pickControlPoint(pot(), b().bezierScreen, b().frame, vx + 1, vy)) continue;
        if (b().frame.view[vy * b().frame.w + vx + 1] != kMarkerColour) continue;
        // A press in mesh editing counts as x - 1, so client vx + 2 means view column vx + 1, the
        // pixel tested above; the 30 adds the status strip.
        ASSERT_TRUE(send({at(EventType::LeftDown, vx + 2, vy + 30)}));
        EXPECT_FALSE(b().gestures.controlPoint.has_value());
        ASSERT_TRUE(b().gestures.meshEdit.has_value());
        EXPECT_EQ(b().gestures.meshEdit->number, v);
        return;
    }
    ADD_FAILURE() << "no vertex marker outside the net's";
}

}  // namespace
}  // namespace quorlane
