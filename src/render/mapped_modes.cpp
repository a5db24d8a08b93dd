// Modes 3 to 8: the routines that read the texture, the environment and the bump map. Their
// corners come from the per-frame vertex values (render/frame_values.h): the screen point, the
// texture coordinates (s, t), the environment coordinates (e, f) of the view normal and the
// vertex light.
#include "render/band_faces.h"
#include "render/mode_routines.h"

namespace quorlane {

// The environment coordinates stand in for the texture coordinates.
void drawEnvMappedFaces(const FrameContext& c, const BandTask& task) {
    // Reads the TexEnv corners, so the frame's set must include kTexEnvVertices.
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* texEnv = c.values.texEnvVertices.data();
    auto corner = [&](std::uint32_t v) {
        const TexEnvVertex& t = texEnv[v];
        // A normal facing along z has e = f = 255 and so samples the middle of the map.
        return TexturedVertex{t.x, t.y, t.z, t.e, t.f};
    };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
                            drawTexturedTriangle(a, b, d, c.maps.env.data(), target, task.band);
                        });
}

void drawBumpFaces(const FrameContext& c, const BandTask& task) {
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* texEnv = c.values.texEnvVertices.data();
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // corner for every call.
    auto corner = [&](std::uint32_t v) -> const TexEnvVertex& { return texEnv[v]; };
    forEachBandTriangle(
        c, task, corner, [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
            drawBumpTriangle(a, b, d, c.maps.env.data(), c.maps.bump.data(), target, task.band);
        });
}

// Takes the texture coordinates straight from the mesh, so of the per-frame vertex values this
// needs the screen points alone.
void drawTexturedFaces(const FrameContext& c, const BandTask& task) {
    const RenderTarget target = fixedDepthTarget(c);
    const ScreenPoint* p = c.values.points.data();
    const TexCoord* tex = c.mesh.texCoords.data();
    auto corner = [&](std::uint32_t v) {
        // u and v pass through unchanged; unlike map coordinates, they are not clamped here.
        return TexturedVertex{p[v].x, p[v].y, p[v].z, tex[v].u, tex[v].v};
    };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
                            drawTexturedTriangle(a, b, d, c.maps.texture.data(), target, task.band);
                        });
}

// Needs the Gouraud corners, which in turn need the screen points and the vertex light in the same
// set.
void drawLitTexturedFaces(const FrameContext& c, const BandTask& task) {
    const RenderTarget target = fixedDepthTarget(c);
    const GouraudVertex* gouraud = c.values.gouraudVertices.data();
    const TexCoord* tex = c.mesh.texCoords.data();
    auto corner = [&](std::uint32_t v) {
        const GouraudVertex& lit = gouraud[v];
        // The light channels arrive as whole numbers 0..255. GouraudVertex stores z after its
        // colours, whereas this corner takes z before them, so the fields are named one by one.
        return LitTexturedVertex{lit.x, lit.y, lit.z, lit.b, lit.g, lit.r, tex[v].u, tex[v].v};
    };
    forEachBandTriangle(
        c, task, corner, [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
            drawLitTexturedTriangle(a, b, d, c.maps.texture.data(), target, task.band);
        });
}

// The shared corner already carries both coordinate pairs, (s, t) and (e, f), so it is handed over
// by reference with nothing assembled per face.
void drawDoubleTexturedFaces(const FrameContext& c, const BandTask& task) {
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* texEnv = c.values.texEnvVertices.data();
    auto corner = [&](std::uint32_t v) -> const TexEnvVertex& { return texEnv[v]; };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
                            // The texture comes before the environment map here; the bump-textured
                            // routine below takes its maps in another order.
                            drawDoubleTexturedTriangle(a, b, d, c.maps.texture.data(),
                                                       c.maps.env.data(), target, task.band);
                        });
}

// The texture coordinates twice: one copy addresses the bump map, the other the texture.
void drawBumpTexturedFaces(const FrameContext& c, const BandTask& task) {
    // The frame needs just the TexEnv corners: both copies of the texture coordinates come from
    // the same s and t.
    const RenderTarget target = fixedDepthTarget(c);
    const TexEnvVertex* texEnv = c.values.texEnvVertices.data();
    auto corner = [&](std::uint32_t v) {
        const TexEnvVertex& t = texEnv[v];
        // The environment pair sits between the two copies. With s = 10, t = 20 and a normal along
        // z, the values after the position are 10, 20, 255, 255, 10, 20. Changing one copy alone
        // would shift the relief against the texture.
        return BumpTexturedVertex{t.x, t.y, t.z, t.s, t.t, t.e, t.f, t.s, t.t};
    };
    forEachBandTriangle(c, task, corner,
                        [&](std::uint32_t, const auto& a, const auto& b, const auto& d) {
                            // The maps go in as environment, bump, texture, which is not the order
                            // of the coordinate pairs in the corner (bump, environment, texture or
                            // the reverse use of the equal copies), so keep each list in its own
                            // order.
                            drawBumpTexturedTriangle(a, b, d, c.maps.env.data(), c.maps.bump.data(),
                                                     c.maps.texture.data(), target, task.band);
                        });
}

}  // namespace quorlane
