// Whole frames: what the clear leaves for every shading mode, how the bands are handed out,
// and a rendered tetrahedron checked at a few pixels.

#include "render/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/kernels.h"
#include "model/lights.h"
#include "render/dispatch.h"
#include "render/motion_blur.h"
#include "render/shading_modes.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

constexpr std::uint32_t kFloatClearBits = 0x45BB80CD;
constexpr std::uint32_t kSentinel = 0xA5A5A5A5;

TEST(ShadingModes, TableHoldsEveryModeInOrderWithItsLayoutAndName) {
    std::set<std::string> names;
    for (const ShadingModeRow& row : kShadingModes) {
        const int mode = shadingModeOf(row);
        EXPECT_EQ(&shadingModeRow(mode), &row);
        const WorkerLayout expected = mode <= 8    ? WorkerLayout::Halves
                                      : mode <= 14 ? WorkerLayout::CallingThread
                                      : mode == 20 ? WorkerLayout::SetUpDraws
                                                   : WorkerLayout::Quadrants;
        EXPECT_EQ(row.layout, expected) << "mode " << mode;
        // Padded to 36 characters, the text itself never empty and never repeated.
        const std::string name(row.name);
        EXPECT_EQ(name.size(), 36u) << "mode " << mode;
        EXPECT_NE(name.front(), ' ') << "mode " << mode;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(shadingModeName(mode), row.name);
    }
    // The window shows the names as they stand, spelling included.
    EXPECT_STREQ(shadingModeName(5), "Texture Maping                      ");
    EXPECT_STREQ(shadingModeName(13), "Simple line without z coord. interp.");
    EXPECT_STREQ(shadingModeName(kShadingModeCount), "");
    EXPECT_STREQ(shadingModeName(-1), "");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kFloatDepthClear), kFloatClearBits);
}

// Every mode on an empty object: the background and the depth entries the clear covers.
TEST(RenderFrame, ClearsBackgroundAndDepthWithTheValuesOfEachMode) {
    RenderRig rig(16, 8);
    const std::size_t n = 16 * 8;
    for (int mode = 0; mode < kShadingModeCount; ++mode) {
        rig.setMode(mode);
        std::fill(rig.frame.view.begin(), rig.frame.view.end(), kSentinel);
        std::fill(rig.frame.depth.begin(), rig.frame.depth.end(), kSentinel);
        std::fill(rig.frame.depth2.begin(), rig.frame.depth2.end(), kSentinel);
        rig.render();

        const bool integer = mode <= 8 || mode == 11 || mode == 12;
        const std::uint32_t clear = integer ? 0x13880000u : kFloatClearBits;
        // Modes 17 to 19 clear only the depths their faces can reach (none without an object).
        const std::size_t layers = mode >= 17 && mode <= 19 ? 0 : 1;
        const std::uint32_t background = mode == 21 ? 0xFFFFFFFFu : 0u;
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(rig.frame.view[i], background) << mode;
        // Mode 0 draws its backdrop over the clear (black here: the texture is all 0) at depth
        // 5500 on rows and columns 1 and beyond.
        auto backdrop = [&](std::size_t i) { return mode == 0 && i / 16 >= 1 && i % 16 >= 1; };
        for (std::size_t i = 0; i < 4 * n; ++i) {
            const std::uint32_t want = backdrop(i) ? 5500u * 256 : clear;
            ASSERT_EQ(rig.frame.depth[i], i < layers * n ? want : kSentinel) << mode << " " << i;
        }
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(rig.frame.depth2[i], mode == 15 ? kFloatClearBits : kSentinel) << mode;
        }
    }
}

