// Per-pixel lit triangles (Phong shading): the normal is interpolated across the triangle and
// lit at every pixel by the three lights, a fixed base colour (mode 15) or the bilinearly
// filtered texture (mode 16). Depth, normal and map coordinates are single-precision floats,
// only the edge columns are fixed point (22.10). Each call draws one quadrant of the view. The
// spans step the attributes pixel by pixel and light four pixels at once (raster/phong_lanes.h).

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "raster/fixed.h"
#include "raster/phong_lanes.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

using phong::MapLanes;
using phong::SurfaceLanes;

// ---- Attributes ----------------------------------------------------------------------------

// The float attributes of a vertex, an edge or a span end in vector lanes: block 0 holds z,
// n.x, n.y, n.z and, textured, block 1 s, t, 0, 0. Every operation works lane by lane, the
// same as on the attributes one by one.
template <std::size_t N>
struct Attributes {
    static constexpr std::size_t kBlocks = N;
    __m128 v[N];
};
using PlainAttributes = Attributes<1>;
using TexturedAttributes = Attributes<2>;

template <std::size_t N, typename Op>
Attributes<N> lanewise(const Attributes<N>& a, const Op& op) {
    Attributes<N> r;
    for (std::size_t i = 0; i < N; ++i) r.v[i] = op(a.v[i], i);
    return r;
}
template <std::size_t N>
Attributes<N> plus(const Attributes<N>& a, const Attributes<N>& b) {
    return lanewise(a, [&b](__m128 v, std::size_t i) { return _mm_add_ps(v, b.v[i]); });
}
// (b - a) / divisor.
template <std::size_t N>
Attributes<N> stepBetween(const Attributes<N>& a, const Attributes<N>& b, float divisor) {
    const __m128 d = _mm_set1_ps(divisor);
    return lanewise(
        b, [&a, d](__m128 v, std::size_t i) { return _mm_div_ps(_mm_sub_ps(v, a.v[i]), d); });
}
template <std::size_t N>
Attributes<N> times(const Attributes<N>& a, float factor) {
    const __m128 f = _mm_set1_ps(factor);
    return lanewise(a, [f](__m128 v, std::size_t) { return _mm_mul_ps(v, f); });
}

inline __m128 surfaceOf(float z, const Vector3& n) {
    return _mm_setr_ps(z, n.x, n.y, n.z);
}
PlainAttributes attributesOf(const PhongVertex& v) {
    return {{surfaceOf(v.z, v.n)}};
}
PlainAttributes attributesOf(const PhongSpanEnd& e) {
    return {{surfaceOf(e.z, e.n)}};
}
TexturedAttributes attributesOf(const PhongTexturedVertex& v) {
    return {{surfaceOf(v.z, v.n),
             _mm_setr_ps(static_cast<float>(v.s), static_cast<float>(v.t), 0.0f, 0.0f)}};
}
TexturedAttributes attributesOf(const PhongTexturedSpanEnd& e) {
    return {{surfaceOf(e.z, e.n), _mm_setr_ps(e.s, e.t, 0.0f, 0.0f)}};
}

template <std::size_t N>
struct SpanEnd {
    std::int32_t x = 0;
    Attributes<N> v;
};

// ---- Span frame ----------------------------------------------------------------------------

// The attributes of four consecutive pixels, one pixel per lane.
struct PixelLanes {
    SurfaceLanes surface;
    MapLanes map;
};

// value, value + step, (value + step) + step, ... for the next four pixels, turned into one
// vector per attribute; value moves on by four steps.
template <std::size_t N>
PixelLanes nextFour(Attributes<N>& value, const Attributes<N>& step) {
    const Attributes<N> p0 = value, p1 = plus(p0, step), p2 = plus(p1, step), p3 = plus(p2, step);
    value = plus(p3, step);
    PixelLanes lanes{};
    const __m128 lo01 = _mm_unpacklo_ps(p0.v[0], p1.v[0]), lo23 = _mm_unpacklo_ps(p2.v[0], p3.v[0]);
    const __m128 hi01 = _mm_unpackhi_ps(p0.v[0], p1.v[0]), hi23 = _mm_unpackhi_ps(p2.v[0], p3.v[0]);
    lanes.surface = SurfaceLanes{_mm_movelh_ps(lo01, lo23), _mm_movehl_ps(lo23, lo01),
                                 _mm_movelh_ps(hi01, hi23), _mm_movehl_ps(hi23, hi01)};
    if constexpr (N == 2) {
        const __m128 st01 = _mm_unpacklo_ps(p0.v[1], p1.v[1]);
        const __m128 st23 = _mm_unpacklo_ps(p2.v[1], p3.v[1]);
        lanes.map = MapLanes{_mm_movelh_ps(st01, st23), _mm_movehl_ps(st23, st01)};
    }
    return lanes;
}

