// Modes 17, 18 and 19: glass, textured glass and weighted transparency. A pre-pass over every
// face (no culling) records the nearest depth of each pixel (17, 18) or its four nearest (19);
// then every face adds its colour to the pixels it covers. Each quadrant worker runs both
// passes for its own quadrant. Corners carry the
// float depth and the view normal (and, textured, the texture coordinates read as unsigned).
#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>

#include "raster/target.h"
#include "render/band_faces.h"
#include "render/mode_routines.h"
#include "render/pixel_lights.h"

namespace quorlane {

namespace {

// Calls visit(face) for the faces of the quadrant's pre-pass: every face in storage order,
// without culling, except those that cannot reach a pixel of the quadrant and those with a
// hidden corner: the faces the task's reach bit marks, or without masks those that pass the
// tests here.
template <typename Visit>
void forEachFaceOverQuadrant(const FrameContext& c, const BandTask& task, Visit visit) {
    const Face* faces = c.mesh.faces.data();
    if (task.faceMaskBit != 0) {
        forEachMarkedFace(c.values.faceMasks.data(), c.mesh.faceCount, reachBitOf(task.faceMaskBit),
                          [&](std::uint32_t f) { visit(faces[f]); });
        return;
    }
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        const Face& face = faces[f];
        if (!reachesQuadrant(p, face, task.band) || hasHiddenCorner(p, face)) continue;
        visit(face);
    }
}

// Fills with the cleared depth, `layers` floats per pixel, the pixels of the quadrant that
// faces can reach: the rectangle of the screen points with a finite position, with a row and
// a column of slack around it, within the quadrant. Every pixel either pass of the quadrant
// reads or writes lies there (a face's pixels lie between its corner rows and columns, and
// faces with a hidden corner are not drawn), so the other pixels need no clearing: the frame
// reads them nowhere. A clear of the whole quadrant gives the same picture at several times
// the memory traffic (four layers of a mostly empty view in mode 19).
void clearReachedDepths(const FrameContext& c, const RenderBand& q, int layers) {
    const ScreenPoint* p = c.values.points.data();
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (std::uint32_t v = 0; v < c.mesh.vertexCount; ++v) {
        if (p[v].hidden != 0) continue;
        left = std::min(left, int{p[v].x});
        right = std::max(right, int{p[v].x});
        top = std::min(top, int{p[v].y});
        bottom = std::max(bottom, int{p[v].y});
    }
    if (left > right) return;
    const int x0 = std::max(left - 1, q.columnLo()), x1 = std::min(right + 2, q.columnHi());
    const int y0 = std::max(top, q.drawnRowLo()), y1 = std::min(bottom + 1, q.drawnRowHi());
    if (x0 >= x1) return;
    auto* depth = reinterpret_cast<std::uint32_t*>(c.frame.depth.data());
    const std::uint32_t clear = std::bit_cast<std::uint32_t>(kFloatDepthClear);
    const auto count = static_cast<std::size_t>(x1 - x0) * layers;
    for (int y = y0; y < y1; ++y) {
        const std::size_t first = (static_cast<std::size_t>(y) * c.frame.w + x0) * layers;
        fillDwords(depth + first, count, clear);
    }
}

// The pre-pass of the quadrant, after the clear of the pixels it can reach: each pixel of the
// quadrant gets the depth the pass over the whole view gives it. A worker's main pass reads
// the depths of its own quadrant only, so it needs no other worker's pre-pass, and the result
// is that of one pass over the view before any main pass.
template <typename Draw>
void drawPrePass(const FrameContext& c, const BandTask& task, int layers, Draw draw) {
    clearReachedDepths(c, task.band, layers);
    const auto corner = depthCorner(c);
    forEachFaceOverQuadrant(c, task, [&](const Face& face) {
        draw(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
    });
}

void drawFrontDepths(const FrameContext& c, const BandTask& task) {
    auto* depth = reinterpret_cast<float*>(c.frame.depth.data());
    const RenderBand& q = task.band;
    drawPrePass(
        c, task, 1,
        [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            drawFrontDepthTriangle(a, b, d, depth, c.frame.w, c.frame.h, q);
        });
}

void drawDepthLayers(const FrameContext& c, const BandTask& task) {
    auto* layers = reinterpret_cast<float*>(c.frame.depth.data());
    const RenderBand& q = task.band;
    drawPrePass(
        c, task, kDepthLayers,
        [&](const FloatDepthCorner& a, const FloatDepthCorner& b, const FloatDepthCorner& d) {
            drawDepthLayersTriangle(a, b, d, layers, c.frame.w, c.frame.h, q);
        });
}

// The main pass of the quadrant: every face that can reach it drawn by the family's batch, so
// that the pixels of consecutive faces share their groups of four.
template <TransparentFamily Family, typename MakeCorner>
void addFaces(const FrameContext& c, const BandTask& task, MakeCorner makeCorner) {
    const float* table = pixelLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    TransparentBatch<Family> batch(c.maps.texture.data(), lights, floatDepthTarget(c), task.band);
    forEachLitTriangleInQuadrant(c, task, makeCorner,
                                 [&](const auto& a, const auto& b, const auto& d, const auto&,
                                     const FloatDepthTarget&) { batch.draw(a, b, d); });
}

}  // namespace

void drawGlassFaces(const FrameContext& c, const BandTask& task) {
    drawFrontDepths(c, task);
    addFaces<TransparentFamily::Glass>(c, task, phongCorner);
}

void drawGlassTexturedFaces(const FrameContext& c, const BandTask& task) {
    drawFrontDepths(c, task);
    addFaces<TransparentFamily::TexturedGlass>(c, task, phongTexturedCorner);
}

void drawWeightedFaces(const FrameContext& c, const BandTask& task) {
    drawDepthLayers(c, task);
    addFaces<TransparentFamily::Weighted>(c, task, phongTexturedCorner);
}

}  // namespace quorlane