TEST(RenderFrame, MotionBlurReplacesTheClear) {
    RenderRig rig(16, 8);
    rig.setMode(21);
    rig.set(ButtonId::MotBlur, kOn);
    for (std::size_t i = 0; i < rig.frame.view.size(); ++i)
        rig.frame.view[i] = static_cast<std::uint32_t>(i * 0x01030507u);
    std::vector<std::uint32_t> expected(rig.frame.view.begin(), rig.frame.view.end());
    motionBlurPass(expected.data(), 16, 8);
    rig.render();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rig.frame.view.begin()));
    EXPECT_NE(rig.pixel(5, 7), 0xFFFFFFFFu);  // no white clear in mode 21
}

// Records which bands ran and whether on the test's own thread.
thread_local bool onTestThread = false;
struct BandRecord {
    BandTask task;
    bool onCaller;
};
std::mutex recordMutex;
std::vector<BandRecord>* records = nullptr;

void recordBand(const FrameContext&, const BandTask& task) {
    const std::lock_guard lock(recordMutex);
    records->push_back({task, onTestThread});
}

TEST(DispatchBands, HalvesQuadrantsAndTheCallingThread) {
    RenderRig rig(16, 8);
    onTestThread = true;
    std::vector<BandRecord> seen;
    records = &seen;
    struct Case {
        int mode;
        std::vector<BandTask> tasks;
        bool onCaller;
    };
    // Each half of the halves layout is drawn by two workers, a part of its rows each; every
    // worker task has its bit of the face masks.
    const Case cases[] = {
        {2,
         {{RenderBand(0, 4, 0, 16).withDrawnRows(0, 2), BandTest::Rows, 1},
          {RenderBand(0, 4, 0, 16).withDrawnRows(2, 4), BandTest::Rows, 2},
          {RenderBand(4, 8, 0, 16).withDrawnRows(4, 6), BandTest::Rows, 4},
          {RenderBand(4, 8, 0, 16).withDrawnRows(6, 8), BandTest::Rows, 8}},
         false},
        {15,
         {{RenderBand(0, 4, 0, 8), BandTest::Quadrant, 1},
          {RenderBand(0, 4, 8, 16), BandTest::Quadrant, 2},
          {RenderBand(4, 8, 0, 8), BandTest::Quadrant, 4},
          {RenderBand(4, 8, 8, 16), BandTest::Quadrant, 8}},
         false},
        // band 1, on the frame's own thread, no face left out
        {13, {{RenderBand(4, 8, 0, 16), BandTest::WholeView}}, true},
        {20, {}, false},  // the set-up pass draws
    };
    for (const Case& c : cases) {
        seen.clear();
        ShadingModeRow row = shadingModeRow(c.mode);
        row.drawBand = recordBand;
        dispatchBands(rig.context(), row);
        ASSERT_EQ(seen.size(), c.tasks.size()) << c.mode;
        std::sort(seen.begin(), seen.end(), [](const BandRecord& a, const BandRecord& b) {
            return std::pair(a.task.band.drawnRowLo(), a.task.band.columnLo()) <
                   std::pair(b.task.band.drawnRowLo(), b.task.band.columnLo());
        });
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].task, c.tasks[i]) << c.mode << " band " << i;
            EXPECT_EQ(seen[i].onCaller, c.onCaller) << c.mode;
        }
    }
    for (int mode = 9; mode <= 14; ++mode)
        EXPECT_EQ(shadingModeRow(mode).layout, WorkerLayout::CallingThread);
    records = nullptr;
}

