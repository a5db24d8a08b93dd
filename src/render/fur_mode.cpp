// Mode 21: fur in the quadrants. Corners as the textured Phong mode's (float depth, view
// normal, texture coordinates read as unsigned); the hairs read the first seven layers of the
// fur maps.
#include "render/band_faces.h"
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

void drawFurFaces(const FrameContext& c, const BandTask& task) {
    const float* table = pixelLightTable(c);
    if (table == nullptr || c.maps.fur.size() < kFurHairs * kMapTexels) return;
    const PhongLightLanes lights(table);
    const FloatDepthTarget target = floatDepthTarget(c);
    const std::uint8_t* fur = c.maps.fur.data();
    forEachBandTriangle(c, task, phongTexturedCorner(c),
                        [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
                            drawFurTriangle(a, b, d, fur, lights, target, task.band);
                        });
}

}  // namespace quorlane
