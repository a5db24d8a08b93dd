// The per-frame face masks: each bit against the per-face tests it stands for (the reach bits
// of the quadrant layout too), the walk over them, and no stale marks after the mesh shrinks.

#include "render/face_masks.h"

#include <gtest/gtest.h>

#include <random>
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

// Masks with every byte value, the last face in a partly used word: the walk for a task bit and
// its reach bit visits, in order, exactly the faces whose mask has both.
TEST(FaceMasks, TheReachingWalkVisitsTheFacesWithBothBits) {
    constexpr std::uint32_t kFaces = 256 + 5;
    Buffer<std::uint8_t> masks;
    ASSERT_TRUE(reserveFaceMasks(masks, kFaces));
    for (std::uint32_t f = 0; f < kFaces; ++f) masks[f] = static_cast<std::uint8_t>(f * 37);
    for (std::uint8_t bit : {0x01, 0x02, 0x04, 0x08}) {
        std::vector<std::uint32_t> expected, visited;
        for (std::uint32_t f = 0; f < kFaces; ++f) {
            if ((masks[f] & bit) != 0 && (masks[f] & reachBitOf(bit)) != 0) expected.push_back(f);
        }
        forEachMarkedReachingFace(masks.data(), kFaces, bit,
                                  [&](std::uint32_t f) { visited.push_back(f); });
        EXPECT_EQ(visited, expected) << int{bit};
        // f * 37 runs through every byte value: a quarter of them have both bits.
        EXPECT_GE(expected.size(), 64u) << int{bit};
    }
}

// Random faces over points of many rows (some hidden, some far beyond the view) and view
// normals of both signs (and both zeros), with the four bands of the halves (split at random
// rows) and of the quadrants, culling on and off: every bit is the tests of its face and band.
TEST(FaceMasks, EveryBitIsTheFaceTestsOfItsBand) {
    std::mt19937 rng(7);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kW = 64, kH = 48;
    std::vector<ScreenPoint> points(60);
    for (ScreenPoint& p : points) {
        const bool far = any(0, 9) == 0;
        p = ScreenPoint{static_cast<std::int16_t>(any(-20, kW + 20)),
                        static_cast<std::int16_t>(far ? any(-32768, 32767) : any(-6, kH + 6)), 0,
                        0};
        if (any(0, 19) == 0) p = kHiddenPoint;
    }
    std::vector<Face> faces(301);
    for (Face& f : faces) {
        for (std::uint32_t& v : f.v) v = static_cast<std::uint32_t>(any(0, 59));
    }
    Mesh mesh = testing::makeMesh(std::vector<Vector3>(60), faces);
    const float zs[] = {-1.0f, 1.0f, 0.0f, -0.0f};
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        mesh.viewFaceNormals[f] = Vector3{0, 0, zs[any(0, 3)]};
    }
    Buffer<std::uint8_t> masks;
    ASSERT_TRUE(reserveFaceMasks(masks, mesh.faceCount));
    int marks = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool cull = trial % 2 == 0;
        const BandTest test = trial % 4 < 2 ? BandTest::Rows : BandTest::Quadrant;
        RenderBand bands[4];
        for (int k = 0; k < 4; ++k) {
            if (test == BandTest::Quadrant) {
                bands[k] = quadrantBand(k, kW, kH);
                continue;
            }
            const RenderBand half = halvesBand(k / 2, kW, kH);
            const int split = any(half.triangleRowLo(), half.triangleRowHi());
            bands[k] = k % 2 == 0 ? half.withDrawnRows(half.triangleRowLo(), split)
                                  : half.withDrawnRows(split, half.triangleRowHi());
        }
        const int bandCount = 1 + trial % 4;
        for (int share = 0; share < kShareCount; ++share) {
            computeFaceMasks(mesh, points.data(), cull, bands, bandCount, test, false, masks.data(),
                             share);
        }
        for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
            const bool drawn = passesCulling(cull, mesh.viewFaceNormals[f]) &&
                               !hasHiddenCorner(points.data(), mesh.faces[f]);
            for (int k = 0; k < 4; ++k) {
                const bool touches = test == BandTest::Rows
                                         ? touchesBand(points.data(), mesh.faces[f], bands[k])
                                         : touchesQuadrant(points.data(), mesh.faces[f], bands[k]);
                const bool expected = k < bandCount && drawn && touches;
                ASSERT_EQ((masks[f] >> k & 1) != 0, expected) << trial << " " << f << " " << k;
                marks += expected;
            }
            ASSERT_EQ(masks[f] >> 4, 0) << f;
        }
    }
    EXPECT_GT(marks, 2000);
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
            computeFaceMasks(mesh, points, false, &band, 1, BandTest::Rows, false, masks.data(),
                             share);
        const std::vector<std::uint32_t> faces = marked(masks, faceCount, 0x01);
        ASSERT_EQ(faces.size(), faceCount);
        EXPECT_EQ(faces.back(), faceCount - 1);
    }
}