// The count (1 .. 4) floats at p in lanes 0 .. count - 1; the later lanes repeat the last of
// them, so that nothing after p[count - 1] is read.
inline __m128 loadFirst(const float* p, int count) {
    if (count == 4) return _mm_loadu_ps(p);
    // last is 0, 1 or 2; (last + 1) / 2 is min(1, last).
    const int last = count - 1;
    return _mm_setr_ps(p[0], p[(last + 1) >> 1], p[last], p[last]);
}

// All ones in lanes 0 .. count - 1.
inline __m128 firstLanes(int count) {
    return _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(count)));
}

// Writes the depths and colours of the lanes in drawn (a lane mask, also as bits) to the count
// pixels at pixels and depth, whose old depths are stored.
inline void storeDrawn(std::uint32_t* pixels, float* depth, int count, __m128 drawn, int drawnBits,
                       __m128i colours, __m128 z, __m128 stored) {
    if (count == 4) {
        simd::storeBothMasked(pixels, colours, depth, _mm_castps_si128(z), _mm_castps_si128(stored),
                              _mm_castps_si128(drawn));
        return;
    }
    alignas(16) float zs[4];
    alignas(16) std::uint32_t cs[4];
    _mm_store_ps(zs, z);
    _mm_store_si128(reinterpret_cast<__m128i*>(cs), colours);
    for (int k = 0; k < count; ++k) {
        if ((drawnBits >> k & 1) != 0) {
            depth[k] = zs[k];
            pixels[k] = cs[k];
        }
    }
}

// One row of a quadrant: drop, order, clip to the quadrant's columns, and for every pixel
// nearer than the stored depth store the depth and the colour shade(index, count, lanes) gives
// it. The pixels go in groups of four from the left (the last group has count < 4 pixels);
// a group with no nearer pixel is not shaded.
template <std::size_t N, typename Shade>
void phongSpanFrame(int y, const SpanEnd<N>& a, const SpanEnd<N>& b, const FloatDepthTarget& target,
                    const RenderBand& band, const Shade& shade) {
    if (y < band.rowLo || y >= band.rowHi) return;
    const SpanEnd<N>*pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, band.xlo, band.xhi)) return;
    const SpanEnd<N>&left = *pl, &right = *pr;
    const Attributes<N> step = stepBetween(left.v, right.v, static_cast<float>(right.x - left.x));
    const frame::ClippedSpan run = frame::clipSpan(left.x, right.x, band.xlo, band.xhi);
    Attributes<N> value = left.v;
    if (run.skipped > 0) value = plus(value, times(step, static_cast<float>(run.skipped)));
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    std::uint32_t* pixels = target.pixels + offset;
    float* depth = target.depth + offset;
    for (int x = run.first; x < run.end; x += 4) {
        const int count = std::min(4, run.end - x);
        const PixelLanes lanes = nextFour(value, step);
        const __m128 stored = loadFirst(depth + x, count);
        const __m128 drawn = _mm_and_ps(_mm_cmplt_ps(lanes.surface.z, stored), firstLanes(count));
        const int drawnBits = _mm_movemask_ps(drawn);
        if (drawnBits == 0) continue;
        storeDrawn(pixels + x, depth + x, count, drawn, drawnBits, shade(offset + x, count, lanes),
                   lanes.surface.z, stored);
    }
}

// ---- Triangle frame ------------------------------------------------------------------------

// The quadrant test: one vertex row in lo < y <= hi or one vertex column in xlo < x <= xhi is
// enough.
template <typename Vertex>
bool quadrantHasVertex(const Vertex& a, const Vertex& b, const Vertex& c, const RenderBand& q) {
    auto inside = [&q](const Vertex& v) {
        return frame::vertexInBand(v.y, q.lo, q.hi) || frame::vertexInBand(v.x, q.xlo, q.xhi);
    };
    return inside(a) || inside(b) || inside(c);
}

// The edge column steps by ((difference * 1024) / dy), the float attributes by
// (difference / dy); skipped rows are stepped one by one, as the walk would.
template <typename VertexT, typename DrawRow>
struct PhongFamily {
    using Vertex = VertexT;
    using Attributes = decltype(attributesOf(VertexT{}));
    static constexpr std::size_t kBlocks = Attributes::kBlocks;
    struct Edge {
        Fix22_10 x;
        Attributes v{};
    };
    using Step = Edge;

