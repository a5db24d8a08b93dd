// What the per-pixel lit modes (15 to 20) share: the three lights as the rasterisers read them,
// the corners they hand over and the walk over a band task's faces with both. Internal to the mode
// routines (render/mode_routines.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "raster/raster.h"
#include "render/band_faces.h"
#include "render/band_task.h"
#include "render/frame_context.h"
#include "render/frame_values.h"

namespace quorlane {

// The per-pixel modes read the three lights as consecutive four-float vectors; without lights
// (nullptr) they draw no faces.
static_assert(std::is_standard_layout_v<PixelLight> &&
              sizeof(PixelLights) == kPhongLightCount * kPhongLightFloats * sizeof(float));
inline const float* pixelLightTable(const FrameContext& c) {
    return c.pixelLights == nullptr ? nullptr
                                    : reinterpret_cast<const float*>(c.pixelLights->data());
}

// corner(v): the rounded screen point with the float depth and the view normal.
inline auto phongCorner(const FrameContext& c) {
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    return [p, s, n](std::uint32_t v) { return PhongVertex{p[v].x, p[v].y, s[v].z, n[v]}; };
}

// corner(v): as phongCorner with the texture coordinates read as unsigned.
inline auto phongTexturedCorner(const FrameContext& c) {
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    const TexCoord* tex = c.mesh.texCoords.data();
    return [p, s, n, tex](std::uint32_t v) {
        return PhongTexturedVertex{p[v].x,
                                   p[v].y,
                                   s[v].z,
                                   n[v],
                                   static_cast<std::uint16_t>(tex[v].u),
                                   static_cast<std::uint16_t>(tex[v].v)};
    };
}

// Calls draw(a, b, c, lights, target) for every face that walk(visit) hands to visit(face), with
// the corners made by makeCorner(context) (one of the corner rules above), the lights in the
// rasterisers' form and the float-depth target; without lights nothing is drawn.
template <typename Walk, typename MakeCorner, typename Draw>
void drawLitFaces(const FrameContext& c, Walk walk, MakeCorner makeCorner, Draw draw) {
    const float* table = pixelLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    const FloatDepthTarget target = floatDepthTarget(c);
    const auto corner = makeCorner(c);
    walk([&](const Face& face) {
        draw(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]), lights, target);
    });
}

// Every face of the task.
template <typename MakeCorner, typename Draw>
void forEachLitTriangle(const FrameContext& c, const BandTask& task, MakeCorner makeCorner,
                        Draw draw) {
    drawLitFaces(
        c,
        [&](const auto& visit) {
            forEachBandFace(c, task, [&](std::uint32_t, const Face& face) { visit(face); });
        },
        makeCorner, draw);
}

// The faces of the task that can reach a pixel of its quadrant (task.band): those marked with
// both the task's bit and its reach bit (eight masks tested at a time), or without masks those
// of the task that pass reachesQuadrant.
template <typename MakeCorner, typename Draw>
void forEachLitTriangleInQuadrant(const FrameContext& c, const BandTask& task,
                                  MakeCorner makeCorner, Draw draw) {
    drawLitFaces(
        c,
        [&](const auto& visit) {
            const Face* faces = c.mesh.faces.data();
            if (task.faceMaskBit != 0) {
                forEachMarkedReachingFace(c.values.faceMasks.data(), c.mesh.faceCount,
                                          task.faceMaskBit,
                                          [&](std::uint32_t f) { visit(faces[f]); });
                return;
            }
            const ScreenPoint* p = c.values.points.data();
            forEachBandFace(c, task, [&](std::uint32_t, const Face& face) {
                if (reachesQuadrant(p, face, task.band)) visit(face);
            });
        },
        makeCorner, draw);
}

}  // namespace quorlane
