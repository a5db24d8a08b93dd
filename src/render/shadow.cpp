#include "render/shadow.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "core/kernels.h"
#include "core/share_range.h"
#include "render/band_faces.h"

namespace quorlane {

namespace {

// A coordinate of the shadow point: round(q) + centre, saturated to 16 bits. q is limited
// first, so that its rounding stays in range; only a NaN has no point.
[[gnu::always_inline]] inline bool narrowed(float q, int centre, std::int16_t& out) {
    if (std::isnan(q)) return false;
    constexpr float kLimit = 65536.0f;
    const std::int32_t whole = roundToInt(std::clamp(q, -kLimit, kLimit)) + centre;
    out = static_cast<std::int16_t>(std::clamp(whole, -32768, 32767));
    return true;
}

// With checkPositions (some vertex has no finite position this frame), such a vertex casts no
// shadow: the transform shows it at the object's centre, where it has nothing to cast.
void computeShadowCorners(const Mesh& mesh, bool checkPositions, const ShadowLight& light,
                          int width, int height, ShadowCorner* out, int share) {
    const ShareRange vertices = shareRange(mesh.vertexCount, share);
    const Vector3* p = mesh.screenPositions.data();
    const Vector3* positions = mesh.positions.data();
    for (std::uint32_t i = vertices.first; i < vertices.end; ++i) {
        const Vector3& q = positions[i];
        if (checkPositions && !(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))) {
            out[i] = ShadowCorner{};
            continue;
        }
        out[i] = shadowCornerOf(p[i], light, width, height);
    }
}

void castShadowRows(const FrameContext& c, const ShadowTarget& target, const RenderBand& rows) {
    const ShadowCorner* corner = c.values.shadowCorners.data();
    const Face* faces = c.mesh.faces.data();
    for (std::uint32_t f = 0; f < c.mesh.faceCount; ++f) {
        const ShadowCorner &a = corner[faces[f].v[0]], &b = corner[faces[f].v[1]],
                           &d = corner[faces[f].v[2]];
        // Most faces of a part lie in the others' rows and are left here, before the walk
        // sorts them.
        if (!rows.meetsDrawnRows(a.point.y, b.point.y, d.point.y)) continue;
        if (a.cast && b.cast && d.cast) drawShadowTriangle(a.point, b.point, d.point, target, rows);
    }
}

}  // namespace

Mat4x3 shadowMatrix(const Vector3& u, const float (&plane)[4]) {
    const float d = plane[0] * u.x + plane[1] * u.y + plane[2] * u.z + plane[3];
    // Each row is made and stored whole, so that the transform's row loads read the stores
    // back at once rather than waiting on four single-float stores.
    const __m128 u4 = _mm_setr_ps(u.x, u.y, u.z, 1.0f);
    const __m128 dLanes = _mm_set1_ps(d);
    Mat4x3 m;
    for (int row = 0; row < 4; ++row) {
        const __m128 products = _mm_mul_ps(_mm_set1_ps(plane[row]), u4);
        // D is added to element row alone; the others keep their products as they are.
        const __m128 diagonal =
            _mm_castsi128_ps(_mm_setr_epi32(-(row == 0), -(row == 1), -(row == 2), -(row == 3)));
        const __m128 withD = _mm_add_ps(products, dLanes);
        _mm_store_ps(m.m[row],
                     _mm_or_ps(_mm_and_ps(diagonal, withD), _mm_andnot_ps(diagonal, products)));
    }
    return m;
}

ShadowCorner shadowCornerOf(const Vector3& v, const ShadowLight& light, int width, int height) {
    Vector3 u = subtractVector3(v, light.spot);
    normaliseVector3Fast(u);
    const Mat4x3 m = shadowMatrix(u, light.plane);
    Vector3 q;
    transformPointArray4(m, &v, &q, 1);
    ShadowCorner corner;
    corner.cast =
        narrowed(q.x, width / 2, corner.point.x) && narrowed(q.y, height / 2, corner.point.y);
    return corner;
}

void drawBackdrop(const std::uint32_t* texture, const RenderTarget& target,
                  const RenderBand& band) {
    const auto w = static_cast<std::int16_t>(target.width);
    const auto h = static_cast<std::int16_t>(target.height);
    const TexturedVertex topLeft{1, 1, kBackdropDepth, 1, 1};
    const TexturedVertex topRight{w, 1, kBackdropDepth, 1, 511};
    const TexturedVertex bottomLeft{1, h, kBackdropDepth, 511, 1};
    const TexturedVertex bottomRight{w, h, kBackdropDepth, 511, 511};
    drawBackdropTriangle(topLeft, topRight, bottomLeft, texture, target, band);
    drawBackdropTriangle(topRight, bottomRight, bottomLeft, texture, target, band);
}

void drawBackdropAndShadows(const FrameContext& c) {
    FrameBuffers& frame = c.frame;
    const bool shadows = c.lights != nullptr &&
                         growTo(c.values.shadowCorners, c.mesh.vertexCount, c.values.byteLimit);
    // Without room for the shadow corners the frame is short of memory, told as any other.
    if (c.lights != nullptr && !shadows) c.values.memoryShort = true;
    if (shadows) {
        c.workers.run(kShareCount, [&](int share) {
            computeShadowCorners(c.mesh, c.values.nonFiniteVertices > 0, c.lights->shadow, frame.w,
                                 frame.h, c.values.shadowCorners.data(), share);
        });
    }
    const RenderTarget target = fixedDepthTarget(c);
    const ShadowTarget shadowTarget{frame.view.data(), frame.shadowMask.data(), frame.w, frame.h};
    forEachViewRowPart(c, [&](const RenderBand& rows) {
        const std::size_t first = static_cast<std::size_t>(rows.drawnRowLo()) * frame.w;
        const std::size_t end = static_cast<std::size_t>(rows.drawnRowHi()) * frame.w;
        std::fill(frame.shadowMask.data() + first, frame.shadowMask.data() + end, 0);
        drawBackdrop(c.maps.texture.data(), target, rows);
        if (shadows) castShadowRows(c, shadowTarget, rows);
    });
}

}  // namespace quorlane
