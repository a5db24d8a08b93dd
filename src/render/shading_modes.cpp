#include "render/shading_modes.h"

#include <bit>

#include "render/dispatch.h"

namespace quorlane {

namespace {

using enum DepthFormat;
using enum WorkerLayout;

constexpr std::uint32_t kBlack = 0x00000000, kWhite = 0xFFFFFFFF;
constexpr std::uint8_t kPoints = kScreenPoints;
constexpr std::uint8_t kPointsAndFaceLight = kScreenPoints | kFaceLight;
constexpr std::uint8_t kGouraudCorners = kScreenPoints | kVertexLight | kGouraudVertices;
constexpr std::uint8_t kTexEnvCorners = kScreenPoints | kTexEnvVertices;

}  // namespace

// clang-format off
const std::array<ShadingModeRow, kShadingModeCount> kShadingModes = {{
    // mode background depth layers depth2 beforeAdjust setUp values routine layout
    {0,  kBlack, Integer, 1, false, nullptr, nullptr, kNoValues, nullptr, Halves},
    {1,  kBlack, Integer, 1, false, nullptr, nullptr, kPointsAndFaceLight, drawFlatFaces, Halves},
    {2,  kBlack, Integer, 1, false, nullptr, nullptr, kGouraudCorners, drawGouraudFaces,
         Halves},
    {3,  kBlack, Integer, 1, false, nullptr, nullptr, kTexEnvCorners, drawEnvMappedFaces,
         Halves},
    {4,  kBlack, Integer, 1, false, nullptr, nullptr, kTexEnvCorners, drawBumpFaces, Halves},
    {5,  kBlack, Integer, 1, false, nullptr, nullptr, kPoints, drawTexturedFaces, Halves},
    {6,  kBlack, Integer, 1, false, nullptr, nullptr, kGouraudCorners, drawLitTexturedFaces,
         Halves},
    {7,  kBlack, Integer, 1, false, nullptr, nullptr, kTexEnvCorners, drawDoubleTexturedFaces,
         Halves},
    {8,  kBlack, Integer, 1, false, nullptr, nullptr, kTexEnvCorners, drawBumpTexturedFaces,
         Halves},
    {9,  kBlack, Float, 1, false, nullptr, nullptr, kPoints, drawGouraudLines, CallingThread},
    {10, kBlack, Float, 1, false, nullptr, nullptr, kPointsAndFaceLight, drawFloatDepthFaces,
         CallingThread},
    {11, kBlack, Integer, 1, false, nullptr, nullptr, kPoints, drawEnvMappedLines, CallingThread},
    {12, kBlack, Integer, 1, false, nullptr, nullptr, kPoints, drawTexturedLines, CallingThread},
    {13, kBlack, Float, 1, false, nullptr, nullptr, kPoints, drawWireFrame, CallingThread},
    {14, kBlack, Float, 1, false, nullptr, nullptr, kPoints, drawNodes, CallingThread},
    {15, kBlack, Float, 1, true,  nullptr, nullptr, kPoints, drawPhongFaces, Quadrants},
    {16, kBlack, Float, 1, false, nullptr, nullptr, kPoints, drawPhongTexturedFaces, Quadrants},
    {17, kBlack, Float, 1, false, nullptr, nullptr, kNoValues, nullptr, Quadrants},
    {18, kBlack, Float, 1, false, nullptr, nullptr, kNoValues, nullptr, Quadrants},
    {19, kBlack, Float, 4, false, nullptr, nullptr, kNoValues, nullptr, Quadrants},
    {20, kBlack, Float, 1, false, nullptr, nullptr, kNoValues, nullptr, SetUpDraws},
    {21, kWhite, Float, 1, false, nullptr, nullptr, kNoValues, nullptr, Quadrants},
}};
// clang-format on

std::uint32_t ShadingModeRow::depthClearBits() const {
    return depthFormat == Integer ? static_cast<std::uint32_t>(kFixedDepthClear)
                                  : std::bit_cast<std::uint32_t>(kFloatDepthClear);
}

int bandCount(WorkerLayout layout) {
    switch (layout) {
        case Halves:
            return 2 * kHalfParts;
        case Quadrants:
            return 4;
        case CallingThread:
            return 1;
        case SetUpDraws:
            return 0;
    }
    return 0;
}

RenderBand layoutBand(WorkerLayout layout, int k, int width, int height) {
    switch (layout) {
        case Halves:
            return bandRowPart(halvesBand(k / kHalfParts, width, height), k % kHalfParts,
                               kHalfParts);
        case Quadrants:
            return quadrantBand(k, width, height);
        case CallingThread:
        case SetUpDraws:
            break;
    }
    return halvesBand(1, width, height);
}

}  // namespace quorlane
