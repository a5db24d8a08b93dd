#include "render/dispatch.h"

#include <cmath>

namespace quorlane {

namespace {

RenderTarget fixedDepthTarget(const FrameContext& c) {
    return {c.frame.view.data(), reinterpret_cast<std::int32_t*>(c.frame.depth.data()), c.frame.w,
            c.frame.h};
}

FloatDepthTarget floatDepthTarget(const FrameContext& c) {
    return {c.frame.view.data(), reinterpret_cast<float*>(c.frame.depth.data()), c.frame.w,
            c.frame.h};
}

// Calls draw(face index, face) for every face that culling lets through.
template <typename Draw>
void forEachVisibleFace(const FrameContext& c, Draw draw) {
    const bool cull = c.buttons.isOn(ButtonId::Culling);
    const Face* faces = c.mesh.faces.data();
    const Vector3* normals = c.mesh.viewFaceNormals.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        if (cull && !std::signbit(normals[f].z)) continue;
        draw(f, faces[f]);
    }
}

bool insideView(const ScreenPoint& p, const FrameBuffers& frame) {
    return p.x >= 0 && p.x < frame.w && p.y >= 0 && p.y < frame.h;
}

// Calls draw(a, b) with the ends of every edge whose two ends lie inside the view.
template <typename Draw>
void forEachEdgeInView(const FrameContext& c, Draw draw) {
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t e = 0; e < c.mesh.edgeCount; ++e) {
        const Edge& edge = c.mesh.edges[e];
        if (insideView(p[edge.a], c.frame) && insideView(p[edge.b], c.frame)) draw(edge.a, edge.b);
    }
}

FlatVertex flatVertex(const ScreenPoint& p) { return {p.x, p.y, p.z}; }

GouraudVertex gouraudVertex(const ScreenPoint& p, std::uint32_t colour) {
    return {p.x,
            p.y,
            static_cast<std::uint16_t>(colour & 0xFF),
            static_cast<std::uint16_t>((colour >> 8) & 0xFF),
            static_cast<std::uint16_t>((colour >> 16) & 0xFF),
            p.z};
}

GouraudLineEnd gouraudLineEnd(const ScreenPoint& p, std::uint32_t colour) {
    return {p.x,
            p.y,
            {static_cast<float>(colour & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
             static_cast<float>((colour >> 16) & 0xFF), 1.0f}};
}

// The textured-line end of vertex v with map coordinates (s, t).
TexturedLineEnd texturedLineEnd(const ScreenPoint& p, int s, int t) {
    return {p.x, p.y, p.z, static_cast<std::int16_t>(s), static_cast<std::int16_t>(t)};
}

}  // namespace

void drawFlatFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const std::uint32_t* colour = c.values.faceLight.data();
    forEachVisibleFace(c, [&](std::uint32_t f, const Face& face) {
        drawFlatTriangle(flatVertex(p[face.v[0]]), flatVertex(p[face.v[1]]),
                         flatVertex(p[face.v[2]]), colour[f], target, band);
    });
}

void drawGouraudFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const std::uint32_t* light = c.values.vertexLight.data();
    forEachVisibleFace(c, [&](std::uint32_t, const Face& face) {
        const std::uint32_t a = face.v[0], b = face.v[1], d = face.v[2];
        drawGouraudTriangle(gouraudVertex(p[a], light[a]), gouraudVertex(p[b], light[b]),
                            gouraudVertex(p[d], light[d]), target, band);
    });
}

void drawFloatDepthFaces(const FrameContext& c, const RenderBand&) {
    const FloatDepthTarget target = floatDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const std::uint32_t* colour = c.values.faceLight.data();
    auto corner = [&](std::uint32_t v) { return FloatDepthCorner{p[v].x, p[v].y, s[v].z}; };
    forEachVisibleFace(c, [&](std::uint32_t f, const Face& face) {
        fillFloatDepthTriangle(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]),
                               colour[f], target);
    });
}

void drawGouraudLines(const FrameContext& c, const RenderBand&) {
    const ScreenPoint* p = c.values.points.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    const std::uint32_t* light = c.maps.light.data();
    forEachEdgeInView(c, [&](std::uint32_t a, std::uint32_t b) {
        // The two ends index the map in opposite orders: a with row from y, b with row from x.
        const std::uint32_t ca = texelAt(light, mapCoordinate(n[a].y), mapCoordinate(n[a].x));
        const std::uint32_t cb = texelAt(light, mapCoordinate(n[b].x), mapCoordinate(n[b].y));
        drawGouraudLine(gouraudLineEnd(p[a], ca), gouraudLineEnd(p[b], cb), c.frame.view.data(),
                        c.frame.w);
    });
}

void drawEnvMappedLines(const FrameContext& c, const RenderBand&) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    auto end = [&](std::uint32_t v) {
        return texturedLineEnd(p[v], mapCoordinate(n[v].x), mapCoordinate(n[v].y));
    };
    for (std::uint32_t e = 0; e < c.mesh.edgeCount; ++e) {
        const Edge& edge = c.mesh.edges[e];
        drawTexturedLine(end(edge.a), end(edge.b), c.maps.env.data(), target);
    }
}

void drawTexturedLines(const FrameContext& c, const RenderBand&) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const TexCoord* tex = c.mesh.texCoords.data();
    auto end = [&](std::uint32_t v) { return texturedLineEnd(p[v], tex[v].u, tex[v].v); };
    for (std::uint32_t e = 0; e < c.mesh.edgeCount; ++e) {
        const Edge& edge = c.mesh.edges[e];
        drawTexturedLine(end(edge.a), end(edge.b), c.maps.texture.data(), target);
    }
}

void drawWireFrame(const FrameContext& c, const RenderBand&) {
    const ScreenPoint* p = c.values.points.data();
    forEachEdgeInView(c, [&](std::uint32_t a, std::uint32_t b) {
        drawSimpleLine(p[a].x, p[a].y, p[b].x, p[b].y, 0x0000FF00, c.frame.view.data(), c.frame.w);
    });
}

void drawNodes(const FrameContext& c, const RenderBand&) {
    const ScreenPoint* p = c.values.points.data();
    std::uint32_t* view = c.frame.view.data();
    for (std::uint32_t v = 0; v < c.mesh.vertexCount; ++v) {
        if (insideView(p[v], c.frame)) view[p[v].y * c.frame.w + p[v].x] = 0x00FFFFFF;
    }
}

void renderBandTriangles(const FrameContext& c, const ShadingModeRow& row, int k) {
    if (row.drawBand == nullptr) return;
    row.drawBand(c, layoutBand(row.layout, k, c.frame.w, c.frame.h));
}

void dispatchBands(const FrameContext& c, const ShadingModeRow& row) {
    if (row.drawBand == nullptr) return;
    switch (row.layout) {
        case WorkerLayout::Halves:
        case WorkerLayout::Quadrants:
            c.workers.run(bandCount(row.layout),
                          [&](int k) { renderBandTriangles(c, row, k); });
            return;
        case WorkerLayout::CallingThread:
            renderBandTriangles(c, row, 1);
            return;
        case WorkerLayout::SetUpDraws:
            return;
    }
}

}  // namespace quorlane
