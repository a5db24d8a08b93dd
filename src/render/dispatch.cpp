#include "render/dispatch.h"

#include <array>
#include <chrono>
#include <cmath>
#include <type_traits>

#include "render/face_masks.h"
#include "render/half_split.h"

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

// Calls draw(face index, face) for every face that culling lets through and that has no
// hidden corner.
template <typename Draw>
void forEachVisibleFace(const FrameContext& c, Draw draw) {
    const bool cull = c.buttons.isOn(ButtonId::Culling);
    const Face* faces = c.mesh.faces.data();
    const Vector3* normals = c.mesh.viewFaceNormals.data();
    const ScreenPoint* p = c.values.points.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        if (passesCulling(cull, normals[f]) && !hasHiddenCorner(p, faces[f])) draw(f, faces[f]);
    }
}

// Calls draw(face index, face) for every face of the band task in storage order: those its
// face mask bit marks or, without masks, those that culling lets through and that touch the
// band (touchesBand, or touchesQuadrant for the quadrant layout). The tests run before the
// corners are gathered; the rasteriser applies them again, so the pixels do not change.
template <typename Draw>
void forEachBandFace(const FrameContext& c, const RenderBand& band, bool quadrant, Draw draw) {
    const Face* faces = c.mesh.faces.data();
    if (band.faceMaskBit != 0) {
        forEachMarkedFace(c.values.faceMasks.data(), c.mesh.faceCount, band.faceMaskBit,
                          [&](std::uint32_t f) { draw(f, faces[f]); });
        return;
    }
    const ScreenPoint* p = c.values.points.data();
    forEachVisibleFace(c, [&](std::uint32_t f, const Face& face) {
        if (quadrant ? touchesQuadrant(p, face, band) : touchesBand(p, face, band)) draw(f, face);
    });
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

FlatVertex flatVertex(const ScreenPoint& p) {
    return {p.x, p.y, p.z};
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

// ---- Corners of the map-reading and per-pixel modes ---------------------------------------

// What every corner of these modes may carry, gathered once per corner.
struct CornerValues {
    const ScreenPoint* points;
    const Vector3* normals;
    const TexCoord* tex;
    const Vector3* screen;

    // Screen point and texture coordinates only (no environment lookup).
    TexturedVertex textured(std::uint32_t v) const {
        return {points[v].x, points[v].y, points[v].z, tex[v].u, tex[v].v};
    }
    // The view normal, the float depth and, for the textured mode, the map coordinates read
    // as unsigned.
    PhongVertex phong(std::uint32_t v) const {
        return {points[v].x, points[v].y, screen[v].z, normals[v]};
    }
    PhongTexturedVertex phongTextured(std::uint32_t v) const {
        return {points[v].x,
                points[v].y,
                screen[v].z,
                normals[v],
                static_cast<std::uint16_t>(tex[v].u),
                static_cast<std::uint16_t>(tex[v].v)};
    }
};

CornerValues cornerValues(const FrameContext& c) {
    return {c.values.points.data(), c.mesh.viewVertexNormals.data(), c.mesh.texCoords.data(),
            c.mesh.screenPositions.data()};
}

// Calls draw(a, b, d) with the corner values of every face of the band task.
template <typename Corner, typename Draw>
void forEachVisibleTriangle(const FrameContext& c, const RenderBand& band, bool quadrant,
                            Corner corner, Draw draw) {
    forEachBandFace(c, band, quadrant, [&](std::uint32_t, const Face& face) {
        draw(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]));
    });
}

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

void drawFlatFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const std::uint32_t* colour = c.values.faceLight.data();
    forEachBandFace(c, band, false, [&](std::uint32_t f, const Face& face) {
        drawFlatTriangle(flatVertex(p[face.v[0]]), flatVertex(p[face.v[1]]),
                         flatVertex(p[face.v[2]]), colour[f], target, band);
    });
}

void drawGouraudFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const GouraudVertex* corner = c.values.gouraudVertices.data();
    forEachBandFace(c, band, false, [&](std::uint32_t, const Face& face) {
        drawGouraudTriangle(corner[face.v[0]], corner[face.v[1]], corner[face.v[2]], target, band);
    });
}

void drawFloatDepthFaces(const FrameContext& c, const RenderBand&) {
    const FloatDepthTarget target = floatDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const Vector3* s = c.mesh.screenPositions.data();
    const std::uint32_t* colour = c.values.faceLight.data();
    auto corner = [&](std::uint32_t v) { return FloatDepthCorner{p[v].x, p[v].y, s[v].z}; };
    forEachVisibleFace(c, [&](std::uint32_t f, const Face& face) {
        fillFloatDepthTriangle(corner(face.v[0]), corner(face.v[1]), corner(face.v[2]), colour[f],
                               target);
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
        if (!hasHiddenEnd(p, edge))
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
        if (!hasHiddenEnd(p, edge))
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

void drawEnvMappedFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* texEnv = c.values.texEnvVertices.data();
    // The environment coordinates stand in for the texture coordinates.
    auto corner = [&](std::uint32_t v) {
        const TexEnvVertex& t = texEnv[v];
        return TexturedVertex{t.x, t.y, t.z, t.e, t.f};
    };
    forEachVisibleTriangle(c, band, false, corner,
                           [&](const auto& a, const auto& b, const auto& d) {
                               drawTexturedTriangle(a, b, d, c.maps.env.data(), target, band);
                           });
}

void drawBumpFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* corner = c.values.texEnvVertices.data();
    forEachBandFace(c, band, false, [&](std::uint32_t, const Face& face) {
        drawBumpTriangle(corner[face.v[0]], corner[face.v[1]], corner[face.v[2]], c.maps.env.data(),
                         c.maps.bump.data(), target, band);
    });
}

void drawTexturedFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const CornerValues values = cornerValues(c);
    auto corner = [&](std::uint32_t v) { return values.textured(v); };
    forEachVisibleTriangle(c, band, false, corner,
                           [&](const auto& a, const auto& b, const auto& d) {
                               drawTexturedTriangle(a, b, d, c.maps.texture.data(), target, band);
                           });
}

void drawLitTexturedFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const CornerValues values = cornerValues(c);
    const GouraudVertex* gouraud = c.values.gouraudVertices.data();
    auto corner = [&](std::uint32_t v) {
        const TexturedVertex t = values.textured(v);
        const GouraudVertex& lit = gouraud[v];
        return LitTexturedVertex{t.x, t.y, t.z, lit.b, lit.g, lit.r, t.s, t.t};
    };
    forEachVisibleTriangle(
        c, band, false, corner, [&](const auto& a, const auto& b, const auto& d) {
            drawLitTexturedTriangle(a, b, d, c.maps.texture.data(), target, band);
        });
}

void drawDoubleTexturedFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* corner = c.values.texEnvVertices.data();
    forEachBandFace(c, band, false, [&](std::uint32_t, const Face& face) {
        drawDoubleTexturedTriangle(corner[face.v[0]], corner[face.v[1]], corner[face.v[2]],
                                   c.maps.texture.data(), c.maps.env.data(), target, band);
    });
}

void drawBumpTexturedFaces(const FrameContext& c, const RenderBand& band) {
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* texEnv = c.values.texEnvVertices.data();
    auto corner = [&](std::uint32_t v) {
        const TexEnvVertex& t = texEnv[v];
        return BumpTexturedVertex{t.x, t.y, t.z, t.s, t.t, t.e, t.f, t.s, t.t};
    };
    forEachVisibleTriangle(
        c, band, false, corner, [&](const auto& a, const auto& b, const auto& d) {
            drawBumpTexturedTriangle(a, b, d, c.maps.env.data(), c.maps.bump.data(),
                                     c.maps.texture.data(), target, band);
        });
}

void drawPhongFaces(const FrameContext& c, const RenderBand& band) {
    const float* table = phongLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    const FloatDepthTarget target = floatDepthTarget(c);
    const auto* depth2 = reinterpret_cast<const float*>(c.frame.depth2.data());
    const CornerValues values = cornerValues(c);
    auto corner = [&](std::uint32_t v) { return values.phong(v); };
    forEachVisibleTriangle(c, band, true, corner, [&](const auto& a, const auto& b, const auto& d) {
        drawPhongTriangle(a, b, d, kPhongBaseColour, lights, depth2, target, band);
    });
}

void drawPhongTexturedFaces(const FrameContext& c, const RenderBand& band) {
    const float* table = phongLightTable(c);
    if (table == nullptr) return;
    const PhongLightLanes lights(table);
    const FloatDepthTarget target = floatDepthTarget(c);
    const CornerValues values = cornerValues(c);
    auto corner = [&](std::uint32_t v) { return values.phongTextured(v); };
    forEachVisibleTriangle(c, band, true, corner, [&](const auto& a, const auto& b, const auto& d) {
        drawPhongTexturedTriangle(a, b, d, c.maps.texture.data(), lights, target, band);
    });
}

RenderBand frameBand(const FrameContext& c, const ShadingModeRow& row, int k) {
    RenderBand band = layoutBand(row.layout, k, c.frame.w, c.frame.h);
    static_assert(kHalfParts == 2, "the kept split rows divide each half in two");
    if (row.layout == WorkerLayout::Halves) {
        const int split = splitRowFor(c.values.halfSplitRows[k / 2], band.lo, band.hi);
        (k % 2 == 0 ? band.rowHi : band.rowLo) = split;
    }
    return band;
}

void dispatchBands(const FrameContext& c, const ShadingModeRow& row) {
    if (row.drawBand == nullptr) return;
    switch (row.layout) {
        case WorkerLayout::Halves:
        case WorkerLayout::Quadrants:
            break;
        case WorkerLayout::CallingThread:
            row.drawBand(c, layoutBand(row.layout, 1, c.frame.w, c.frame.h));
            return;
        case WorkerLayout::SetUpDraws:
            return;
    }
    const int count = bandCount(row.layout);
    std::array<RenderBand, 4> bands{};
    for (int k = 0; k < count; ++k) bands[k] = frameBand(c, row, k);
    if (walksFaceMasks(row) && reserveFaceMasks(c.values.faceMasks, c.mesh.faceCount)) {
        const bool cull = c.buttons.isOn(ButtonId::Culling);
        const bool quadrants = row.layout == WorkerLayout::Quadrants;
        c.workers.run(kValueShares, [&](int share) {
            computeFaceMasks(c.mesh, c.values.points.data(), cull, bands.data(), count, quadrants,
                             c.values.faceMasks.data(), share);
        });
        for (int k = 0; k < count; ++k) bands[k].faceMaskBit = static_cast<std::uint8_t>(1u << k);
    }
    std::array<double, 4> seconds{};
    c.workers.run(count, [&](int k) {
        const auto start = std::chrono::steady_clock::now();
        row.drawBand(c, bands[k]);
        seconds[k] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (row.layout == WorkerLayout::Halves) {
        for (int h = 0; h < 2; ++h) {
            const RenderBand& upper = bands[2 * h];
            c.values.halfSplitRows[h] =
                nextSplitRow(upper.lo, upper.hi, upper.rowHi, seconds[2 * h], seconds[2 * h + 1]);
        }
    }
}

}  // namespace quorlane
