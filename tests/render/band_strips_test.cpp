// The band tasks that draw in strips and clear their own rows give the pixels and depths of the
// band drawn whole after the frame's clear: random triangles that cross many strips, lie on
// strip edges, are clipped by the band, its split and the view, and degenerate ones, in every
// mode whose routine draws in strips, with culling on and off and with motion blur.

#include "render/band_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Screen positions over and beyond the view (rows -12 .. 75, so that triangles leave it on
// every side), some on the same rows and columns; random normals and texture coordinates.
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
        // Every eighth vertex sits on a row that is a multiple of 8, an edge of small strips.
        const int row = v % 8 == 0 ? 8 * (y(generator) / 8) : y(generator);
        rig.mesh.screenPositions[v] = {static_cast<float>(x(generator)), static_cast<float>(row),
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

class BandStripsTest : public ::testing::Test {
  protected:
    RenderRig rig{kW, kH};

    void SetUp() override {
        randomScreenMesh(rig, 60, 150, 15);
        std::mt19937 generator(7);
        for (auto& t : rig.maps.texture) t = generator() & 0x00FFFFFF;
        for (auto& t : rig.maps.env) t = generator() & 0x00FFFFFF;
        for (auto& t : rig.maps.light) t = generator() & 0x00FFFFFF;
        ASSERT_TRUE(rig.maps.bump.allocate(kMapTexels));
        for (auto& b : rig.maps.bump) b = static_cast<std::uint8_t>(generator());
    }
    void computeValues(const ShadingModeRow& row) {
        ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
        for (int share = 0; share < kValueShares; ++share)
            computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
    }
    // The frame's clear, then every band task of the layout drawn whole.
    Image drawnWhole(const ShadingModeRow& row) {
        const FrameContext c = rig.context();
        clearFrame(c, row);
        for (int k = 0; k < bandCount(row.layout); ++k)
            row.drawBand(c, BandTask{frameBand(c, row, k), bandTestOf(row.layout)});
        return imageOf(rig);
    }
    // Every band task drawn in strips of stripRows rows, clearing its own rows when asked to
    // (after a motion-blur pass when that is on, as the frame renderer makes it).
    Image drawnInStrips(const ShadingModeRow& row, int stripRows, bool tasksClear) {
        const FrameContext c = rig.context();
        if (!tasksClear) {
            clearFrame(c, row);
        } else if (rig.buttons.isOn(ButtonId::MotBlur)) {
            motionBlurPass(rig.frame.view.data(), kW, kH);
        }
        for (int k = 0; k < bandCount(row.layout); ++k) {
            BandTask task = frameTask(c, row, k, tasksClear);
            EXPECT_EQ(task.clearsRows, tasksClear);
            task.stripRows = stripRows;
            row.drawBand(c, task);
        }
        return imageOf(rig);
    }
};

// The routines that draw in strips: the face modes of the halves.
std::vector<int> stripModes() {
    std::vector<int> modes;
    for (const ShadingModeRow& row : kShadingModes) {
        if (tasksClearRows(row)) modes.push_back(shadingModeOf(row));
    }
    return modes;
}

TEST(BandStrips, TheFaceModesOfTheHalvesDrawInStrips) {
    EXPECT_EQ(stripModes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BandStripsTest, StripsGiveThePixelsAndDepthsOfTheWholeBand) {
    // The rows where each half's two workers meet: the middle, near the ends, off-centre.
    const std::array<std::array<int, 2>, 3> splits = {{{0, 0}, {1, kH - 1}, {kH / 2 - 3, 37}}};
    for (const int mode : stripModes()) {
        rig.setMode(mode);
        const ShadingModeRow& row = shadingModeRow(mode);
        computeValues(row);
        for (const std::uint8_t cull : {0, 1}) {
            rig.set(ButtonId::Culling, cull);
            for (const std::array<int, 2>& split : splits) {
                rig.values.halfSplitRows = split;
                const Image whole = drawnWhole(row);
                EXPECT_GT(std::count(whole.view.begin(), whole.view.end(), 0u), 0);
                EXPECT_LT(std::count(whole.view.begin(), whole.view.end(), 0u), kW * kH / 2)
                    << "mode " << mode << " drew little";
                for (const int stripRows : {0, 1, 2, 3, 8, 13, 64}) {
                    for (const bool tasksClear : {false, true}) {
                        scribble(rig);
                        EXPECT_TRUE(drawnInStrips(row, stripRows, tasksClear) == whole)
                            << "mode " << mode << " culling " << int{cull} << " split " << split[0]
                            << ", " << split[1] << " strips of " << stripRows
                            << " rows, tasks clear " << tasksClear;
                    }
                }
            }
        }
    }
}

TEST_F(BandStripsTest, UnderMotionBlurTheTasksClearTheDepthAndKeepTheBlurredView) {
    rig.set(ButtonId::MotBlur, 1);
    for (const int mode : stripModes()) {
        rig.setMode(mode);
        const ShadingModeRow& row = shadingModeRow(mode);
        computeValues(row);
        scribble(rig);
        const Image whole = drawnWhole(row);
        for (const int stripRows : {0, 5}) {
            scribble(rig);
            EXPECT_TRUE(drawnInStrips(row, stripRows, true) == whole)
                << "mode " << mode << " strips of " << stripRows;
        }
    }
}

// The dispatch of the frame, with the face masks, strips where they pay and the tasks
// clearing their rows, against the frame's clear and the bands drawn whole.
TEST_F(BandStripsTest, TheFrameDispatchDrawsTheSamePixels) {
    ASSERT_TRUE(stripsPay(rig.mesh.faceCount, kW, kH));
    for (const int mode : stripModes()) {
        rig.setMode(mode);
        const ShadingModeRow& row = shadingModeRow(mode);
        computeValues(row);
        const Image whole = drawnWhole(row);
        scribble(rig);
        dispatchBands(rig.context(), row, true);
        EXPECT_TRUE(imageOf(rig) == whole) << "mode " << mode;
    }
}

TEST(BandStrips, StripsPayWhereThePixelsOutnumberTheFaces) {
    EXPECT_TRUE(stripsPay(100, 64, 64));
    EXPECT_TRUE(stripsPay(128, 64, 64));  // 32 pixels a face
    EXPECT_FALSE(stripsPay(129, 64, 64));
    EXPECT_FALSE(stripsPay(1000000, 1520, 980));
}

TEST(BandStrips, StripsCoverTheRowsInPowersOfTwo) {
    EXPECT_EQ(stripRowsFor(1520), 16);  // 16 rows of colour and depth: 190 kB
    EXPECT_EQ(stripRowsFor(64), 512);
    EXPECT_EQ(stripRowsFor(0), 32768);
    const BandStrips strips(10, 50, 16);
    EXPECT_EQ(strips.count, 3);
    EXPECT_EQ(strips.rowLo(0), 10);
    EXPECT_EQ(strips.rowHi(2), 50);
    // A band of many rows gets higher strips, at most kMaxStrips of them.
    const BandStrips high(0, 1000, 1);
    EXPECT_EQ(high.rowHi(0), 16);
    EXPECT_LE(high.count, kMaxStrips);
    StripReach reach;
    EXPECT_TRUE(strips.reached(25, 26, 42, reach));  // rows 25 .. 41
    EXPECT_EQ(reach.first, 0);
    EXPECT_EQ(reach.last, 1);
    EXPECT_TRUE(strips.reached(-5, 26, 90, reach));  // clipped to the band
    EXPECT_EQ(reach.first, 0);
    EXPECT_EQ(reach.last, 2);
    EXPECT_FALSE(strips.reached(7, 7, 10, reach));    // above the band
    EXPECT_FALSE(strips.reached(30, 30, 30, reach));  // no rows
}

// Where the frame cannot make its values it draws no object, but its view is still cleared.
TEST(BandStripsFrame, AFrameWithoutValuesIsStillCleared) {
    RenderRig rig(kW, kH);
    rig.setMesh(testing::randomMesh(40, 60, 3));
    for (const int mode : stripModes()) {
        rig.setMode(mode);
        rig.values = FrameValues{};
        rig.values.byteLimit = 8;
        scribble(rig);
        EXPECT_FALSE(rig.render());
        const Image image = imageOf(rig);
        EXPECT_EQ(std::count(image.view.begin(), image.view.end(), 0u), kW * kH) << mode;
        EXPECT_EQ(std::count(image.depth.begin(), image.depth.end(),
                             shadingModeRow(mode).depthClearBits()),
                  kW * kH)
            << mode;
    }
}

}  // namespace
}  // namespace quorlane
