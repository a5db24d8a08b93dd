#include "edit/edit_drag.h"

#include <gtest/gtest.h>

#include "core/kernels.h"
#include "edit/edit_scene.h"

namespace quorlane {
namespace {

using testing::EditScene;
using testing::expectSamePositions;
using testing::positionsOf;

// Two triangles sharing the edge 1-2, small enough to stay inside a 200 x 160 view at zoom 50,
// turned so that every vertex has its own depth.
Mesh twoTriangles() {
    Mesh mesh = testing::makeMesh(
        {{-1, -0.5f, 0.2f}, {0, 0.8f, -0.4f}, {0.3f, -0.7f, 0.6f}, {1.2f, 0.3f, -0.1f}},
        {{{0, 1, 2}}, {{2, 1, 3}}});
    const Edge edges[] = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}};
    for (std::uint32_t e = 0; e < 5; ++e) mesh.edges[e] = edges[e];
    mesh.edgeCount = 5;
    return mesh;
}

EditScene scene() {
    EditScene s(200, 160, twoTriangles(), 50.0f);
    s.angles = {30, 50, 10};
    return s;
}

Point16 operator+(Point16 p, Point16 d) {
    return {static_cast<std::int16_t>(p.x + d.x), static_cast<std::int16_t>(p.y + d.y)};
}

// Where the vertex lies in view space (screen z) with the drag's preview removed: the stored
// positions through S.
Vector3 screenOfStored(EditScene& s, std::uint32_t v) {
    s.drag.reset();
    s.transform();
    return s.mesh.screenPositions[v];
}

TEST(EditDrag, APressOnEmptyViewPicksNothingAndItsReleaseChangesNothing) {
    EditScene s = scene();
    s.pass(kEditVertex);
    const std::vector<Vector3> before = positionsOf(s.mesh);
    ASSERT_EQ(s.cell(3, 3), kNoMarker);
    s.press({3, 3});
    EXPECT_FALSE(s.drag.has_value());
    EXPECT_FALSE(s.release({3, 3}));
    s.press(s.screenPoint(0) + Point16{0, 40});  // beside a marker, still nothing
    EXPECT_FALSE(s.drag.has_value());
    expectSamePositions(before, s.mesh);
}

TEST(EditDrag, APressPicksTheElementOfTheKindTheLastFrameNumbered) {
    struct Case {
        EditMeshOption mode;
        EditElement element;
        std::uint32_t number;
    };
    for (const Case& k :
         {Case{kEditVertex, EditElement::Vertex, 3}, Case{kEditFace, EditElement::Face, 1},
          Case{kEditEdge, EditElement::Edge, 4}}) {
        EditScene s = scene();
        s.pass(k.mode);
        Point16 at;
        for (int i = 0; i < 200 * 160; ++i) {
            if (s.frame.pick[i] == static_cast<std::int32_t>(k.number)) {
                at = {static_cast<std::int16_t>(i % 200), static_cast<std::int16_t>(i / 200)};
                break;
            }
        }
        s.press(at);
        ASSERT_TRUE(s.drag.has_value()) << int(k.mode);
        EXPECT_EQ(s.drag->element, k.element);
        EXPECT_EQ(s.drag->number, k.number);
        EXPECT_EQ(s.drag->press, at);
        EXPECT_EQ(s.drag->current, at);
    }
}

// The buffer of an older frame still holds numbers; without markers in the last frame they
// name nothing ("set t.area" on and "edit mesh." off sends presses here).
TEST(EditDrag, APressAfterAFrameWithoutMarkersPicksNothing) {
    EditScene s = scene();
    s.pass(kEditVertex);
    const Point16 marker = s.screenPoint(0);
    ASSERT_EQ(s.cell(marker.x, marker.y), 0);
    s.pass(kEditOff);
    EXPECT_EQ(s.cell(marker.x, marker.y), 0);
    s.press(marker);
    EXPECT_FALSE(s.drag.has_value());
    // Outside the view nothing is read at all.
    s.pass(kEditVertex);
    for (const Point16 p : {Point16{-1, 5}, Point16{200, 5}, Point16{5, 160}}) {
        s.press(p);
        EXPECT_FALSE(s.drag.has_value());
    }
}

TEST(EditDrag, MovesAreLimitedToTheDragLimits) {
    EditDrag drag{EditElement::Vertex, 0, {50, 50}, {50, 50}};
    const struct {
        Point16 to, expected;
    } cases[] = {{{70, 20}, {70, 20}},
                 {{2, 2}, {6, 6}},
                 {{6, 154}, {6, 154}},
                 {{300, -9}, {194, 6}},
                 {{194, 155}, {194, 154}}};
    for (const auto& c : cases) {
        moveEditDrag(drag, c.to, {6, 6}, {194, 154});
        EXPECT_EQ(drag.current, c.expected) << c.to.x << "," << c.to.y;
        EXPECT_EQ(drag.press, (Point16{50, 50}));
    }
}

