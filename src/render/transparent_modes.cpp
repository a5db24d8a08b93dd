// Modes 17, 18 and 19: glass, textured glass and weighted transparency. A pre-pass over every
// face (no culling) records the nearest depth of each pixel (17, 18) or its four nearest (19);
// then every face adds its colour to the pixels it covers. Each quadrant worker runs both
// passes for its own quadrant. Corners carry the
// float depth and the view normal (and, textured, the texture coordinates read as unsigned).
#include "render/band_faces.h"
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

namespace {

// The pre-pass of the quadrant: every face in storage order, without culling, onto the
// quadrant's pixels only, each pixel with the depth the pass over the whole view gives it. A
// worker's main pass reads the depths of its own quadrant only, so it needs no other worker's
// pre-pass, and the result is that of one pass over the view before any main pass. A face
// whose rows or columns all lie outside the quadrant, or that has a hidden corner, is left
// before its corners are made.
template <typename Draw>
void forEachFaceOverQuadrant(const FrameContext& c, const RenderBand& q, Draw draw) {
    const ScreenPoint* p = c.values.points.data();
    const Face* faces = c.mesh.faces.data();
    const auto corner = depthCorner(c);
    const int lo = q.drawnRowLo(), hi = q.drawnRowHi();
    const int left = q.columnLo(), right = q.columnHi();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        const Face& face = faces[f];
        const ScreenPoint &a = p[face.v[0]], &b = p[face.v[1]], &d = p[face.v[2]];
        // Rows y(top) .. y(bottom) - 1 meet lo .. hi - 1; span columns lie between the corner
        // columns, and a span covers its left end up to its right end, not including it.
        const bool rows =
            ((a.y < hi) | (b.y < hi) | (d.y < hi)) & ((a.y > lo) | (b.y > lo) | (d.y > lo));
        const bool columns = ((a.x < right) | (b.x < right) | (d.x < right)) &
                             ((a.x > left) | (b.x > left) | (d.x > left));
        if (!(rows & columns) || hasHiddenCorner(p, face)) continue;
        draw(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
    }
}

void drawFrontDepths(const FrameContext& c, const RenderBand& q) {
    auto* depth = reinterpret_cast<float*>(c.frame.depth.data());
    forEachFaceOverQuadrant(
        c, q, [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            drawFrontDepthTriangle(a, b, d, depth, c.frame.w, c.frame.h, q);
        });
}

void drawDepthLayers(const FrameContext& c, const RenderBand& q) {
    auto* layers = reinterpret_cast<float*>(c.frame.depth.data());
    forEachFaceOverQuadrant(
        c, q, [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            drawDepthLayersTriangle(a, b, d, layers, c.frame.w, c.frame.h, q);
        });
}

}  // namespace

void drawGlassFaces(const FrameContext& c, const BandTask& task) {
    drawFrontDepths(c, task.band);
    forEachLitTriangle(c, task, phongCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawGlassTriangle(a, b, d, lights, target, task.band);
                       });
}

void drawGlassTexturedFaces(const FrameContext& c, const BandTask& task) {
    drawFrontDepths(c, task.band);
    forEachLitTriangle(c, task, phongTexturedCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawGlassTexturedTriangle(a, b, d, c.maps.texture.data(), lights, target,
                                                     task.band);
                       });
}

void drawWeightedFaces(const FrameContext& c, const BandTask& task) {
    drawDepthLayers(c, task.band);
    forEachLitTriangle(c, task, phongTexturedCorner,
                       [&](const auto& a, const auto& b, const auto& d, const auto& lights,
                           const FloatDepthTarget& target) {
                           drawWeightedTriangle(a, b, d, c.maps.texture.data(), lights, target,
                                                task.band);
                       });
}

}  // namespace quorlane
