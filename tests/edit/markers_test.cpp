#include "edit/markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

constexpr int kW = 40, kH = 30;

struct Canvas {
    FrameBuffers frame;
    Canvas() {
        EXPECT_TRUE(frame.allocate(kW, kH));
        EXPECT_TRUE(frame.allocateView());
    }
    std::uint32_t pixel(int x, int y) const { return frame.view[y * kW + x]; }
    std::int32_t cell(int x, int y) const { return frame.pick[y * kW + x]; }
    int markerCells() const {
        int n = 0;
        for (int i = 0; i < kW * kH; ++i) n += frame.pick[i] != kNoMarker;
        return n;
    }
};

// One vertex, one face on it alone and one edge on it alone, all at the screen point p, so
// that every mode puts its one marker's centre at p.
Mesh oneElementAt(Vector3 p) {
    Mesh mesh = testing::makeMesh({{0, 0, 0}}, {{{0, 0, 0}}});
    mesh.screenPositions[0] = p;
    mesh.edges[0] = {0, 0};
    mesh.edgeCount = 1;
    return mesh;
}

TEST(EditMarkers, AMarkerIsSixBySixAroundTheRoundedCentreInViewAndPickBuffer) {
    Canvas c;
    // 10.5 rounds to 10 (ties to even), 12.6 to 13: the square is x 7 .. 12, y 10 .. 15.
    const Mesh mesh = oneElementAt({10.5f, 12.6f, 0});
    EXPECT_EQ(drawEditMarkers(mesh, kEditVertex, c.frame), PickContents::Vertices);
    EXPECT_EQ(c.markerCells(), 36);
    for (int y = 10; y <= 15; ++y) {
        for (int x = 7; x <= 12; ++x) {
            EXPECT_EQ(c.pixel(x, y), 0x00FFFF00u) << x << "," << y;
            EXPECT_EQ(c.cell(x, y), 0) << x << "," << y;
        }
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{6, 12}, {13, 12}, {9, 9}, {9, 16}})
        EXPECT_EQ(c.cell(x, y), kNoMarker) << x << "," << y;
}

// The drawn-when rules at their four edges, for each kind of marker.
TEST(EditMarkers, EachKindIsDrawnOnlyInsideItsBorder) {
    struct Case {
        EditMeshOption mode;  // kEditOff stands for drawPointMarkers
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        // "vert" and "face": 4 < x < w - 4, 4 < y < h - 4.
        {kEditVertex, 4, 15, false},
        {kEditVertex, 5, 15, true},
        {kEditVertex, 35, 15, true},
        {kEditVertex, 36, 15, false},
        {kEditVertex, 20, 4, false},
        {kEditVertex, 20, 5, true},
        {kEditVertex, 20, 25, true},
        {kEditVertex, 20, 26, false},
        {kEditVertex, 4.49f, 15, false},
        {kEditFace, 4, 15, false},
        {kEditFace, 5, 15, true},
        {kEditFace, 20, 26, false},
        // "edge": 5 < x and 5 < y, the same upper bounds.
        {kEditEdge, 5, 15, false},
        {kEditEdge, 6, 15, true},
        {kEditEdge, 20, 5, false},
        {kEditEdge, 20, 6, true},
        {kEditEdge, 35, 25, true},
        {kEditEdge, 36, 15, false},
        // Point markers: 4 <= x < w - 4, 4 <= y < h - 4.
        {kEditOff, 3, 15, false},
        {kEditOff, 4, 15, true},
        {kEditOff, 20, 4, true},
        {kEditOff, 35, 25, true},
        {kEditOff, 36, 15, false},
        {kEditOff, 20, 26, false},
        // A centre that is not a number is never drawn.
        {kEditVertex, NAN, 15, false},
        {kEditOff, 20, INFINITY, false},
    };
    for (const Case& k : cases) {
        Canvas c;
        const Mesh mesh = oneElementAt({k.x, k.y, 0});
        if (k.mode == kEditOff) {
            std::fill_n(c.frame.pick.data(), kW * kH, kNoMarker);
            drawPointMarkers(kW, kH, 1, c.frame.view.data(), mesh.screenPositions.data(),
                             c.frame.pick.data());
        } else {
            drawEditMarkers(mesh, k.mode, c.frame);
        }
        EXPECT_EQ(c.markerCells(), k.drawn ? 36 : 0)
            << "mode " << int(k.mode) << " at " << k.x << "," << k.y;
    }
}

