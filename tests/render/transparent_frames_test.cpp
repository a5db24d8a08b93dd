// The frames of the transparent modes: the pre-passes of the quadrant workers and the fragment
// count shared out over the workers by rows give what one pass over the whole view gives, a
// quadrant task leaves every entry of the other quadrants as it was, the
// fragment lists start where one walk in pixel order puts them, and a frame whose fragment lists
// cannot be had draws no object and says "Memory fail." once, not once per frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "core/kernels.h"
#include "model/lights.h"
#include "raster/raster.h"
#include "render/depth_peeling.h"
#include "render/dispatch.h"
#include "render/face_masks.h"
#include "render/shading_modes.h"
#include "render_rig.h"
#include "support/test_support.h"

namespace quorlane {
namespace {

using testing::RenderRig;

constexpr int kW = 64, kH = 48;

// Random triangles, many reaching past the view, some with equal depths, over the screen
// positions as they stand (no transform).
class TransparentFrames : public ::testing::Test {
  protected:
    RenderRig rig{kW, kH};
    Lights lights;

    void SetUp() override {
        normalisePixelLightDirections(lights);
        std::fill(rig.maps.texture.begin(), rig.maps.texture.end(), 0x00808080u);
        std::mt19937 random(17);
        // An odd number of vertices, so that the last one is taken on its own.
        rig.mesh = testing::randomMesh(71, 120, 5);
        std::uniform_real_distribution<float> x(-20.0f, kW + 20.0f), y(-20.0f, kH + 20.0f);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (std::uint32_t v = 0; v < rig.mesh.vertexCount; ++v) {
            rig.mesh.screenPositions[v] = {x(random), y(random), std::round(4.0f * unit(random))};
            Vector3 n{unit(random), unit(random), -1.0f};
            normaliseVector3Fast(n);
            rig.mesh.viewVertexNormals[v] = n;
        }
    }
    FrameContext context() {
        FrameContext c = rig.context();
        c.pixelLights = &lights.pixel;
        return c;
    }
    // The frame values and the mode's clear, as the frame renderer makes them before its
    // set-up pass.
    FrameContext prepared(int mode) {
        rig.setMode(mode);
        const FrameContext c = context();
        const ShadingModeRow& row = shadingModeRow(mode);
        clearFrame(c, row);
        EXPECT_TRUE(rig.values.reserve(rig.mesh, row.values | kScreenPoints));
        for (int share = 0; share < kShareCount; ++share)
            computeFrameValues(rig.mesh, rig.maps.light.data(), row.values | kScreenPoints,
                               rig.values, share);
        return c;
    }
    // Calls draw(a, b, c) with every face's depth corners in storage order.
    template <typename Draw>
    void forEachFace(Draw draw) const {
        for (std::uint32_t f = 0; f < rig.mesh.faceCount; ++f) {
            auto corner = [&](int k) {
                const std::uint32_t v = rig.mesh.faces[f].v[k];
                return FloatDepthCorner{rig.values.points[v].x, rig.values.points[v].y,
                                        rig.mesh.screenPositions[v].z};
            };
            draw(corner(0), corner(1), corner(2));
        }
    }
};

TEST_F(TransparentFrames, PrePassesOfTheQuadrantsMatchOnePassOverTheView) {
    const RenderBand view(0, kH, 0, kW);
    for (const int mode : {17, 19}) {
        const FrameContext c = prepared(mode);
        const ShadingModeRow& row = shadingModeRow(mode);
        const std::size_t entries = static_cast<std::size_t>(kW) * kH * (mode == 19 ? 4 : 1);
        std::vector<float> expected(entries, kFloatDepthClear);
        // The pre-pass clears the depths the faces can reach; the rest stays as it was.
        std::fill(rig.frame.depth.begin(), rig.frame.depth.end(), row.depthClearBits());
        forEachFace(
            [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
                if (mode == 17) {
                    drawFrontDepthTriangle(a, b, d, expected.data(), kW, kH, view);
                } else {
                    drawDepthLayersTriangle(a, b, d, expected.data(), kW, kH, view);
                }
            });
        // The quadrant workers run the pre-pass, then the main pass, which writes no depth.
        dispatchBands(c, row);
        const auto* depth = reinterpret_cast<const float*>(rig.frame.depth.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), depth)) << mode;
        EXPECT_GT(std::count_if(expected.begin(), expected.end(),
                                [](float d) { return d != kFloatDepthClear; }),
                  kW * kH / 4)
            << mode;
    }
}

