// Modes 15 and 16: per-pixel lighting with the three lights of the per-pixel modes, in the
// quadrants. Corners carry the float depth and the view normal (and, for the textured mode, the
// texture coordinates read as unsigned).
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

namespace {

// The base colour of mode 15: red 0xAA, green 0x33, blue 0x33.
constexpr std::uint32_t kPhongBaseColour = 0x00AA3333u;

}  // namespace

void drawPhongFaces(const FrameContext& c, const BandTask& task) {
    const auto* depth2 = reinterpret_cast<const float*>(c.frame.depth2.data());
    forEachLitTriangle(c, task, phongCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawPhongTriangle(a, b, d, kPhongBaseColour, lights, depth2, target,
                                             task.band);
                       });
}

void drawPhongTexturedFaces(const FrameContext& c, const BandTask& task) {
    forEachLitTriangle(c, task, phongTexturedCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawPhongTexturedTriangle(a, b, d, c.maps.texture.data(), lights, target,
                                                     task.band);
                       });
}

}  // namespace quorlane