    RenderBand band;
    const DrawRow& drawRow;

    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return quadrantHasVertex(a, b, c, band);
    }
    int rowBegin() const { return band.rowLo; }
    int rowEnd() const { return band.rowHi; }

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        const std::int64_t column = std::int64_t{diff16(to.x, from.x)} * Fix22_10::kOne;
        return Step{
            Fix22_10::fromRaw(static_cast<std::int32_t>(frame::divideTruncated(column, dy))),
            stepBetween(attributesOf(from), attributesOf(to), static_cast<float>(dy))};
    }
    static Edge edgeStart(const Vertex& v) { return Edge{Fix22_10::fromInt(v.x), attributesOf(v)}; }
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        for (int row = 0; row < n; ++row) e.v = plus(e.v, s.v);
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        drawRow(y, SpanEnd<kBlocks>{longEdge.x.floor(), longEdge.v},
                SpanEnd<kBlocks>{shortEdge.x.floor(), shortEdge.v});
    }
};

// ---- Spans of the two routines -------------------------------------------------------------

constexpr float kSecondLayerReach = 1.1f;

struct PlainShading {
    __m128 base[phong::kChannels];
    const PhongLightLanes& lights;

    PlainShading(std::uint32_t colour, const PhongLightLanes& l) : lights(l) {
        for (int c = 0; c < phong::kChannels; ++c) {
            base[c] = _mm_set1_ps(static_cast<float>((colour >> (8 * c)) & 0xFF));
        }
    }
};

void phongSpan(int y, const SpanEnd<1>& a, const SpanEnd<1>& b, const PlainShading& shading,
               const float* depth2, const FloatDepthTarget& target, const RenderBand& band) {
    auto shade = [&](std::size_t index, int count, const PixelLanes& p) {
        // A second-layer depth within reach of the pixel's replaces the highlight term.
        const __m128 second = loadFirst(depth2 + index, count);
        const __m128 reach = _mm_set1_ps(kSecondLayerReach);
        const __m128 z = p.surface.z;
        const __m128 near = _mm_and_ps(_mm_cmplt_ps(_mm_sub_ps(z, reach), second),
                                       _mm_cmple_ps(second, _mm_add_ps(z, reach)));
        return phong::phongColours(p.surface, near, shading.base, shading.lights);
    };
    phongSpanFrame(y, a, b, target, band, shade);
}

void phongTexturedSpan(int y, const SpanEnd<2>& a, const SpanEnd<2>& b,
                       const std::uint32_t* texture, const PhongLightLanes& lights,
                       const FloatDepthTarget& target, const RenderBand& band) {
    auto shade = [&](std::size_t, int, const PixelLanes& p) {
        return phong::texturedPhongColours(p.surface, p.map, texture, lights);
    };
    phongSpanFrame(y, a, b, target, band, shade);
}

template <typename End>
auto spanEndOf(const End& e) {
    const auto v = attributesOf(e);
    return SpanEnd<decltype(v)::kBlocks>{e.x, v};
}

}  // namespace

PhongLightLanes::PhongLightLanes(const float* lights) {
    for (int k = 0; k < kPhongLightCount; ++k) {
        const float* l = lights + kPhongLightFloats * k;
        Light& out = light[k];
        auto repeat = [](float(&lanes)[4], float v) {
            for (float& lane : lanes) lane = v;
        };
        for (int i = 0; i < 4; ++i) repeat(out.direction[i], l[i]);
        for (int c = 0; c < phong::kChannels; ++c) {
            repeat(out.diffuse[c], l[4 + c]);
            repeat(out.ambient[c], l[8 + c]);
            repeat(out.specular[c], l[12 + c]);
        }
    }
}

void drawPhongTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       std::uint32_t base, const PhongLightLanes& lights, const float* depth2,
                       const FloatDepthTarget& target, const RenderBand& band) {
    const PlainShading shading(base, lights);
    auto row = [&](int y, const SpanEnd<1>& l, const SpanEnd<1>& r) {
        phongSpan(y, l, r, shading, depth2, target, band);
    };
    frame::walkTriangle(a, b, c, PhongFamily<PhongVertex, decltype(row)>{band, row});
}

void drawPhongSpan(int y, PhongSpanEnd a, PhongSpanEnd b, std::uint32_t base,
                   const PhongLightLanes& lights, const float* depth2,
                   const FloatDepthTarget& target, const RenderBand& band) {
    phongSpan(y, spanEndOf(a), spanEndOf(b), PlainShading(base, lights), depth2, target, band);
}

void drawPhongTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band) {
    auto row = [&](int y, const SpanEnd<2>& l, const SpanEnd<2>& r) {
        phongTexturedSpan(y, l, r, texture, lights, target, band);
    };
    frame::walkTriangle(a, b, c, PhongFamily<PhongTexturedVertex, decltype(row)>{band, row});
}

void drawPhongTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band) {
    phongTexturedSpan(y, spanEndOf(a), spanEndOf(b), texture, lights, target, band);
}

}  // namespace quorlane
