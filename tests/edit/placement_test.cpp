/*
 * Checks the square side area where three handles set how a merged object is placed, from the
 * drawn pixels to the effect on screen positions. Drawing turns a placement into numbered squares,
 * a press reads the number back from those same pixels, and a move writes the pointer's
 * coordinates into the placement. The image must therefore be drawn before a press is looked up,
 * and the vertices transformed again after a move. The last test follows a moved handle through to
 * the merged vertex.
 */
#include "edit/placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "edit/edit_scene.h"

namespace quorlane {
namespace {

struct SideArea {
    // 430 rows of 400 pixels, of which only the first 400 rows are the shown area; the other 30
    // let a test notice drawing that runs on below it.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(400 * 430, 0);
    std::uint32_t at(int x, int y) const { return pixels[y * 400 + x]; }
    int countOf(std::uint32_t value) const {
        int n = 0;
        // Stops after 400 rows, so the untouched rows below never enter a count.
        for (int i = 0; i < 400 * 400; ++i) n += pixels[i] == value;
        return n;
    }
};

// The top byte carries the handle's number and the lower three its colour. Comparing whole values
// therefore checks both at once.
constexpr std::uint32_t kHandle1 = 0x0100FFFF, kHandle2 = 0x02FF00FF, kHandle3 = 0x03FFFF00;

TEST(PlacementHandles, TheAreaIsGreyWithThreeNumberedSquaresLeftOfAndAroundTheirPoints) {
    SideArea s;
    drawPlacementHandles(s.pixels.data(), MergePlacement{});
    EXPECT_EQ(s.countOf(kHandle1), 25);
    EXPECT_EQ(s.countOf(kHandle2), 25);
    EXPECT_EQ(s.countOf(kHandle3), 25);
    // The three 5 x 5 squares cover 75 pixels, so everything else in the 400 x 400 area must be
    // background.
    EXPECT_EQ(s.countOf(kSideAreaBackground), 400 * 400 - 75);
    // Handle 1 at (200, 200): columns 195 .. 199, rows 198 .. 202.
    EXPECT_EQ(s.at(195, 198), kHandle1);
    EXPECT_EQ(s.at(199, 202), kHandle1);
    EXPECT_EQ(s.at(200, 200), kSideAreaBackground);
    EXPECT_EQ(s.at(194, 200), kSideAreaBackground);
    EXPECT_EQ(s.at(197, 197), kSideAreaBackground);
    EXPECT_EQ(s.at(0, 198), kHandle2);  // handle 2 at (5, 200): columns 0 .. 4
    EXPECT_EQ(s.at(4, 202), kHandle2);
    EXPECT_EQ(s.at(385, 200), kHandle3);  // handle 3 at (390, 200): columns 385 .. 389
    EXPECT_EQ(s.at(389, 200), kHandle3);
    EXPECT_EQ(s.at(390, 200), kSideAreaBackground);
    EXPECT_EQ(s.at(0, 400), 0u);  // the 30 rows below the shown area stay as they were
}

// The squares are drawn with each coordinate limited to 5 .. 395; the values themselves are not.
TEST(PlacementHandles, HandlesOutsideTheAreaAreDrawnAtItsEdgeAndKeepTheirValues) {
    SideArea s;
    // The fields are ox, oy, oz and scale. Handle 1 is limited in both coordinates, handle 2 goes
    // up from height 2 to 5, and handle 3 comes down from 396 to 395.
    MergePlacement p{1000, 1000, 2, 396};
    drawPlacementHandles(s.pixels.data(), p);
    EXPECT_EQ(s.at(394, 397), kHandle1);  // drawn at (395, 395): columns 390 .. 394
    EXPECT_EQ(s.at(390, 393), kHandle1);
    EXPECT_EQ(s.at(395, 397), kSideAreaBackground);
    EXPECT_EQ(s.at(0, 3), kHandle2);  // (5, 5): rows 3 .. 7
    EXPECT_EQ(s.at(0, 2), kSideAreaBackground);
    EXPECT_EQ(s.at(389, 397), kHandle3);  // (390, 395): rows 393 .. 397
    EXPECT_EQ(s.at(389, 398), kSideAreaBackground);
    EXPECT_EQ(p.ox, 1000);
    EXPECT_EQ(p.oy, 1000);
    EXPECT_EQ(p.scale, 396);
}

TEST(PlacementHandles, LaterHandlesCoverEarlierOnes) {
    SideArea s;
    // The ox of 3 is limited to 5, which puts handle 1 exactly on handle 2 at height 100. Handle 2
    // is drawn later, so none of the 25 pixels of handle 1 remains.
    drawPlacementHandles(s.pixels.data(), MergePlacement{3, 100, 100, 200});  // 1 and 2 at (5, 100)
    EXPECT_EQ(s.at(2, 100), kHandle2);
    EXPECT_EQ(s.countOf(kHandle1), 0);
}

TEST(PlacementHandles, APressFindsTheHandleUnderItFromTheImage) {
    SideArea s;
    // The squares are columns 95 to 99 by rows 48 to 52, columns 0 to 4 by rows 298 to 302, and
    // columns 385 to 389 by rows 248 to 252. The presses off the area matter because, as a plain
    // index, (-1, 300) would land on column 399 of row 299 and (400, 250) on column 0 of row 251.
    drawPlacementHandles(s.pixels.data(), MergePlacement{100, 50, 300, 250});
    const struct {
        Point16 at;
        PlacementHandle handle;
    } cases[] = {
        {{97, 50}, PlacementHandle::Position}, {{100, 50}, PlacementHandle::None},
        {{2, 300}, PlacementHandle::Depth},    {{387, 252}, PlacementHandle::Scale},
        {{387, 256}, PlacementHandle::None},   {{-1, 300}, PlacementHandle::None},
        {{387, 400}, PlacementHandle::None},   {{400, 250}, PlacementHandle::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placementHandleAt(s.pixels.data(), c.at), c.handle) << c.at.x << "," << c.at.y;
    // Pixels of other colours with a top byte outside 1 .. 3 are no handle.
    s.pixels[10 * 400 + 10] = 0x04FFFF00;
    EXPECT_EQ(placementHandleAt(s.pixels.data(), {10, 10}), PlacementHandle::None);
}

TEST(PlacementHandles, HandleOneTakesBothCoordinatesTheOthersTheirHeight) {
    // Depth and Scale ignore the pointer's x, so an x of -30 has no effect. Heights are stored
    // without a limit: -500 is kept as it is, and only the drawing limits it.
    const struct {
        PlacementHandle handle;
        Point16 to;
        MergePlacement expected;
    } cases[] = {
        {PlacementHandle::Position, {250, 180}, {250, 180, 200, 200}},
        {PlacementHandle::Depth, {250, 180}, {200, 200, 180, 200}},
        {PlacementHandle::Scale, {-30, 300}, {200, 200, 200, 300}},
        {PlacementHandle::Scale, {10, -500}, {200, 200, 200, -500}},
        {PlacementHandle::None, {10, 10}, {200, 200, 200, 200}},
    };
    for (const auto& c : cases) {
        MergePlacement p;
        moveHandle(p, c.handle, c.to);
        EXPECT_EQ(p.ox, c.expected.ox);
        EXPECT_EQ(p.oy, c.expected.oy);
        EXPECT_EQ(p.oz, c.expected.oz);
        EXPECT_EQ(p.scale, c.expected.scale);
    }
}

// Handle 3 at height 300 draws the merged object 1.5 times as large; handle 1 at (250, 200)
// shifts it 100 pixels to the right; the main object stays.
TEST(PlacementHandles, TheHandlesPlaceTheMergedPart) {
    // Vertex 2, the merged part, is a copy of vertex 0.
    Mesh mesh = testing::makeMesh({{0.4f, 0.2f, 0.3f}, {-0.3f, 0.1f, 0.5f}, {0.4f, 0.2f, 0.3f}},
                                  {{{0, 1, 1}}, {{2, 2, 2}}});
    // Marks the last vertex as the merged part, so the handles act on vertex 2 while vertices 0
    // and 1 remain the main object.
    mesh.mergedVertexCount = 1;
    testing::EditScene s(400, 300, std::move(mesh), 150.0f);
    s.transform();
    const Vector3 main = s.mesh.screenPositions[0], merged = s.mesh.screenPositions[2];
    // The default placement changes nothing, so the copy starts on the same screen position as its
    // original and every later difference comes from a handle.
    EXPECT_EQ(merged.x, main.x);
    moveHandle(s.placement, PlacementHandle::Scale, {390, 300});
    s.transform();
    // Scaling is about the view centre (200, 150), and the factor is the handle's height over 200:
    // 300 / 200 = 1.5.
    EXPECT_FLOAT_EQ(s.mesh.screenPositions[2].x - 200.0f, 1.5f * (main.x - 200.0f));
    EXPECT_FLOAT_EQ(s.mesh.screenPositions[2].y - 150.0f, 1.5f * (main.y - 150.0f));
    // Puts the scale back to 200, a factor of one, so that the next check sees the shift by
    // itself.
    moveHandle(s.placement, PlacementHandle::Scale, {390, 200});
    moveHandle(s.placement, PlacementHandle::Position, {250, 200});
    s.transform();
    // A handle pixel counts for two on the screen: (250 - 200) x 2 = 100.
    EXPECT_EQ(s.mesh.screenPositions[2].x, main.x + 100.0f);
    EXPECT_EQ(s.mesh.screenPositions[2].y, main.y);
    moveHandle(s.placement, PlacementHandle::Depth, {5, 190});
    s.transform();
    // Depth uses the same factor of two: (190 - 200) x 2 = -20.
    EXPECT_EQ(s.mesh.screenPositions[2].z, main.z - 20.0f);
    EXPECT_EQ(s.mesh.screenPositions[0].x, main.x);  // the main object is unaffected
    EXPECT_EQ(s.mesh.screenPositions[0].z, main.z);
}

}  // namespace
}  // namespace quorlane
