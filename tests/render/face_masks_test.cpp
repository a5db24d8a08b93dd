// The per-frame face masks: the walk over them, and no stale marks after the mesh shrinks.

#include "render/face_masks.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/mesh_fixtures.h"

namespace quorlane {
namespace {

std::vector<std::uint32_t> marked(const Buffer<std::uint8_t>& masks, std::uint32_t faceCount,
                                  std::uint8_t bit) {
    std::vector<std::uint32_t> faces;
    forEachMarkedFace(masks.data(), faceCount, bit, [&](std::uint32_t f) { faces.push_back(f); });
    return faces;
}

TEST(FaceMasks, TheWalkVisitsTheMarkedFacesInOrder) {
    Buffer<std::uint8_t> masks;
    ASSERT_TRUE(reserveFaceMasks(masks, 19));
    EXPECT_EQ(masks.size(), 24u);
    for (std::uint32_t f : {0u, 7u, 8u, 9u, 18u}) masks[f] = 0x05;
    masks[3] = 0x04;
    EXPECT_EQ(marked(masks, 19, 0x01), (std::vector<std::uint32_t>{0, 7, 8, 9, 18}));
    EXPECT_EQ(marked(masks, 19, 0x04), (std::vector<std::uint32_t>{0, 3, 7, 8, 9, 18}));
    EXPECT_TRUE(marked(masks, 19, 0x02).empty());
}

// Masks of a 20-face mesh, then of a 13-face one in the same buffer: the bytes past face 12
// that the walk reads must not name faces that no longer exist.
TEST(FaceMasks, AShrunkMeshLeavesNoMarksPastItsLastFace) {
    std::vector<Vector3> positions{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    Buffer<std::uint8_t> masks;
    const ScreenPoint points[3] = {{0, 1, 0, 0}, {5, 2, 0, 0}, {0, 3, 0, 0}};
    const RenderBand band{0, 8, 0, 8};
    for (std::uint32_t faceCount : {20u, 13u}) {
        Mesh mesh = testing::makeMesh(positions, std::vector<Face>(faceCount, Face{{0, 1, 2}}));
        ASSERT_TRUE(reserveFaceMasks(masks, faceCount));
        for (int share = 0; share < kShareCount; ++share)
            computeFaceMasks(mesh, points, false, &band, 1, BandTest::Rows, masks.data(), share);
        const std::vector<std::uint32_t> faces = marked(masks, faceCount, 0x01);
        ASSERT_EQ(faces.size(), faceCount);
        EXPECT_EQ(faces.back(), faceCount - 1);
    }
}

}  // namespace
}  // namespace quorlane
