// The band tasks of the halves and the quadrants that clear their own rows just before drawing
// them give the pixels and depths of the frame's own clear followed by the bands: on random
// triangles that cross the bands and their split and leave the view, degenerate ones among
// them, in every mode whose tasks clear, with culling on and off, under motion blur, and in a
// frame that has no values to draw with.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "render/dispatch.h"
#include "render/motion_blur.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

constexpr int kW = 96, kH = 64;

// Screen positions over and beyond the view, random normals and texture coordinates, over
// the faces of a random mesh (some of which name a vertex twice).
void randomScreenMesh(RenderRig& rig, std::uint32_t vertices, std::uint32_t faces,
                      std::uint32_t seed) {
    rig.mesh = testing::randomMesh(vertices, faces, seed);
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> x(-12, kW + 12), y(-12, kH + 12), z(1, 4000);
    std::uniform_int_distribution<int> texel(0, 511);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    auto unit = [&] {
        const Vector3 n{component(generator), component(generator), component(generator)};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) + 1e-6f;
        return Vector3{n.x / length, n.y / length, n.z / length};
    };
    for (std::uint32_t v = 0; v < vertices; ++v) {
        rig.mesh.screenPositions[v] = {static_cast<float>(x(generator)),
                                       static_cast<float>(y(generator)),
                                       static_cast<float>(z(generator))};
        rig.mesh.viewVertexNormals[v] = unit();
        rig.mesh.texCoords[v] = {static_cast<std::int16_t>(texel(generator)),
                                 static_cast<std::int16_t>(texel(generator))};
    }
    for (std::uint32_t f = 0; f < faces; ++f) rig.mesh.viewFaceNormals[f] = unit();
}

struct Image {
    std::vector<std::uint32_t> view, depth;
    friend bool operator==(const Image&, const Image&) = default;
};

Image imageOf(const RenderRig& rig) {
    return {std::vector<std::uint32_t>(rig.frame.view.begin(), rig.frame.view.end()),
            std::vector<std::uint32_t>(rig.frame.depth.begin(), rig.frame.depth.begin() + kW * kH)};
}

// A view and depth that no clear leaves: what the frame before might have left.
void scribble(RenderRig& rig) {
    for (std::size_t i = 0; i < rig.frame.view.size(); ++i) {
        rig.frame.view[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
    }
    std::fill(rig.frame.depth.begin(), rig.frame.depth.end(), 0x5A5A5A5Au);
}

// The modes whose band tasks clear their own rows.
std::vector<int> taskClearModes() {
    std::vector<int> modes;
    for (const ShadingModeRow& row : kShadingModes) {
        if (tasksClearRows(row)) modes.push_back(shadingModeOf(row));
    }
    return modes;
}

void noPass(const FrameContext&) {}

TEST(TaskClear, TheFaceModesOfTheBandsWithoutAnEarlierPassClearInTheirTasks) {
    EXPECT_EQ(taskClearModes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 19, 21}));
    // A pass that draws before the triangles keeps the frame's clear.
    ShadingModeRow withSetUp = shadingModeRow(2);
    withSetUp.setUp = noPass;
    EXPECT_FALSE(tasksClearRows(withSetUp));
    ShadingModeRow withEarlyPass = shadingModeRow(2);
    withEarlyPass.beforeAdjust = noPass;
    EXPECT_FALSE(tasksClearRows(withEarlyPass));
}

class TaskClearTest : public ::testing::Test {
  protected:
    RenderRig rig{kW, kH};

