// The float-depth walker: fills a triangle with one 32-bit value against a buffer of float
// depths. Columns step in 24.8 fixed point, depths in single-precision floats.
//
// Spans are filled in groups of four pixels with a strict depth test and the last
// (length mod 4) pixels one by one with a test that also passes equal depths; callers rely on
// that difference, so the vector width is part of the result and stays four.

#include "raster/float_depth.h"

#include <emmintrin.h>

#include <cstdint>

#include "core/fixed.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

struct FloatEdge {
    Fix24_8 x;
    float z = 0.0f;
};

struct FloatSpanEnd {
    int x = 0;
    float z = 0.0f;
};

// Pixels first .. end - 1 of one row from depth z, dz per pixel. All depth accesses go through
// SSE loads and stores, so the buffer may be any 32-bit storage viewed as floats.
void fillFloatRun(std::uint32_t* row, float* depthRow, int first, int end, float z, float dz,
                  std::uint32_t value) {
    std::uint32_t* p = row + first;
    float* d = depthRow + first;
    int n = end - first;
    // Lane k holds the depth of pixel k of the group; every lane advances by 4 dz per group.
    __m128 zs = _mm_add_ps(_mm_set1_ps(z), _mm_mul_ps(_mm_set1_ps(dz), _mm_setr_ps(0, 1, 2, 3)));
    const __m128 zStep = _mm_set1_ps(dz * 4.0f);
    const __m128i values = _mm_set1_epi32(static_cast<std::int32_t>(value));
    for (; n >= 4; n -= 4, p += 4, d += 4) {
        const __m128 stored = _mm_loadu_ps(d);
        const __m128 nearer = _mm_cmplt_ps(zs, stored);
        if (_mm_movemask_ps(nearer) != 0) {
            _mm_storeu_ps(d, _mm_or_ps(_mm_and_ps(nearer, zs), _mm_andnot_ps(nearer, stored)));
            const __m128i mask = _mm_castps_si128(nearer);
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(p),
                _mm_or_si128(_mm_and_si128(mask, values), _mm_andnot_si128(mask, old)));
        }
        zs = _mm_add_ps(zs, zStep);
    }
    // The remainder continues from the depth the next group's first pixel would have had.
    float zr = _mm_cvtss_f32(zs);
    for (; n > 0; --n, ++p, ++d) {
        if (zr <= _mm_cvtss_f32(_mm_load_ss(d))) {
            _mm_store_ss(d, _mm_set_ss(zr));
            *p = value;
        }
        zr += dz;
    }
}

// The rasteriser family of the float walker for the common triangle frame. Its "band" is the
// whole target; it rejects only triangles wholly above or wholly left of it.
struct FloatDepthFamily {
    using Vertex = FloatDepthCorner;
    using Edge = FloatEdge;
    using Step = FloatEdge;

    const FloatDepthTarget& target;
    std::uint32_t value;

    static bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) {
        const bool rowsNegative = a.y < 0 && b.y < 0 && c.y < 0;
        const bool columnsNegative = a.x < 0 && b.x < 0 && c.x < 0;
        return !rowsNegative && !columnsNegative;
    }
    static int rowBegin() { return 0; }
    int rowEnd() const { return target.height; }

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int d = to.y - from.y;
        if (d == 0) return Step{};  // the float step would divide by zero
        return Step{Fix24_8::fromRaw(Fix24_8::fromInt(to.x - from.x).raw / d),
                    (to.z - from.z) / static_cast<float>(d)};
    }
    static Edge edgeStart(const Vertex& v) { return Edge{Fix24_8::fromInt(v.x), v.z}; }
    // Float sums are not associative, so skipped rows are stepped one by one as well.
    static void advance(Edge& e, const Step& s, int n) {
        for (int i = 0; i < n; ++i) {
            e.x += s.x;
            e.z += s.z;
        }
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        fillFloatDepthSpan(y, static_cast<std::int16_t>(longEdge.x.floor()),
                           static_cast<std::int16_t>(shortEdge.x.floor()), longEdge.z, shortEdge.z,
                           value, target);
    }
};

}  // namespace

void fillFloatDepthTriangle(const FloatDepthCorner& a, const FloatDepthCorner& b,
                            const FloatDepthCorner& c, std::uint32_t value,
                            const FloatDepthTarget& target) {
    frame::walkTriangle(a, b, c, FloatDepthFamily{target, value});
}

void fillFloatDepthSpan(int row, std::int16_t x1, std::int16_t x2, float z1, float z2,
                        std::uint32_t value, const FloatDepthTarget& target) {
    if (row < 0 || row >= target.height) return;
    FloatSpanEnd left{x1, z1}, right{x2, z2};
    if (!frame::orderEnds(left, right, 0, target.width)) return;
    const float dz = (right.z - left.z) / static_cast<float>(right.x - left.x);
    const frame::ClippedSpan s = frame::clipSpan(left.x, right.x, 0, target.width);
    if (s.skipped > 0) left.z += dz * static_cast<float>(s.skipped);
    const std::size_t offset = static_cast<std::size_t>(row) * target.width;
    fillFloatRun(target.pixels + offset, target.depth + offset, s.first, s.end, left.z, dz, value);
}

}  // namespace quorlane
