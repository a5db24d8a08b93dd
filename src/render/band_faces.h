// How the mode routines walk the mesh: the faces of a band task with each corner gathered by one
// rule, the edges, and the targets they draw into. Internal to the mode routines
// (render/mode_routines.h).
//
// Every face routine names how it makes one corner from a vertex index (corner(v), which may
// return a reference into a per-frame array of render/frame_values.h or build a small vertex
// from several) and what it draws with the three corners; forEachBandTriangle does the rest:
// culling, the task's band test or face mask, storage order.
#pragma once

#include <cstdint>

#include "model/mesh.h"
#include "raster/raster.h"
#include "render/band_task.h"
#include "render/face_masks.h"
#include "render/frame_context.h"
#include "render/frame_values.h"

namespace quorlane {

inline RenderTarget fixedDepthTarget(const FrameContext& c) {
    return {c.frame.view.data(), reinterpret_cast<std::int32_t*>(c.frame.depth.data()), c.frame.w,
            c.frame.h};
}

inline FloatDepthTarget floatDepthTarget(const FrameContext& c) {
    return {c.frame.view.data(), reinterpret_cast<float*>(c.frame.depth.data()), c.frame.w,
            c.frame.h};
}

// Calls draw(face index, face) for every face that culling lets through, that has no hidden
// corner and that passes test(face), in storage order.
template <typename Test, typename Draw>
void forEachVisibleFaceThat(const FrameContext& c, Test test, Draw draw) {
    const bool cull = c.buttons.isOn(ButtonId::Culling);
    const Face* faces = c.mesh.faces.data();
    const Vector3* normals = c.mesh.viewFaceNormals.data();
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        if (passesCulling(cull, normals[f]) && !hasHiddenCorner(p, faces[f]) && test(faces[f])) {
            draw(f, faces[f]);
        }
    }
}

// Calls draw(face index, face) for every face of the task in storage order: those its face
// mask bit marks or, without masks, those that culling lets through and that pass the task's
// band test (chosen once here, outside the loop over the faces).
template <typename Draw>
void forEachBandFace(const FrameContext& c, const BandTask& task, Draw draw) {
    const Face* faces = c.mesh.faces.data();
    if (task.faceMaskBit != 0) {
        forEachMarkedFace(c.values.faceMasks.data(), c.mesh.faceCount, task.faceMaskBit,
                          [&](std::uint32_t f) { draw(f, faces[f]); });
        return;
    }
    const ScreenPoint* p = c.values.points.data();
    const RenderBand& band = task.band;
    switch (task.test) {
        case BandTest::Rows:
            forEachVisibleFaceThat(
                c, [&](const Face& face) { return touchesBand(p, face, band); }, draw);
            return;
        case BandTest::Quadrant:
            forEachVisibleFaceThat(
                c, [&](const Face& face) { return touchesQuadrant(p, face, band); }, draw);
            return;
        case BandTest::WholeView:
            forEachVisibleFaceThat(
                c, [](const Face&) { return true; }, draw);
            return;
    }
}

// Calls draw(face index, corner(v0), corner(v1), corner(v2)) for every face of the task.
template <typename Corner, typename Draw>
void forEachBandTriangle(const FrameContext& c, const BandTask& task, Corner corner, Draw draw) {
    forEachBandFace(c, task, [&](std::uint32_t f, const Face& face) {
        draw(f, corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
    });
}

// corner(v): the rounded screen point with the float depth.
inline auto depthCorner(const FrameContext& c) {
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    return [p, s](std::uint32_t v) { return FloatDepthCorner{p[v].x, p[v].y, s[v].z}; };
}

// A pass over the whole view that runs before the band workers (the fragment count of depth
// peeling) shares the view's rows out over the pool's workers (forEachViewRowPart): each part
// draws its rows, every face in storage order and without culling, as
// draw(rows, corner(v0), corner(v1), corner(v2)) with the depth corners above. Every pixel
// still sees the same faces in the same order, so the result is the one pass of the whole view
// on one thread gives. A face whose rows all lie outside a part is left there before its
// corners are made.
template <typename Draw>
void forEachFaceInRowShares(const FrameContext& c, Draw draw) {
    const ScreenPoint* p = c.values.points.data();
    const Face* faces = c.mesh.faces.data();
    const auto corner = depthCorner(c);
    forEachViewRowPart(c, [&](const RenderBand& rows) {
        for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
            const Face& face = faces[f];
            if (!rows.meetsDrawnRows(p[face.v[0]].y, p[face.v[1]].y, p[face.v[2]].y) ||
                hasHiddenCorner(p, face)) {
                continue;
            }
            draw(rows, corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
        }
    });
}

inline bool insideView(const ScreenPoint& p, const FrameBuffers& frame) {
    return p.x >= 0 && p.x < frame.w && p.y >= 0 && p.y < frame.h;
}

// Calls draw(a, b) with the vertex indices of the ends of every edge without a hidden end, in
// storage order.
template <typename Draw>
void forEachEdge(const FrameContext& c, Draw draw) {
    const Edge* edges = c.mesh.edges.data();
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t e = 0; e < c.mesh.edgeCount; ++e) {
        if (!hasHiddenEnd(p, edges[e])) draw(edges[e].a, edges[e].b);
    }
}

}  // namespace quorlane