    void SetUp() override {
        randomScreenMesh(rig, 60, 150, 15);
        rig.lit = true;  // the per-pixel modes of the quadrants draw with the lights
        std::mt19937 generator(7);
        for (auto& f : rig.maps.fur) f = static_cast<std::uint8_t>(generator());
        for (auto& t : rig.maps.texture) t = generator() & 0x00FFFFFF;
        for (auto& t : rig.maps.env) t = generator() & 0x00FFFFFF;
        for (auto& t : rig.maps.light) t = generator() & 0x00FFFFFF;
        ASSERT_TRUE(rig.maps.bump.allocate(kMapTexels));
        for (auto& b : rig.maps.bump) b = static_cast<std::uint8_t>(generator());
    }
    void computeValues(const ShadingModeRow& row) {
        ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
        for (int share = 0; share < kShareCount; ++share)
            computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
    }
    // The frame's clear, then the bands.
    Image clearedThenDrawn(const ShadingModeRow& row) {
        const FrameContext c = rig.context();
        clearFrame(c, row);
        dispatchBands(c, row);
        return imageOf(rig);
    }
    // The bands clearing their own rows after the motion-blur pass, as the frame makes them.
    Image drawnClearingInTasks(const ShadingModeRow& row) {
        const FrameContext c = rig.context();
        if (rig.buttons.isOn(ButtonId::MotBlur)) motionBlurPass(rig.frame.view.data(), kW, kH);
        dispatchBands(c, row, true);
        return imageOf(rig);
    }
};

TEST_F(TaskClearTest, TasksThatClearTheirRowsDrawThePixelsOfTheFramesClear) {
    // The rows where each half's two workers meet: the middle, near the ends, off-centre.
    const std::array<std::array<int, 2>, 3> splits = {{{0, 0}, {1, kH - 1}, {kH / 2 - 3, 37}}};
    for (const int mode : taskClearModes()) {
        rig.setMode(mode);
        const ShadingModeRow& row = shadingModeRow(mode);
        computeValues(row);
        for (const std::uint8_t cull : {0, 1}) {
            rig.set(ButtonId::Culling, cull);
            for (const std::array<int, 2>& split : splits) {
                rig.values.halfSplitRows = split;
                scribble(rig);
                const Image expected = clearedThenDrawn(row);
                const auto background =
                    std::count(expected.view.begin(), expected.view.end(), row.background);
                EXPECT_GT(background, 0);
                EXPECT_LT(background, kW * kH / 2) << "mode " << mode << " drew little";
                rig.values.halfSplitRows = split;
                scribble(rig);
                EXPECT_TRUE(drawnClearingInTasks(row) == expected)
                    << "mode " << mode << " culling " << int{cull} << " split " << split[0] << ", "
                    << split[1];
            }
        }
    }
}

TEST_F(TaskClearTest, UnderMotionBlurTheTasksClearTheDepthAndKeepTheBlurredView) {
    rig.set(ButtonId::MotBlur, kOn);
    ASSERT_TRUE(rig.buttons.isOn(ButtonId::MotBlur));
    for (const int mode : taskClearModes()) {
        rig.setMode(mode);
        const ShadingModeRow& row = shadingModeRow(mode);
        computeValues(row);
        rig.values.halfSplitRows = {0, 0};
        scribble(rig);
        const Image expected = clearedThenDrawn(row);
        rig.values.halfSplitRows = {0, 0};
        scribble(rig);
        EXPECT_TRUE(drawnClearingInTasks(row) == expected) << "mode " << mode;
    }
}

// Where the frame cannot make its values it draws no object, but it is still cleared: it leaves
// what the frame's own clear leaves (the view in the mode's background, the depth layers the
// mode clears).
TEST(TaskClearFrame, AFrameWithoutValuesIsStillCleared) {
    RenderRig rig(kW, kH);
    rig.setMesh(testing::randomMesh(40, 60, 3));
    for (const int mode : taskClearModes()) {
        rig.setMode(mode);
        scribble(rig);
        clearFrame(rig.context(), shadingModeRow(mode));
        const Image cleared = imageOf(rig);
        EXPECT_EQ(
            std::count(cleared.view.begin(), cleared.view.end(), shadingModeRow(mode).background),
            kW * kH)
            << mode;
        rig.values = FrameValues{};
        rig.values.byteLimit = 8;
        scribble(rig);
        EXPECT_FALSE(rig.render());
        EXPECT_TRUE(imageOf(rig) == cleared) << mode;
    }
}

}  // namespace
}  // namespace quorlane
