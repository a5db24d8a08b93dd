// Modes 9, 11, 12, 13 and 14: the edges and the vertices of the mesh, drawn on the calling
// thread over the whole view (the task's band is not read). Modes 9 and 13 skip an edge unless
// both its ends lie inside the view; the textured lines (11, 12) make that test themselves.
#include "render/band_faces.h"
#include "render/mode_routines.h"

namespace quorlane {

namespace {

bool bothInView(const ScreenPoint& a, const ScreenPoint& b, const FrameBuffers& frame) {
    return insideView(a, frame) && insideView(b, frame);
}

GouraudLineEnd gouraudLineEnd(const ScreenPoint& p, std::uint32_t colour) {
    return {p.x,
            p.y,
            {static_cast<float>(colour & 0xFF), static_cast<float>((colour >> 8) & 0xFF),
             static_cast<float>((colour >> 16) & 0xFF), 1.0f}};
}

// The textured-line end of screen point p with map coordinates (s, t).
TexturedLineEnd texturedLineEnd(const ScreenPoint& p, int s, int t) {
    return {p.x, p.y, p.z, static_cast<std::int16_t>(s), static_cast<std::int16_t>(t)};
}

}  // namespace

void drawGouraudLines(const FrameContext& c, const BandTask&) {
    const ScreenPoint* p = c.values.points.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    const std::uint32_t* light = c.maps.light.data();
    forEachEdge(c, [&](std::uint32_t a, std::uint32_t b) {
        if (!bothInView(p[a], p[b], c.frame)) return;
        // The two ends index the map in opposite orders: a with row from y, b with row from x.
        const std::uint32_t ca = texelAt(light, mapCoordinate(n[a].y), mapCoordinate(n[a].x));
        const std::uint32_t cb = texelAt(light, mapCoordinate(n[b].x), mapCoordinate(n[b].y));
        drawGouraudLine(gouraudLineEnd(p[a], ca), gouraudLineEnd(p[b], cb), c.frame.view.data(),
                        c.frame.w);
    });
}

// The environment coordinates (e from n.x, f from n.y) of each end address the EnvMap.
void drawEnvMappedLines(const FrameContext& c, const BandTask&) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const Vector3* n = c.mesh.viewVertexNormals.data();
    auto end = [&](std::uint32_t v) {
        return texturedLineEnd(p[v], mapCoordinate(n[v].x), mapCoordinate(n[v].y));
    };
    forEachEdge(c, [&](std::uint32_t a, std::uint32_t b) {
        drawTexturedLine(end(a), end(b), c.maps.env.data(), target);
    });
}

void drawTexturedLines(const FrameContext& c, const BandTask&) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const TexCoord* tex = c.mesh.texCoords.data();
    auto end = [&](std::uint32_t v) { return texturedLineEnd(p[v], tex[v].u, tex[v].v); };
    forEachEdge(c, [&](std::uint32_t a, std::uint32_t b) {
        drawTexturedLine(end(a), end(b), c.maps.texture.data(), target);
    });
}

void drawWireFrame(const FrameContext& c, const BandTask&) {
    const ScreenPoint* p = c.values.points.data();
    forEachEdge(c, [&](std::uint32_t a, std::uint32_t b) {
        if (!bothInView(p[a], p[b], c.frame)) return;
        drawSimpleLine(p[a].x, p[a].y, p[b].x, p[b].y, 0x0000FF00, c.frame.view.data(), c.frame.w);
    });
}

// Every vertex inside the view becomes one white pixel; no depth, no culling.
void drawNodes(const FrameContext& c, const BandTask&) {
    const ScreenPoint* p = c.values.points.data();
    std::uint32_t* view = c.frame.view.data();
    for (std::uint32_t v = 0; v < c.mesh.vertexCount; ++v) {
        if (insideView(p[v], c.frame)) view[p[v].y * c.frame.w + p[v].x] = 0x00FFFFFF;
    }
}

}  // namespace quorlane