// The preview moves the vertex with the mouse; the commit carries it into the object parallel
// to the screen, so the next frame draws it where it was let go, at its old depth.
TEST(EditDrag, AReleasedVertexStaysWhereItWasLetGoAndKeepsItsDepth) {
    EditScene s = scene();
    const Point16 to = s.dragVertexBy(0, {37, -21});
    const Vector3 before = s.mesh.screenPositions[0];
    const Vector3 other = s.mesh.screenPositions[3];
    s.pass(kEditVertex);
    EXPECT_EQ(s.mesh.screenPositions[0].x, before.x + 37.0f);  // the preview
    EXPECT_EQ(s.mesh.screenPositions[0].y, before.y - 21.0f);
    EXPECT_EQ(s.cell(to.x, to.y), 0);  // the marker followed
    ASSERT_TRUE(s.release(to));
    EXPECT_FALSE(s.drag.has_value());
    const Vector3 after = screenOfStored(s, 0);
    EXPECT_NEAR(after.x, before.x + 37.0f, 1e-3f);
    EXPECT_NEAR(after.y, before.y - 21.0f, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-4f * 50.0f);
    EXPECT_EQ(s.mesh.screenPositions[3].x, other.x);  // the others stay
}

TEST(EditDrag, AVertexReleasedOverEmptyViewSpringsBack) {
    EditScene s = scene();
    const Point16 to = s.dragVertexBy(1, {20, 20});
    const std::vector<Vector3> before = positionsOf(s.mesh);
    const Vector3 screen = s.mesh.screenPositions[1];
    s.pass(kEditVertex);
    // The release lands away from the marker, which stands at the last move.
    const Point16 empty = to + Point16{40, 0};
    ASSERT_EQ(s.cell(empty.x, empty.y), kNoMarker);
    EXPECT_FALSE(s.release(empty));
    EXPECT_FALSE(s.drag.has_value());
    expectSamePositions(before, s.mesh);
    s.pass(kEditVertex);
    EXPECT_EQ(s.mesh.screenPositions[1].x, screen.x);
    EXPECT_EQ(s.mesh.screenPositions[1].y, screen.y);
}

// "edit mesh." turned off during a drag: the last frame drew no markers, and the numbers left
// in the PickBuffer commit nothing.
TEST(EditDrag, AReleaseAfterAFrameWithoutMarkersSpringsBack) {
    EditScene s = scene();
    const Point16 to = s.dragVertexBy(0, {9, 9});
    s.pass(kEditVertex);
    s.pass(kEditOff);
    ASSERT_EQ(s.cell(to.x, to.y), 0);
    const std::vector<Vector3> before = positionsOf(s.mesh);
    EXPECT_FALSE(s.release(to));
    expectSamePositions(before, s.mesh);
}

TEST(EditDrag, AFaceMovesItsThreeCornersByOneOffsetAndItsNeighbourWithThem) {
    EditScene s = scene();
    s.pass(kEditFace);
    Vector3 before[4];
    for (std::uint32_t v = 0; v < 4; ++v) before[v] = s.mesh.screenPositions[v];
    const Face& f = s.mesh.faces[0];
    const Vector3 centre{(before[0].x + before[1].x + before[2].x) / 3.0f,
                         (before[0].y + before[1].y + before[2].y) / 3.0f, 0};
    const Point16 from = EditScene::pointOf(centre), d{-15, 25};
    s.press(from);
    ASSERT_TRUE(s.drag.has_value());
    ASSERT_EQ(s.drag->number, 0u);
    s.move(from + d);
    s.pass(kEditFace);
    ASSERT_TRUE(s.release(from + d));
    for (const std::uint32_t v : f.v) {
        const Vector3 after = screenOfStored(s, v);
        EXPECT_NEAR(after.x, before[v].x - 15.0f, 1e-3f) << v;
        EXPECT_NEAR(after.y, before[v].y + 25.0f, 1e-3f) << v;
        EXPECT_NEAR(after.z, before[v].z, 5e-3f) << v;
    }
    // Face 1 shares vertices 1 and 2, which moved; its own vertex 3 did not.
    const Vector3 third = screenOfStored(s, 3);
    EXPECT_EQ(third.x, before[3].x);
    EXPECT_EQ(third.y, before[3].y);
}

