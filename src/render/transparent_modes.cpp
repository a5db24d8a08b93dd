// Modes 17, 18 and 19: glass, textured glass and weighted transparency. A pre-pass over every
// face (no culling) records the nearest depth of each pixel (17, 18) or its four nearest (19);
// then the quadrant workers add every face's colour to the pixels it covers. Corners carry the
// float depth and the view normal (and, textured, the texture coordinates read as unsigned).
#include "render/band_faces.h"
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

void drawFrontDepths(const FrameContext& c) {
    auto* depth = reinterpret_cast<float*>(c.frame.depth.data());
    forEachFaceInRowShares(c, [&](const RenderBand& rows, const FloatDepthCorner& a,
                                  const FloatDepthCorner& b, const FloatDepthCorner& d) {
        drawFrontDepthTriangle(a, b, d, depth, c.frame.w, c.frame.h, rows);
    });
}

void drawDepthLayers(const FrameContext& c) {
    auto* layers = reinterpret_cast<float*>(c.frame.depth.data());
    forEachFaceInRowShares(c, [&](const RenderBand& rows, const FloatDepthCorner& a,
                                  const FloatDepthCorner& b, const FloatDepthCorner& d) {
        drawDepthLayersTriangle(a, b, d, layers, c.frame.w, c.frame.h, rows);
    });
}

void drawGlassFaces(const FrameContext& c, const BandTask& task) {
    forEachLitTriangle(c, task, phongCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawGlassTriangle(a, b, d, lights, target, task.band);
                       });
}

void drawGlassTexturedFaces(const FrameContext& c, const BandTask& task) {
    forEachLitTriangle(c, task, phongTexturedCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawGlassTexturedTriangle(a, b, d, c.maps.texture.data(), lights, target,
                                                     task.band);
                       });
}

void drawWeightedFaces(const FrameContext& c, const BandTask& task) {
    forEachLitTriangle(c, task, phongTexturedCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawWeightedTriangle(a, b, d, c.maps.texture.data(), lights, target,
                                                task.band);
                       });
}

}  // namespace quorlane
