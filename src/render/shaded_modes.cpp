// Modes 1, 2 and 10: one colour per face from the mean normal (flat, and flat against float
// depths), or the vertex light colours interpolated (Gouraud).
#include "render/band_faces.h"
#include "render/mode_routines.h"

namespace quorlane {

void drawFlatFaces(const FrameContext& c, const BandTask& task) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const std::uint32_t* colour = c.values.faceLight.data();
    auto corner = [&](std::uint32_t v) { return FlatVertex{p[v].x, p[v].y, p[v].z}; };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t f, const auto& a, const auto& b, const auto& d) {
                            drawFlatTriangle(a, b, d, colour[f], target, task.band);
                        });
}

void drawGouraudFaces(const FrameContext& c, const BandTask& task) {
    const RenderTarget target = fixedDepthTarget(c);
    const GouraudVertex* gouraud = c.values.gouraudVertices.data();
    auto corner = [&](std::uint32_t v) -> const GouraudVertex& { return gouraud[v]; };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
                            drawGouraudTriangle(a, b, d, target, task.band);
                        });
}

// The whole view on the calling thread: the float-depth walker clips to the view itself.
void drawFloatDepthFaces(const FrameContext& c, const BandTask& task) {
    const FloatDepthTarget target = floatDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const std::uint32_t* colour = c.values.faceLight.data();
    auto corner = [&](std::uint32_t v) { return FloatDepthCorner{p[v].x, p[v].y, s[v].z}; };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t f, const auto& a, const auto& b, const auto& d) {
                            fillFloatDepthTriangle(a, b, d, colour[f], target);
                        });
}

}  // namespace quorlane
