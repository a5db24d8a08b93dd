/*
 * Holds the table that ties each mode number to its clearing, passes, values and band routine, and
 * turns a row's worker layout into band tasks. bandCount gives the number of tasks, layoutBand the
 * part of the view for task k, and bandTestOf the way faces are matched to that part. The three
 * switch over the same layouts and have to agree: a layout changed in one needs the matching
 * change in the others. A row's place in the table is its mode number, so rows cannot be reordered
 * freely.
 */
#include "render/shading_modes.h"

#include <bit>

#include "render/depth_peeling.h"
#include "render/mode_routines.h"
#include "render/shadow.h"
#include "render/spot_light.h"

namespace quorlane {

namespace {

using enum DepthFormat;
using enum WorkerLayout;

// White serves the fur row alone; every other row clears to black.
constexpr std::uint32_t kBlack = 0x00000000, kWhite = 0xFFFFFFFF;
constexpr std::uint8_t kPoints = kScreenPoints;
// For modes 1 and 10, whose routines take one colour per face from faceLight besides the points.
constexpr std::uint8_t kPointsAndFaceLight = kScreenPoints | kFaceLight;
// Shared by modes 2 and 6; drawGouraudFaces takes its corners whole from gouraudVertices, so that
// bit cannot be dropped.
constexpr std::uint8_t kGouraudCorners = kScreenPoints | kVertexLight | kGouraudVertices;
constexpr std::uint8_t kTexEnvCorners = kScreenPoints | kTexEnvVertices;

}  // namespace

// clang-format off
constinit const std::array<ShadingModeRow, kShadingModeCount> kShadingModes = {{
    // name, background, depth, layers, depth2, beforeAdjust, setUp, values, routine, layout
    {"Shadow + spot light                 ", kBlack, Integer, 1, false, drawBackdropAndShadows,
     computeSpotVertices, kPoints, drawSpotLitFaces, Halves},
    {"Flat Shading                        ", kBlack, Integer, 1, false, nullptr, nullptr,
     kPointsAndFaceLight, drawFlatFaces, Halves},
    {"Gouraud Shading                     ", kBlack, Integer, 1, false, nullptr, nullptr,
     kGouraudCorners, drawGouraudFaces, Halves},
    {"Spherical Environment Mapping       ", kBlack, Integer, 1, false, nullptr, nullptr,
     kTexEnvCorners, drawEnvMappedFaces, Halves},
    {"Bump Mapping                        ", kBlack, Integer, 1, false, nullptr, nullptr,
     kTexEnvCorners, drawBumpFaces, Halves},
    {"Texture Maping                      ", kBlack, Integer, 1, false, nullptr, nullptr,
     kPoints, drawTexturedFaces, Halves},
    {"Gouraud Shading and Texture Mapping ", kBlack, Integer, 1, false, nullptr, nullptr,
     kGouraudCorners, drawLitTexturedFaces, Halves},
    {"Double Texture Mapping              ", kBlack, Integer, 1, false, nullptr, nullptr,
     kTexEnvCorners, drawDoubleTexturedFaces, Halves},
    {"Bump and Texture Mapping Pararell   ", kBlack, Integer, 1, false, nullptr, nullptr,
     kTexEnvCorners, drawBumpTexturedFaces, Halves},
    {"Gouraud Shaded Line                 ", kBlack, Float, 1, false, nullptr, nullptr,
     kPoints, drawGouraudLines, CallingThread},
    {"Flat Shading with Float zBuffer     ", kBlack, Float, 1, false, nullptr, nullptr,
     kPointsAndFaceLight, drawFloatDepthFaces, CallingThread},
    {"Textured Line - Env. Mapping        ", kBlack, Integer, 1, false, nullptr, nullptr,
     kPoints, drawEnvMappedLines, CallingThread},
    {"Textured Line                       ", kBlack, Integer, 1, false, nullptr, nullptr,
     kPoints, drawTexturedLines, CallingThread},
    {"Simple line without z coord. interp.", kBlack, Float, 1, false, nullptr, nullptr,
     kPoints, drawWireFrame, CallingThread},
    {"Nodes of object                     ", kBlack, Float, 1, false, nullptr, nullptr,
     kPoints, drawNodes, CallingThread},
    {"Real Phongs Shading                 ", kBlack, Float, 1, true,  nullptr, nullptr,
     kPoints, drawPhongFaces, Quadrants},
    {"Tex. with bilinear filtering + Phong", kBlack, Float, 1, false, nullptr, nullptr,
     kPoints, drawPhongTexturedFaces, Quadrants},
    {"Glass like rendering                ", kBlack, Float, 0, false, nullptr, nullptr,
     kPoints, drawGlassFaces, Quadrants},
    {"Glass + texture mapping rendering   ", kBlack, Float, 0, false, nullptr, nullptr,
     kPoints, drawGlassTexturedFaces, Quadrants},
    {"Weighted transparency               ", kBlack, Float, 0, false, nullptr, nullptr,
     kPoints, drawWeightedFaces, Quadrants},
    {"Depth peeling transparency          ", kBlack, Float, 1, false, nullptr, depthPeelingFrame,
     kPoints, nullptr, SetUpDraws},
    {"Fur rendering                       ", kWhite, Float, 1, false, nullptr, nullptr,
     kPoints, drawFurFaces, Quadrants},
}};
// clang-format on

std::uint32_t ShadingModeRow::depthClearBits() const {
    // The float is carried over bit for bit, not converted: 1.0f would give 0x3F800000, where a
    // cast would give 1. One 32-bit fill can then clear either format.
    return depthFormat == Integer ? static_cast<std::uint32_t>(kFixedDepthClear)
                                  : std::bit_cast<std::uint32_t>(kFloatDepthClear);
}

// The set-up layout has to give 0, because its row holds a null routine that no task may call.
int bandCount(WorkerLayout layout) {
    switch (layout) {
        case Halves:
            // Two halves of kHalfParts = 2 parts make tasks 0 to 3, the numbering layoutBand takes
            // apart again.
            return 2 * kHalfParts;
        case Quadrants:
            return 4;
        case CallingThread:
            return 1;
        case SetUpDraws:
            return 0;
    }
    // Reached only by a value that is none of the enumerators; it yields no tasks.
    return 0;
}

BandTest bandTestOf(WorkerLayout layout) {
    switch (layout) {
        case Halves:
            return BandTest::Rows;
        case Quadrants:
            return BandTest::Quadrant;
        case CallingThread:
        case SetUpDraws:
            break;
    }
    // The set-up layout has no tasks to test, so it shares this answer with the calling thread.
    return BandTest::WholeView;
}

// k is expected to lie in 0 to bandCount(layout) - 1 and is not checked here.
RenderBand layoutBand(WorkerLayout layout, int k, int width, int height) {
    switch (layout) {
        case Halves:
            // The quotient picks the half and the remainder the part within it: k = 1 is part 1 of
            // half 0, k = 2 is part 0 of half 1. Parts of one half therefore have neighbouring
            // task numbers.
            return bandRowPart(halvesBand(k / kHalfParts, width, height), k % kHalfParts,
                               kHalfParts);
        case Quadrants:
            return quadrantBand(k, width, height);
        case CallingThread:
        case SetUpDraws:
            break;
    }
    // k plays no role here, and the band is not split into parts. It goes together with
    // BandTest::WholeView from bandTestOf, so faces are not left out for lying outside this band.
    return halvesBand(1, width, height);
}

}  // namespace quorlane