TEST(EditMarkers, FacesAndEdgesStandAtTheMeanOfTheirCornersWithTheirOwnNumbers) {
    Canvas c;
    Mesh mesh = testing::makeMesh({{}, {}, {}, {}}, {{{0, 1, 2}}, {{1, 3, 2}}});
    mesh.screenPositions[0] = {9, 9, 0};
    mesh.screenPositions[1] = {21, 9, 0};
    mesh.screenPositions[2] = {15, 21, 0};
    mesh.screenPositions[3] = {30, 21, 3};
    mesh.edges[0] = {0, 1};
    mesh.edges[1] = {1, 3};
    mesh.edgeCount = 2;
    EXPECT_EQ(drawEditMarkers(mesh, kEditFace, c.frame), PickContents::Faces);
    EXPECT_EQ(c.cell(15, 13), 0);  // face 0 at (15, 13)
    EXPECT_EQ(c.cell(22, 17), 1);  // face 1 at (22, 17)
    EXPECT_EQ(c.cell(15, 9), kNoMarker);
    EXPECT_EQ(drawEditMarkers(mesh, kEditEdge, c.frame), PickContents::Edges);
    EXPECT_EQ(c.cell(15, 9), 0);           // edge 0 at (15, 9)
    EXPECT_EQ(c.cell(25, 15), 1);          // edge 1 at (25.5, 15) rounds to (26, 15)
    EXPECT_EQ(c.cell(22, 17), kNoMarker);  // the face markers of the last call are gone
    EXPECT_EQ(c.cell(28, 17), 1);
    EXPECT_EQ(c.cell(29, 17), kNoMarker);
}

TEST(EditMarkers, LaterMarkersCoverEarlierOnes) {
    Canvas c;
    Mesh mesh = testing::makeMesh({{}, {}}, {{{0, 1, 1}}});
    mesh.screenPositions[0] = {12, 12, 0};
    mesh.screenPositions[1] = {15, 12, 0};
    drawEditMarkers(mesh, kEditVertex, c.frame);
    EXPECT_EQ(c.cell(9, 12), 0);
    EXPECT_EQ(c.cell(11, 12), 0);
    EXPECT_EQ(c.cell(12, 12), 1);  // 12 .. 14 belong to both squares: the later one wins
    EXPECT_EQ(c.cell(14, 12), 1);
    EXPECT_EQ(c.markerCells(), 54);
}

TEST(EditMarkers, OffDrawsNothingAndLeavesThePickBuffer) {
    Canvas c;
    std::fill_n(c.frame.pick.data(), kW * kH, 7);
    const Mesh mesh = oneElementAt({20, 15, 0});
    EXPECT_EQ(drawEditMarkers(mesh, kEditOff, c.frame), PickContents::Nothing);
    EXPECT_EQ(c.cell(20, 15), 7);
    EXPECT_EQ(c.pixel(20, 15), 0u);
}

TEST(EditMarkers, PointMarkersAreNumberedInOrder) {
    Canvas c;
    std::fill_n(c.frame.pick.data(), kW * kH, kNoMarker);
    const Vector3 points[] = {{8, 8, 0}, {30, 20, 0}, {2, 2, 0}};
    drawPointMarkers(kW, kH, 2, c.frame.view.data(), points, c.frame.pick.data());
    EXPECT_EQ(c.cell(8, 8), 0);
    EXPECT_EQ(c.cell(30, 20), 1);
    EXPECT_EQ(c.markerCells(), 72);  // only the first n = 2 points
}

}  // namespace
}  // namespace quorlane