// The transparent modes clear only the depths their faces can reach: whatever the rest of the
// depth buffer held before the frame (here a depth nearer than any face, or the cleared one),
// the picture is the same, with culling on and off. The faces lie in a part of the view, so
// that most of the view is beyond their reach.
TEST_F(TransparentFrames, PicturesDoNotDependOnTheDepthsBeforeTheFrame) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(21.0f, 43.0f), y(13.0f, 29.0f);
    for (std::uint32_t v = 0; v < rig.mesh.vertexCount; ++v) {
        rig.mesh.screenPositions[v].x = x(random);
        rig.mesh.screenPositions[v].y = y(random);
    }
    // The last vertex alone lies right of and below all others, and two faces reach it: the
    // reach of the faces ends there.
    const std::uint32_t last = rig.mesh.vertexCount - 1;
    rig.mesh.screenPositions[last].x = 47.3f;
    rig.mesh.screenPositions[last].y = 33.2f;
    rig.mesh.faces[0].v[0] = rig.mesh.faces[1].v[1] = last;
    for (std::uint32_t f = 0; f < rig.mesh.faceCount; ++f)
        rig.mesh.viewFaceNormals[f] = {0.0f, 0.0f, f % 3 == 0 ? 1.0f : -1.0f};
    for (const int mode : {17, 18, 19}) {
        for (const std::uint8_t culling : {kOn, kOff}) {
            rig.set(ButtonId::Culling, culling);
            std::vector<std::uint32_t> views[2];
            for (const float before : {kFloatDepthClear, -1.0e30f}) {
                const FrameContext c = prepared(mode);
                std::fill(rig.frame.depth.begin(), rig.frame.depth.end(),
                          std::bit_cast<std::uint32_t>(before));
                dispatchBands(c, shadingModeRow(mode));
                views[before < 0.0f].assign(rig.frame.view.begin(), rig.frame.view.end());
            }
            EXPECT_TRUE(views[0] == views[1]) << mode << " culling " << int{culling};
            EXPECT_GT(std::count_if(views[0].begin(), views[0].end(),
                                    [](std::uint32_t p) { return p != 0; }),
                      kW * kH / 16)
                << mode;
        }
    }
}

