// Mode 21: fur in the quadrants. Corners as the textured Phong mode's (float depth, view
// normal, texture coordinates read as unsigned); the hairs read the texel groups of the first
// eight layers of the fur maps (core/fur_layout.h), and without them the mode draws no faces.
// Faces that cannot reach a pixel of the quadrant plant no hair in it either, so they are left
// before their corners are made.
#include "core/fur_layout.h"
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

void drawFurFaces(const FrameContext& c, const BandTask& task) {
    if (c.maps.fur.size() < kFurTexelLayers * kMapTexels) return;
    const float* table = pixelLightTable(c);
    if (table == nullptr) return;
    // One batch for the band, so that the pixels of consecutive faces share their groups.
    const PhongLightLanes lights(table);
    FurBatch batch(c.maps.fur.data(), lights, floatDepthTarget(c), task.band);
    forEachLitTriangleInQuadrant(c, task, phongTexturedCorner,
                                 [&](const auto& a, const auto& b, const auto& d, const auto&,
                                     const FloatDepthTarget&) { batch.draw(a, b, d); });
}

}  // namespace quorlane