// Neither splitting a half over workers by rows, wherever the split lies, nor the face masks may
// change a pixel: random triangles, many of them crossing the split rows or reaching past the
// view, some with equal depths, drawn by the real dispatch and by one worker per whole band
// testing every face itself, in every mode of the halves and quadrant layouts.
TEST(DispatchBands, SplitBandsAndFaceMasksDrawWhatWholeBandsDraw) {
    constexpr int kW = 64, kH = 48;
    RenderRig rig(kW, kH);
    Lights lights;
    normalisePixelLightDirections(lights);
    ASSERT_TRUE(rig.maps.bump.allocate(kMapTexels));
    std::mt19937 random(7);
    auto fill = [&](auto& map) {
        for (auto& texel : map) texel = static_cast<std::uint32_t>(random());
    };
    fill(rig.maps.light);
    fill(rig.maps.env);
    fill(rig.maps.texture);
    for (auto& height : rig.maps.bump) height = static_cast<std::uint8_t>(random());
    constexpr std::uint32_t kVertices = 60, kFaces = 80;
    rig.mesh = testing::randomMesh(kVertices, kFaces, 11);
    std::uniform_real_distribution<float> x(-20.0f, kW + 20.0f), y(-20.0f, kH + 20.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (std::uint32_t v = 0; v < kVertices; ++v) {
        rig.mesh.screenPositions[v] = {x(random), y(random), std::round(4.0f * unit(random))};
        Vector3 normal{unit(random), unit(random), -1.0f};
        normaliseVector3Fast(normal);
        rig.mesh.viewVertexNormals[v] = normal;
        // Mostly inside the map, so that the texture modes draw most triangles.
        rig.mesh.texCoords[v] = {static_cast<std::int16_t>(random() % 540),
                                 static_cast<std::int16_t>(random() % 520)};
    }
    // Culling on, with a few faces turned away.
    rig.set(ButtonId::Culling, kOn);
    for (std::uint32_t f = 0; f < kFaces; ++f)
        rig.mesh.viewFaceNormals[f] = {0, 0, f % 7 == 0 ? 1.0f : -1.0f};

    // The rows where the workers of each half meet: the middle (none kept yet), near either
    // end of the halves, and off-centre.
    const std::array<std::array<int, 2>, 4> splits = {
        {{0, 0}, {1, kH / 2 + 1}, {kH / 2 - 1, kH - 1}, {5, kH - 9}}};
    for (const ShadingModeRow& row : kShadingModes) {
        const bool quadrants = row.layout == WorkerLayout::Quadrants;
        if (row.drawBand == nullptr || (!quadrants && row.layout != WorkerLayout::Halves)) continue;
        const int mode = shadingModeOf(row);
        rig.setMode(mode);
        FrameContext c = rig.context();
        c.pixelLights = &lights.pixel;
        c.lights = &lights;
        ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
        for (int share = 0; share < kShareCount; ++share)
            computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
        if (row.setUp != nullptr) row.setUp(c);
        clearFrame(c, row);
        for (int k = 0; k < (quadrants ? 4 : 2); ++k) {
            const RenderBand whole = quadrants ? quadrantBand(k, kW, kH) : halvesBand(k, kW, kH);
            row.drawBand(c, BandTask{whole, bandTestOf(row.layout)});
        }
        const std::vector<std::uint32_t> view(rig.frame.view.begin(), rig.frame.view.end());
        const std::vector<std::uint32_t> depth(rig.frame.depth.begin(),
                                               rig.frame.depth.begin() + kW * kH);
        EXPECT_GT(std::count_if(view.begin(), view.end(), [](std::uint32_t p) { return p != 0; }),
                  kW * kH / 4)
            << "mode " << mode << " drew little";

        for (const std::array<int, 2>& split : splits) {
            rig.values.halfSplitRows = split;
            clearFrame(c, row);
            dispatchBands(c, row);
            EXPECT_TRUE(std::equal(view.begin(), view.end(), rig.frame.view.begin()))
                << mode << " split " << split[0] << ", " << split[1];
            EXPECT_TRUE(std::equal(depth.begin(), depth.end(), rig.frame.depth.begin()))
                << mode << " split " << split[0] << ", " << split[1];
        }
    }
}

// The tetrahedron at angles 0 on a 64 x 48 view, zoom 20: its vertices land on the corners
// (12..52, 4..44) of a square; the diagonal from v2 (12, 44) to v3 (52, 4) is nearest (depth
// -20), the one from v1 (12, 4) to v0 (52, 44) farthest (+20). The fixture's faces turn their
// normals inwards, so faces 2 and 3, which hold the near diagonal, face away from the viewer.
// Pixel (20, 16) lies on face 3 (v1 v3 v2) in front of face 0 (v0 v1 v2); pixel (44, 32) on
// face 2 (v0 v2 v3) in front of face 1 (v0 v3 v1).
//
// The LightMap holds row << 12 | column, so a pixel tells which entry it came from. The vertex
// normals are the inward corner directions; the mean normals of the faces are (x, y) =
// (1, -1), (-1, 1), (-1, -1) and (1, 1) times 1 / (3 sqrt 3) for faces 0 to 3, and
// 255 * 0.19245 + 255 rounds to 304, 255 * -0.19245 + 255 to 206.
class TetrahedronFrame : public ::testing::Test {
  protected:
    RenderRig rig{64, 48};
    void SetUp() override {
        rig.setMesh(testing::tetrahedronMesh());
        rig.zoomScale = 20.0f;
        for (std::uint32_t row = 0; row < 512; ++row)
            for (std::uint32_t column = 0; column < 512; ++column)
                rig.maps.light[row * 512 + column] = row << 12 | column;
    }
    static constexpr std::uint32_t entry(std::uint32_t row, std::uint32_t column) {
        return row << 12 | column;
    }
};

// A mesh that outgrows what the per-frame arrays may take draws no object in any mode (and
// renderFrame says so); once the room is there again, it is drawn.
TEST_F(TetrahedronFrame, AMeshThatOutgrowsThePerFrameArraysDrawsNoObject) {
    auto objectShown = [&] {
        return std::any_of(rig.frame.view.begin(), rig.frame.view.end(),
                           [&](std::uint32_t p) { return p != rig.frame.view[0]; });
    };
    // Maps of no black texel, so that a drawn face shows; a bump map for modes 4 and 8.
    for (std::uint32_t& texel : rig.maps.light) texel |= 0x00808080u;
    std::copy(rig.maps.light.begin(), rig.maps.light.end(), rig.maps.env.begin());
    std::copy(rig.maps.light.begin(), rig.maps.light.end(), rig.maps.texture.begin());
    ASSERT_TRUE(rig.maps.bump.allocate(kMapTexels));
    rig.lit = true;
    // Mode 0 draws its backdrop whatever happens to the object: what tells is whether the frame
    // equals the backdrop alone (the frame of an object without faces).
    const std::uint32_t faceCount = rig.mesh.faceCount;
    rig.setMode(0);
    rig.mesh.faceCount = 0;
    ASSERT_TRUE(rig.render());
    const std::vector<std::uint32_t> backdrop(rig.frame.view.begin(), rig.frame.view.end());
    rig.mesh.faceCount = faceCount;
    for (int mode = 0; mode < kShadingModeCount; ++mode) {
        const ShadingModeRow& row = shadingModeRow(mode);
        if (row.drawBand == nullptr) continue;
        SCOPED_TRACE(mode);
        rig.setMode(mode);
        rig.values = FrameValues{};
        rig.values.byteLimit = 0;
        EXPECT_FALSE(rig.render());
        if (mode == 0) {
            EXPECT_TRUE(std::equal(backdrop.begin(), backdrop.end(), rig.frame.view.begin()));
        } else {
            EXPECT_FALSE(objectShown());
        }
        rig.values.byteLimit = Buffer<std::uint8_t>::kMaxBytes;
        EXPECT_TRUE(rig.render());
        EXPECT_TRUE(objectShown());
    }
    // The face masks alone: four vertices, but 1000 faces whose masks do not fit.
    std::vector<Face> faces;
    for (int i = 0; i < 250; ++i)
        faces.insert(faces.end(), {{{0, 1, 2}}, {{0, 3, 1}}, {{0, 2, 3}}, {{1, 3, 2}}});
    rig.setMesh(testing::makeMesh({{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}, faces));
    rig.setMode(2);
    rig.values = FrameValues{};
    rig.values.byteLimit = 500;
    EXPECT_FALSE(rig.render());
    EXPECT_FALSE(objectShown());
    EXPECT_TRUE(rig.values.gouraudVertices.size() >= 4);  // the vertex values did fit
}

TEST_F(TetrahedronFrame, FlatShadingTakesTheSwappedEntryOfEachFacesMeanNormal) {
    rig.setMode(1);
    rig.render();
    EXPECT_EQ(rig.pixel(20, 16), 0xFF000000u | entry(304, 304));  // face 3
    EXPECT_EQ(rig.pixel(44, 32), 0xFF000000u | entry(206, 206));  // face 2
    EXPECT_EQ(rig.pixel(2, 2), 0u);
    EXPECT_EQ(rig.pixel(60, 24), 0u);
    EXPECT_EQ(rig.pixel(30, 44), 0u);  // the bottom row y = 44 is not drawn
    // Depth of the flat routine is z * 1024; face 3 at (20, 16) lies at depth 0.
    const auto depth = static_cast<std::int32_t>(rig.depthBits(16 * 64 + 20));
    EXPECT_NEAR(depth, 0, 1024);
    EXPECT_EQ(rig.depthBits(2 * 64 + 2), 0x13880000u);
}

TEST_F(TetrahedronFrame, CullingShowsTheFacesBehindWithRowFromXAndColumnFromY) {
    rig.setMode(1);
    rig.set(ButtonId::Culling, kOn);
    rig.render();
    EXPECT_GT(rig.mesh.viewFaceNormals[3].z, 0.0f);
    EXPECT_EQ(rig.pixel(20, 16), 0xFF000000u | entry(304, 206));  // face 0: m = (+, -)
    EXPECT_EQ(rig.pixel(44, 32), 0xFF000000u | entry(206, 304));  // face 1: m = (-, +)
}

TEST_F(TetrahedronFrame, GouraudShadingLooksEachVertexUpWithRowFromY) {
    rig.setMode(2);
    rig.render();
    // Vertex 1's inward normal (1, 1, -1) / sqrt 3 names row 402, column 402; with a uniform
    // map every drawn pixel takes exactly the map's colour.
    EXPECT_EQ(rig.values.vertexLight[1], entry(402, 402));
    EXPECT_EQ(rig.values.vertexLight[2], entry(108, 402));  // (1, -1, 1): row from y
    EXPECT_EQ(rig.values.vertexLight[3], entry(402, 108));  // (-1, 1, 1)
    std::fill(rig.maps.light.begin(), rig.maps.light.end(), 0x00406080u);
    rig.render();
    EXPECT_EQ(rig.pixel(20, 16) & 0x00FFFFFF, 0x00406080u);
    EXPECT_EQ(rig.pixel(44, 32) & 0x00FFFFFF, 0x00406080u);
    EXPECT_EQ(rig.pixel(32, 24) & 0x00FFFFFF, 0x00406080u);
    EXPECT_EQ(rig.pixel(2, 2), 0u);
    EXPECT_EQ(rig.pixel(30, 44), 0u);
}

TEST_F(TetrahedronFrame, LineAndNodeModesDrawOnTheView) {
    struct Case {
        int mode;
        int x, y;  // a pixel on the object
    };
    for (const Case& c : {Case{13, 12, 20}, Case{14, 12, 4}, Case{9, 12, 20}, Case{10, 20, 12}}) {
        rig.setMode(c.mode);
        rig.render();
        EXPECT_NE(rig.pixel(c.x, c.y), 0u) << c.mode;
        EXPECT_EQ(rig.pixel(2, 2), 0u) << c.mode;
    }
    rig.setMode(13);
    rig.render();
    EXPECT_EQ(rig.pixel(12, 20), 0x0000FF00u);  // the edge v1 - v2 in green
    rig.setMode(14);
    rig.render();
    EXPECT_EQ(rig.pixel(52, 44), 0x00FFFFFFu);  // vertex 0
}

}  // namespace
}  // namespace quorlane
