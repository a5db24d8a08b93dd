#include "render/face_masks.h"

#include <immintrin.h>

#include <algorithm>
#include <type_traits>

#include "core/share_range.h"

namespace quorlane {

bool reserveFaceMasks(Buffer<std::uint8_t>& masks, std::uint32_t faceCount) {
    const std::size_t needed = faceMaskBytes(faceCount);
    return masks.size() >= needed || masks.allocate(needed);
}

void computeFaceMasks(const Mesh& mesh, const ScreenPoint* points, bool cull,
                      const RenderBand* bands, int bandCount, BandTest test, bool reach,
                      std::uint8_t* masks, int share) {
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

    // Some corner value v below high and some above low, in every lane: the triangle's rows
    // (or columns) meet low + 1 .. high - 1.
    auto meets = [](__m128i v0, __m128i v1, __m128i v2, __m128i low, __m128i high) {
        const __m128i startsBefore =
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(high, v0), _mm_cmpgt_epi32(high, v1)),
                         _mm_cmpgt_epi32(high, v2));
        const __m128i endsAfter =
            _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(v0, low), _mm_cmpgt_epi32(v1, low)),
                         _mm_cmpgt_epi32(v2, low));
        return _mm_and_si128(startsBefore, endsAfter);
    };
    auto laneBits = [](__m128i lanes) { return _mm_movemask_ps(_mm_castsi128_ps(lanes)); };
    // An empty band's lane can pass meets(); only the lanes of real bands count.
    const int bandLanes = (1 << std::clamp(bandCount, 0, 4)) - 1;

    const ShareRange faces = shareRange(mesh.faceCount, share);
    const Face* face = mesh.faces.data();
    const Vector3* normals = mesh.viewFaceNormals.data();
    // The loop over the share's faces, written once for the masks with and without the reach
    // bits, so that the masks without them cost what they did.
    auto markFaces = [&](auto withReach) {
        for (std::uint32_t f = faces.first; f < faces.end; ++f) {
            const bool drawn = passesCulling(cull, normals[f]);
            if ((!drawn && !withReach) || hasHiddenCorner(points, face[f])) {
                masks[f] = 0;
                continue;
            }
            const ScreenPoint &p0 = points[face[f].v[0]], &p1 = points[face[f].v[1]],
                              &p2 = points[face[f].v[2]];
            const __m128i y0 = _mm_set1_epi32(p0.y), y1 = _mm_set1_epi32(p1.y);
            const __m128i y2 = _mm_set1_epi32(p2.y);
            __m128i touches = _mm_or_si128(_mm_or_si128(within(y0, vLo, vHi), within(y1, vLo, vHi)),
                                           within(y2, vLo, vHi));
            int reaching = 0;
            if (test == BandTest::Quadrant) {
                // A corner counts by its row or by its column.
                const __m128i x0 = _mm_set1_epi32(p0.x), x1 = _mm_set1_epi32(p1.x);
                const __m128i x2 = _mm_set1_epi32(p2.x);
                touches = _mm_or_si128(touches, _mm_or_si128(_mm_or_si128(within(x0, vXlo, vXhi),
                                                                          within(x1, vXlo, vXhi)),
                                                             within(x2, vXlo, vXhi)));
                // reachesQuadrant: the corner rows meet the drawn rows, the corner columns the
                // columns.
                if constexpr (withReach) {
                    reaching = laneBits(_mm_and_si128(meets(y0, y1, y2, vRowLo, vRowHi),
                                                      meets(x0, x1, x2, vXlo, vXhi))) &
                               bandLanes;
                }
            } else {
                // Some row of the triangle among the rows the task draws.
                touches = _mm_and_si128(touches, meets(y0, y1, y2, vRowLo, vRowHi));
            }
            masks[f] = static_cast<std::uint8_t>((drawn ? laneBits(touches) : 0) |
                                                 (reaching << kReachShift));
        }
    };
    if (reach && test == BandTest::Quadrant) {
        markFaces(std::true_type{});
    } else {
        markFaces(std::false_type{});
    }
    if (share == kShareCount - 1) {
        for (std::size_t f = mesh.faceCount; f < faceMaskBytes(mesh.faceCount); ++f) masks[f] = 0;
    }
}

}  // namespace quorlane
