#include "render/face_masks.h"

#include <immintrin.h>

#include "core/share_range.h"

namespace quorlane {

bool reserveFaceMasks(Buffer<std::uint8_t>& masks, std::uint32_t faceCount) {
    const std::size_t needed = faceMaskBytes(faceCount);
    return masks.size() >= needed || masks.allocate(needed);
}

void computeFaceMasks(const Mesh& mesh, const ScreenPoint* points, bool cull,
                      const RenderBand* bands, int bandCount, BandTest test, std::uint8_t* masks,
                      int share) {
    // Lane k holds band k; lanes past bandCount hold an empty band (lo = hi = xlo = xhi = 0),
    // which no corner passes.
    alignas(16) std::int32_t lo[4] = {}, hi[4] = {}, rowLo[4] = {}, rowHi[4] = {};
    alignas(16) std::int32_t xlo[4] = {}, xhi[4] = {};
    for (int k = 0; k < bandCount && k < 4; ++k) {
        lo[k] = bands[k].triangleRowLo();
        hi[k] = bands[k].triangleRowHi();
        rowLo[k] = bands[k].drawnRowLo();
        rowHi[k] = bands[k].drawnRowHi();
        xlo[k] = bands[k].columnLo();
        xhi[k] = bands[k].columnHi();
    }
    auto load = [](const std::int32_t* v) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(v));
    };
    const __m128i vLo = load(lo), vHi = load(hi), vRowLo = load(rowLo), vRowHi = load(rowHi);
    const __m128i vXlo = load(xlo), vXhi = load(xhi);
    // lo < v <= hi in every lane.
    auto within = [](__m128i v, __m128i low, __m128i high) {
        return _mm_andnot_si128(_mm_cmpgt_epi32(v, high), _mm_cmpgt_epi32(v, low));
    };

    const ShareRange faces = shareRange(mesh.faceCount, share);
    const Face* face = mesh.faces.data();
    const Vector3* normals = mesh.viewFaceNormals.data();
    for (std::uint32_t f = faces.first; f < faces.end; ++f) {
        if (!passesCulling(cull, normals[f]) || hasHiddenCorner(points, face[f])) {
            masks[f] = 0;
            continue;
        }
        const ScreenPoint &p0 = points[face[f].v[0]], &p1 = points[face[f].v[1]],
                          &p2 = points[face[f].v[2]];
        const __m128i y0 = _mm_set1_epi32(p0.y), y1 = _mm_set1_epi32(p1.y);
        const __m128i y2 = _mm_set1_epi32(p2.y);
        __m128i touches = _mm_or_si128(_mm_or_si128(within(y0, vLo, vHi), within(y1, vLo, vHi)),
                                       within(y2, vLo, vHi));
        if (test == BandTest::Quadrant) {
            // A corner counts by its row or by its column.
            const __m128i x0 = _mm_set1_epi32(p0.x), x1 = _mm_set1_epi32(p1.x);
            const __m128i x2 = _mm_set1_epi32(p2.x);
            touches = _mm_or_si128(
                touches, _mm_or_si128(_mm_or_si128(within(x0, vXlo, vXhi), within(x1, vXlo, vXhi)),
                                      within(x2, vXlo, vXhi)));
        } else {
            // Some row of the triangle among the rows the task draws.
            const __m128i startsAbove =
                _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(vRowHi, y0), _mm_cmpgt_epi32(vRowHi, y1)),
                             _mm_cmpgt_epi32(vRowHi, y2));
            const __m128i endsBelow =
                _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(y0, vRowLo), _mm_cmpgt_epi32(y1, vRowLo)),
                             _mm_cmpgt_epi32(y2, vRowLo));
            touches = _mm_and_si128(touches, _mm_and_si128(startsAbove, endsBelow));
        }
        masks[f] = static_cast<std::uint8_t>(_mm_movemask_ps(_mm_castsi128_ps(touches)));
    }
    if (share == kShareCount - 1) {
        for (std::size_t f = mesh.faceCount; f < faceMaskBytes(mesh.faceCount); ++f) masks[f] = 0;
    }
}

}  // namespace quorlane
