// Mode 21 over a whole frame of four quadrants: hairs stand out along normals of every
// direction, yet none lands within 2 pixels of a line between quadrants (nor of the view's
// edges), so no worker writes into another's quadrant.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/fur_layout.h"
#include "model/lights.h"
#include "render_rig.h"

namespace quorlane {
namespace {

using testing::RenderRig;

TEST(FurFrame, NoHairLandsWithinTwoPixelsOfAQuadrantBorder) {
    constexpr int kW = 96, kH = 64, kHW = kW / 2, kHH = kH / 2;
    RenderRig rig(kW, kH);
    // Lights without colour: the surface is black, hairs (v * 32, v = 1 .. 7) are not.
    Lights lights;
    for (PixelLight& l : lights.pixel) {
        std::fill(std::begin(l.diffuse), std::end(l.diffuse), 0.0f);
        std::fill(std::begin(l.specular), std::end(l.specular), 0.0f);
    }
    for (int k = 0; k < 7; ++k) {
        for (std::size_t i = 0; i < kFurLayerTexels; ++i)
            rig.maps.fur[furMapOffset(k, i)] = static_cast<std::uint8_t>(k + 1);
    }
    // A grid of vertices over the whole view with random normals, two faces per cell.
    constexpr int kCells = 6;
    std::vector<Vector3> positions;
    std::vector<Face> faces;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) positions.push_back({});
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const auto v = static_cast<std::uint32_t>(j * (kCells + 1) + i);
            faces.push_back({{v, v + 1, v + kCells + 1}});
            faces.push_back({{v + 1, v + kCells + 2, v + kCells + 1}});
        }
    }
    rig.mesh = testing::makeMesh(positions, faces);
    std::mt19937 random(4);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            const std::size_t v = static_cast<std::size_t>(j) * (kCells + 1) + i;
            rig.mesh.screenPositions[v] = {i * (kW + 4.0f) / kCells - 2.0f,
                                           j * (kH + 4.0f) / kCells - 2.0f, 10.0f * u(random)};
            Vector3 n{u(random), u(random), -0.2f};
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            rig.mesh.viewVertexNormals[v] = {n.x / length, n.y / length, n.z / length};
        }
    }
    rig.setMode(21);
    FrameContext c = rig.context();
    c.pixelLights = &lights.pixel;
    const ShadingModeRow& row = shadingModeRow(21);
    clearFrame(c, row);
    ASSERT_TRUE(rig.values.reserve(rig.mesh, row.values));
    for (int share = 0; share < kShareCount; ++share)
        computeFrameValues(rig.mesh, rig.maps.light.data(), row.values, rig.values, share);
    dispatchBands(c, row);

    // Hair-free: columns 0 .. 2, hw - 1 .. hw + 2 and w - 1; rows likewise.
    auto border = [](int v, int half, int end) {
        return v <= 2 || (v >= half - 1 && v <= half + 2) || v == end - 1;
    };
    int hairs = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t p = rig.pixel(x, y);
            const bool hair = p != 0 && p != 0xFFFFFFFFu;
            hairs += hair;
            if (border(x, kHW, kW) || border(y, kHH, kH)) {
                EXPECT_FALSE(hair) << x << "," << y << " " << std::hex << p;
            }
        }
    }
    EXPECT_GT(hairs, kW * kH / 4);
}

}  // namespace
}  // namespace quorlane