// One quadrant task of modes 17 to 19 (its depth clear, pre-pass and main pass), with and
// without face masks, on a view and depth buffer poisoned with distinct values: every view
// pixel and every depth entry that is not the quadrant's (in mode 19 four entries per pixel,
// in 17 and 18 one, the other layers belong to no pixel) keeps its value bit for bit. The
// quadrant's own pixels are drawn.
TEST_F(TransparentFrames, AQuadrantTaskLeavesTheOtherQuadrantsAsTheyWere) {
    constexpr std::size_t kPixels = static_cast<std::size_t>(kW) * kH;
    auto poisonView = [](std::size_t i) { return static_cast<std::uint32_t>(0x00A10000u + i); };
    // Quiet NaNs with distinct payloads: a value computed from one would not keep its bits.
    auto poisonDepth = [](std::size_t i) { return static_cast<std::uint32_t>(0x7FC00000u + i); };
    for (const int mode : {17, 18, 19}) {
        const ShadingModeRow& row = shadingModeRow(mode);
        const std::size_t layers = mode == 19 ? kDepthLayers : 1;
        for (int k = 0; k < 4; ++k) {
            for (const bool masks : {false, true}) {
                const FrameContext c = prepared(mode);
                const RenderBand q = quadrantBand(k, kW, kH);
                BandTask task{q, BandTest::Quadrant};
                if (masks) {
                    ASSERT_TRUE(reserveFaceMasks(rig.values.faceMasks, rig.mesh.faceCount));
                    RenderBand bands[4];
                    for (int b = 0; b < 4; ++b) bands[b] = quadrantBand(b, kW, kH);
                    for (int share = 0; share < kShareCount; ++share)
                        computeFaceMasks(rig.mesh, rig.values.points.data(), false, bands, 4,
                                         BandTest::Quadrant, true, rig.values.faceMasks.data(),
                                         share);
                    task.faceMaskBit = static_cast<std::uint8_t>(1u << k);
                }
                for (std::size_t i = 0; i < kPixels; ++i) rig.frame.view[i] = poisonView(i);
                for (std::size_t i = 0; i < rig.frame.depth.size(); ++i)
                    rig.frame.depth[i] = poisonDepth(i);
                auto mine = [&](std::size_t pixel) {
                    const int x = static_cast<int>(pixel % kW), y = static_cast<int>(pixel / kW);
                    return y >= q.drawnRowLo() && y < q.drawnRowHi() && x >= q.columnLo() &&
                           x < q.columnHi();
                };
                row.drawBand(c, task);
                int drawn = 0;
                for (std::size_t i = 0; i < kPixels; ++i) {
                    if (mine(i)) {
                        drawn += rig.frame.view[i] != poisonView(i) ? 1 : 0;
                    } else {
                        ASSERT_EQ(rig.frame.view[i], poisonView(i))
                            << mode << " quadrant " << k << " pixel " << i;
                    }
                }
                for (std::size_t e = 0; e < rig.frame.depth.size(); ++e) {
                    if (e < layers * kPixels && mine(e / layers)) continue;
                    ASSERT_EQ(rig.frame.depth[e], poisonDepth(e))
                        << mode << " quadrant " << k << " entry " << e;
                }
                EXPECT_GT(drawn, kW * kH / 16) << mode << " quadrant " << k;
            }
        }
    }
}

TEST_F(TransparentFrames, PeelingCountsAndListStartsMatchOneWalk) {
    const FrameContext c = prepared(20);
    std::vector<std::uint8_t> counts(kW * kH, 0);
    forEachFace(
        [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            countFragments(a, b, d, counts.data(), kW, kH, RenderBand(0, kH, 0, kW));
        });
    std::vector<std::uint32_t> starts(kW * kH);
    std::uint64_t position = 0;
    for (int p = 0; p < kW * kH; ++p) {
        starts[p] = static_cast<std::uint32_t>(position);
        position += counts[p];
    }
    depthPeelingFrame(c);
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), rig.frame.coverage.begin()));
    EXPECT_TRUE(std::equal(starts.begin(), starts.end(), rig.frame.depth2.begin()));
    EXPECT_EQ(sumCoverage(counts.data(), 0, counts.size()), position);
    EXPECT_GT(position, static_cast<std::uint64_t>(kW * kH));
    EXPECT_FALSE(rig.values.memoryShort);
}

// Without the fragment lists the frame draws no object and says it was short of memory (the
// shell then tells the user once while the shortage lasts); with them it draws again.
TEST_F(TransparentFrames, MissingFragmentListsDrawNothingAndMarkTheFrameShortOfMemory) {
    auto viewIsEmpty = [&] {
        return std::all_of(rig.frame.view.begin(), rig.frame.view.end(),
                           [](std::uint32_t p) { return p == 0; });
    };
    rig.values.fragmentByteLimit = 4;
    {
        const FrameContext c = prepared(20);
        depthPeelingFrame(c);
    }
    EXPECT_TRUE(rig.values.memoryShort);
    EXPECT_TRUE(viewIsEmpty());
    rig.values.fragmentByteLimit = Buffer<float>::kMaxBytes;
    rig.values.memoryShort = false;
    {
        const FrameContext c = prepared(20);
        depthPeelingFrame(c);
    }
    EXPECT_FALSE(rig.values.memoryShort);
    EXPECT_FALSE(viewIsEmpty());
    // Through the whole frame: renderFrame reports the shortage, and clears it when it is over.
    rig.lit = true;
    rig.setMode(20);
    rig.values.fragmentByteLimit = 4;
    EXPECT_FALSE(rig.render());
    rig.values.fragmentByteLimit = Buffer<float>::kMaxBytes;
    EXPECT_TRUE(rig.render());
}

}  // namespace
}  // namespace quorlane