// The quadrant masks of random faces around a 32 x 24 view, many of them across a quadrant's
// border or beyond the view, some with a hidden corner, some turned away: bit k is the
// quadrant test of a drawn face, bit 4 + k (when asked for) reachesQuadrant whatever culling
// says, and a face with a hidden corner has neither.
TEST(FaceMasks, QuadrantMasksHoldTheQuadrantTestAndTheReachOfEveryFace) {
    constexpr int kW = 32, kH = 24;
    constexpr std::uint32_t kVertices = 40, kFaces = 400;
    std::mt19937 random(3);
    std::vector<ScreenPoint> points(kVertices);
    for (ScreenPoint& p : points) {
        p.x = static_cast<std::int16_t>(static_cast<int>(random() % (kW + 12)) - 6);
        p.y = static_cast<std::int16_t>(static_cast<int>(random() % (kH + 12)) - 6);
    }
    points[7] = kHiddenPoint;
    Mesh mesh = testing::randomMesh(kVertices, kFaces, 5);
    for (std::uint32_t f = 0; f < kFaces; ++f)
        mesh.viewFaceNormals[f] = {0.0f, 0.0f, f % 3 == 0 ? 1.0f : -1.0f};
    RenderBand bands[4];
    for (int k = 0; k < 4; ++k) bands[k] = quadrantBand(k, kW, kH);
    Buffer<std::uint8_t> masks;
    ASSERT_TRUE(reserveFaceMasks(masks, kFaces));
    for (const bool reach : {false, true}) {
        for (const bool cull : {false, true}) {
            for (int share = 0; share < kShareCount; ++share)
                computeFaceMasks(mesh, points.data(), cull, bands, 4, BandTest::Quadrant, reach,
                                 masks.data(), share);
            int reaching = 0, culledReaching = 0;
            for (std::uint32_t f = 0; f < kFaces; ++f) {
                const Face& face = mesh.faces[f];
                const bool hidden = hasHiddenCorner(points.data(), face);
                const bool drawn = !hidden && passesCulling(cull, mesh.viewFaceNormals[f]);
                std::uint8_t expected = 0;
                for (int k = 0; k < 4; ++k) {
                    if (drawn && touchesQuadrant(points.data(), face, bands[k])) expected |= 1 << k;
                    if (!hidden && reachesQuadrant(points.data(), face, bands[k])) {
                        ++reaching;
                        culledReaching += drawn ? 0 : 1;
                        if (reach) expected |= reachBitOf(static_cast<std::uint8_t>(1 << k));
                    }
                }
                ASSERT_EQ(masks[f], expected)
                    << "face " << f << " culling " << cull << " reach " << reach;
            }
            // The cases the test is about occur.
            EXPECT_GT(reaching, static_cast<int>(kFaces));
            if (cull) {
                EXPECT_GT(culledReaching, 50);
            }
        }
    }
}

}  // namespace
}  // namespace quorlane