TEST(EditDrag, AnEdgeMovesItsTwoEnds) {
    EditScene s = scene();
    s.pass(kEditEdge);
    const std::vector<Vector3> before = positionsOf(s.mesh);
    const Vector3 a = s.mesh.screenPositions[1], b = s.mesh.screenPositions[3];
    const Point16 from =
        EditScene::pointOf({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0});  // edge 3: 1-3
    s.press(from);
    ASSERT_TRUE(s.drag.has_value());
    ASSERT_EQ(s.drag->number, 3u);
    s.move(from + Point16{10, 12});
    s.pass(kEditEdge);
    ASSERT_TRUE(s.release(from + Point16{10, 12}));
    EXPECT_NEAR(screenOfStored(s, 1).x, a.x + 10.0f, 1e-3f);
    EXPECT_NEAR(screenOfStored(s, 3).y, b.y + 12.0f, 1e-3f);
    EXPECT_EQ(s.mesh.positions[0].x, before[0].x);
    EXPECT_EQ(s.mesh.positions[2].x, before[2].x);
}

// At a zoom scale of 0, S has no inverse: the release keeps the object as it was.
TEST(EditDrag, WithoutAnInverseOfSTheReleaseChangesNothing) {
    EditScene s = scene();
    s.dragVertexBy(2, {5, 5});
    s.zoom = 0.0f;
    s.pass(kEditVertex);  // every vertex at the centre, the dragged one displaced
    ASSERT_FALSE(invertMatrix3(s.matrices.scaled).has_value());
    const std::vector<Vector3> before = positionsOf(s.mesh);
    const Point16 at = s.screenPoint(2);
    ASSERT_NE(s.cell(at.x, at.y), kNoMarker);
    EXPECT_FALSE(s.release(at));
    expectSamePositions(before, s.mesh);
}

TEST(EditDrag, AVertexNearTheBorderHasNoMarkerAndCannotBePicked) {
    EditScene s(200, 160, testing::makeMesh({{0, 0, 0}, {0, 0, 0}}, {{{0, 1, 1}}}), 50.0f);
    s.transform();
    s.mesh.screenPositions[0] = {4, 80, 0};     // 4 pixels from the left border
    s.mesh.screenPositions[1] = {100, 156, 0};  // 4 from the bottom
    s.contents = drawEditMarkers(s.mesh, kEditVertex, s.frame);
    for (const Point16 p : {Point16{4, 80}, Point16{100, 156}, Point16{2, 79}}) {
        EXPECT_EQ(s.cell(p.x, p.y), kNoMarker);
        s.press(p);
        EXPECT_FALSE(s.drag.has_value());
    }
}

// A face that names a vertex twice moves it once; an element that a tool removed during the
// drag moves nothing.
TEST(EditDrag, EachEditedVertexMovesOnceAndOnlyWhileItExists) {
    Mesh mesh = testing::makeMesh({{}, {}, {}}, {{{0, 0, 2}}});
    mesh.edges[0] = {1, 1};
    mesh.edgeCount = 1;
    const EditPoints points = editPointsOf(mesh);
    const EditDrag face{EditElement::Face, 0, {10, 10}, {13, 11}};
    const EditPreview preview = editPreview(face, points);
    ASSERT_EQ(preview.vertices.count, 2u);
    EXPECT_EQ(preview.vertices.index[0], 0u);
    EXPECT_EQ(preview.vertices.index[1], 2u);
    EXPECT_EQ(preview.dx, 3.0f);
    EXPECT_EQ(preview.dy, 1.0f);
    EXPECT_EQ(editedVertices({EditElement::Edge, 0, {}, {}}, points).count, 1u);
    for (const EditDrag gone :
         {EditDrag{EditElement::Vertex, 3, {}, {}}, EditDrag{EditElement::Face, 1, {}, {}},
          EditDrag{EditElement::Edge, 1, {}, {}}}) {
        EXPECT_EQ(editedVertices(gone, points).count, 0u);
    }
    EXPECT_EQ(editPreview(std::nullopt, points).vertices.count, 0u);
    mesh.faces[0] = {{0, 1, 7}};  // a corner that is no vertex: nothing of the face moves
    EXPECT_EQ(editedVertices(face, editPointsOf(mesh)).count, 0u);
}

// The merged part is drawn through its placement; a vertex of it dragged and let go stays
// where it was let go, too.
TEST(EditDrag, AMergedVertexIsCarriedBackThroughItsPlacement) {
    EditScene s = scene();
    s.mesh.mergedVertexCount = 2;
    s.placement = {185, 205, 230, 260};
    const Point16 to = s.dragVertexBy(3, {-8, 6});
    const Vector3 before = s.mesh.screenPositions[3];
    s.pass(kEditVertex);
    ASSERT_TRUE(s.release(to));
    const Vector3 after = screenOfStored(s, 3);
    EXPECT_NEAR(after.x, before.x - 8.0f, 1e-3f);
    EXPECT_NEAR(after.y, before.y + 6.0f, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 5e-3f);
}

}  // namespace
}  // namespace quorlane
