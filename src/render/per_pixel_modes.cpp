// Modes 15 and 16: per-pixel lighting with the three lights of the per-pixel modes, in the
// quadrants. Corners carry the float depth and the view normal (and, for the textured mode, the
// texture coordinates read as unsigned).
#include <type_traits>

#include "render/band_faces.h"
#include "render/mode_routines.h"

namespace quorlane {

namespace {

// The per-pixel modes read the three lights as consecutive four-float vectors.
static_assert(std::is_standard_layout_v<PixelLight> &&
              sizeof(PixelLights) == kPhongLightCount * kPhongLightFloats * sizeof(float));
const float* phongLightTable(const FrameContext& c) {
    return c.pixelLights == nullptr ? nullptr
                                    : reinterpret_cast<const float*>(c.pixelLights->data());
}

// The base colour of mode 15: red 0xAA, green 0x33, blue 0x33.
constexpr std::uint32_t kPhongBaseColour = 0x00AA3333u;

}  // namespace

void drawPhongFaces(const FrameContext& c, const BandTask& task) {
    const float* table = phongLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    const FloatDepthTarget target = floatDepthTarget(c);
    const auto* depth2 = reinterpret_cast<const float*>(c.frame.depth2.data());
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    auto corner = [&](std::uint32_t v) { return PhongVertex{p[v].x, p[v].y, s[v].z, n[v]}; };
    forEachBandTriangle(
        c, task, corner, [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
            drawPhongTriangle(a, b, d, kPhongBaseColour, lights, depth2, target, task.band);
        });
}

void drawPhongTexturedFaces(const FrameContext& c, const BandTask& task) {
    const float* table = phongLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    const FloatDepthTarget target = floatDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    const TexCoord* tex = c.mesh.texCoords.data();
    auto corner = [&](std::uint32_t v) {
        return PhongTexturedVertex{p[v].x,
                                   p[v].y,
                                   s[v].z,
                                   n[v],
                                   static_cast<std::uint16_t>(tex[v].u),
                                   static_cast<std::uint16_t>(tex[v].v)};
    };
    forEachBandTriangle(
        c, task, corner, [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
            drawPhongTexturedTriangle(a, b, d, c.maps.texture.data(), lights, target, task.band);
        });
}

}  // namespace quorlane
