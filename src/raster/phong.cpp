// Per-pixel lit triangles (Phong shading): the normal is interpolated across the triangle and
// lit at every pixel by the three lights, a fixed base colour (mode 15) or the bilinearly
// filtered texture (mode 16). Depth, normal and map coordinates are single-precision floats,
// only the edge columns are fixed point (22.10). Each call draws one quadrant of the view.

#include <pmmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "raster/fixed.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

// ---- Lighting ------------------------------------------------------------------------------

enum LightField { kDirection = 0, kDiffuse = 4, kAmbient = 8, kSpecular = 12 };

inline __m128 lightVector(const float* lights, int k, LightField field) {
    return _mm_loadu_ps(lights + kPhongLightFloats * k + field);
}

// The sum of the four lanes, as ((l0 + l1) + (l2 + l3)), in every lane: two horizontal adds.
inline __m128 horizontalSum(__m128 v) {
    const __m128 pairs = _mm_hadd_ps(v, v);
    return _mm_hadd_ps(pairs, pairs);
}

// n (lanes x, y, z, 0) scaled by the reciprocal-square-root estimate of its squared length:
// the fast normalisation of the kernels, kept in a register for the pixel loop.
inline __m128 normaliseFast(__m128 n) {
    return _mm_mul_ps(n, _mm_rsqrt_ps(horizontalSum(_mm_mul_ps(n, n))));
}

// max(0, N . direction) in every lane; a non-finite product gives 0.
inline __m128 lightFactor(__m128 normal, const float* lights, int k) {
    const __m128 dot = horizontalSum(_mm_mul_ps(normal, lightVector(lights, k, kDirection)));
    return _mm_max_ps(dot, _mm_setzero_ps());
}

inline __m128 squared(__m128 v) {
    return _mm_mul_ps(v, v);
}

// Channel lanes (blue, green, red, 0) of a 0x00RRGGBB colour as floats.
inline __m128 colourLanes(std::uint32_t colour) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(colour));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

// Rounded channel values scaled by 256, to a pixel: each lane round(v) >> 8.
inline std::uint32_t pixelFromScaled(__m128 channels) {
    return simd::packChannels(_mm_srli_epi32(_mm_cvtps_epi32(channels), 8));
}

constexpr float kPhongChannelMax = 65535.0f;
// A second-layer depth within this distance of the pixel's replaces the highlight term.
constexpr float kSecondLayerReach = 1.1f;

// The colour of drawPhongSpan: per channel the strongest of
// base * ((d * diffuse + ambient) + d^8 * specular) over the three lights (each capped at
// 65535), rounded, then / 256.
inline std::uint32_t phongColour(__m128 n, __m128 base, const float* lights, bool nearSecondLayer) {
    const __m128 normal = normaliseFast(n);
    const __m128 cap = _mm_set1_ps(kPhongChannelMax);
    __m128 strongest = _mm_setzero_ps();
    for (int k = 0; k < kPhongLightCount; ++k) {
        const __m128 d = lightFactor(normal, lights, k);
        const __m128 highlight = nearSecondLayer ? d
                                                 : _mm_mul_ps(squared(squared(squared(d))),
                                                              lightVector(lights, k, kSpecular));
        const __m128 lit = _mm_add_ps(_mm_add_ps(_mm_mul_ps(d, lightVector(lights, k, kDiffuse)),
                                                 lightVector(lights, k, kAmbient)),
                                      highlight);
        strongest = _mm_max_ps(_mm_min_ps(_mm_mul_ps(base, lit), cap), strongest);
    }
    return pixelFromScaled(strongest);
}

// The light of drawPhongTexturedSpan: per channel the strongest of
// d * diffuse + d^16 * specular over the three lights, at most 255.
inline __m128 texturedPhongLight(__m128 n, const float* lights) {
    const __m128 normal = normaliseFast(n);
    __m128 strongest = _mm_setzero_ps();
    for (int k = 0; k < kPhongLightCount; ++k) {
        const __m128 d = lightFactor(normal, lights, k);
        const __m128 lit = _mm_add_ps(
            _mm_mul_ps(d, lightVector(lights, k, kDiffuse)),
            _mm_mul_ps(squared(squared(squared(squared(d)))), lightVector(lights, k, kSpecular)));
        strongest = _mm_max_ps(lit, strongest);
    }
    return _mm_min_ps(strongest, _mm_set1_ps(255.0f));
}

// Map coordinates are capped at 510 so that the four texels lie inside the map; the floor at 0
// keeps a coordinate that rounding pushed below 0 there too.
constexpr float kBilinearCoordinateMax = 510.0f;

inline float cappedCoordinate(float v) {
    return _mm_cvtss_f32(_mm_max_ss(_mm_min_ss(_mm_set_ss(v), _mm_set_ss(kBilinearCoordinateMax)),
                                    _mm_setzero_ps()));
}

// The texel at (s, t) filtered from its four neighbours, channels in lanes:
// ((w00 T00 + w10 T10) + w01 T01) + w11 T11.
inline __m128 bilinearTexel(float s, float t, const std::uint32_t* texture) {
    const float sc = cappedCoordinate(s), tc = cappedCoordinate(t);
    const int i = _mm_cvttss_si32(_mm_set_ss(sc)), j = _mm_cvttss_si32(_mm_set_ss(tc));
    const float fs = sc - static_cast<float>(i), ft = tc - static_cast<float>(j);
    const std::uint32_t* p = texture + static_cast<std::size_t>(j) * kMapSize + i;
    const __m128 w00 = _mm_set1_ps((1.0f - fs) * (1.0f - ft));
    const __m128 w10 = _mm_set1_ps(fs * (1.0f - ft));
    const __m128 w01 = _mm_set1_ps((1.0f - fs) * ft);
    const __m128 w11 = _mm_set1_ps(fs * ft);
    __m128 sum = _mm_add_ps(_mm_mul_ps(w00, colourLanes(p[0])), _mm_mul_ps(w10, colourLanes(p[1])));
    sum = _mm_add_ps(sum, _mm_mul_ps(w01, colourLanes(p[kMapSize])));
    return _mm_add_ps(sum, _mm_mul_ps(w11, colourLanes(p[kMapSize + 1])));
}

// ---- Attributes ----------------------------------------------------------------------------

// The float attributes in walk order: z, n.x, n.y, n.z and, textured, s, t.
using PlainAttributes = std::array<float, 4>;
using TexturedAttributes = std::array<float, 6>;

PlainAttributes attributesOf(const PhongVertex& v) {
    return {v.z, v.n.x, v.n.y, v.n.z};
}
PlainAttributes attributesOf(const PhongSpanEnd& e) {
    return {e.z, e.n.x, e.n.y, e.n.z};
}
TexturedAttributes attributesOf(const PhongTexturedVertex& v) {
    return {v.z, v.n.x, v.n.y, v.n.z, static_cast<float>(v.s), static_cast<float>(v.t)};
}
TexturedAttributes attributesOf(const PhongTexturedSpanEnd& e) {
    return {e.z, e.n.x, e.n.y, e.n.z, e.s, e.t};
}

PhongSpanEnd spanEndOf(std::int32_t x, const PlainAttributes& a) {
    return PhongSpanEnd{x, a[0], Vector3{a[1], a[2], a[3]}};
}
PhongTexturedSpanEnd spanEndOf(std::int32_t x, const TexturedAttributes& a) {
    return PhongTexturedSpanEnd{x, a[0], Vector3{a[1], a[2], a[3]}, a[4], a[5]};
}

inline __m128 normalLanes(const float* a) {
    return _mm_setr_ps(a[1], a[2], a[3], 0.0f);
}

// ---- Span frame ----------------------------------------------------------------------------

// One row of a quadrant: drop, order, clip to the quadrant's columns, and for every pixel
// nearer than the stored depth store the depth and shade(x, attributes).
template <typename End, typename Shade>
void phongSpanFrame(int y, const End& a, const End& b, const FloatDepthTarget& target,
                    const RenderBand& band, const Shade& shade) {
    if (y < band.rowLo || y >= band.rowHi) return;
    const End *pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, band.xlo, band.xhi)) return;
    const End &left = *pl, &right = *pr;
    auto value = attributesOf(left);
    const auto rightValue = attributesOf(right);
    const auto dx = static_cast<float>(right.x - left.x);
    decltype(value) step;
    for (std::size_t i = 0; i < value.size(); ++i) step[i] = (rightValue[i] - value[i]) / dx;
    const frame::ClippedSpan run = frame::clipSpan(left.x, right.x, band.xlo, band.xhi);
    if (run.skipped > 0) {
        const auto skipped = static_cast<float>(run.skipped);
        for (std::size_t i = 0; i < value.size(); ++i) value[i] += step[i] * skipped;
    }
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    std::uint32_t* pixels = target.pixels + offset;
    float* depth = target.depth + offset;
    for (int x = run.first; x < run.end; ++x) {
        if (value[0] < depth[x]) {
            depth[x] = value[0];
            pixels[x] = shade(offset + x, value);
        }
        for (std::size_t i = 0; i < value.size(); ++i) value[i] += step[i];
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
        Step step{Fix22_10::fromRaw(diff16(to.x, from.x) * Fix22_10::kOne / dy)};
        const Attributes a = attributesOf(from), b = attributesOf(to);
        for (std::size_t i = 0; i < a.size(); ++i)
            step.v[i] = (b[i] - a[i]) / static_cast<float>(dy);
        return step;
    }
    static Edge edgeStart(const Vertex& v) { return Edge{Fix22_10::fromInt(v.x), attributesOf(v)}; }
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        for (int row = 0; row < n; ++row) {
            for (std::size_t i = 0; i < e.v.size(); ++i) e.v[i] += s.v[i];
        }
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        drawRow(y, spanEndOf(longEdge.x.floor(), longEdge.v),
                spanEndOf(shortEdge.x.floor(), shortEdge.v));
    }
};

// ---- Spans of the two routines -------------------------------------------------------------

void phongSpan(int y, const PhongSpanEnd& a, const PhongSpanEnd& b, std::uint32_t base,
               const float* lights, const float* depth2, const FloatDepthTarget& target,
               const RenderBand& band) {
    const __m128 baseLanes = colourLanes(base);
    auto shade = [&](std::size_t index, const PlainAttributes& v) {
        const float z = v[0], second = depth2[index];
        const bool near = z - kSecondLayerReach < second && second <= z + kSecondLayerReach;
        return phongColour(normalLanes(v.data()), baseLanes, lights, near);
    };
    phongSpanFrame(y, a, b, target, band, shade);
}

void phongTexturedSpan(int y, const PhongTexturedSpanEnd& a, const PhongTexturedSpanEnd& b,
                       const std::uint32_t* texture, const float* lights,
                       const FloatDepthTarget& target, const RenderBand& band) {
    auto shade = [&](std::size_t, const TexturedAttributes& v) {
        const __m128 light = texturedPhongLight(normalLanes(v.data()), lights);
        return pixelFromScaled(_mm_mul_ps(light, bilinearTexel(v[4], v[5], texture)));
    };
    phongSpanFrame(y, a, b, target, band, shade);
}

}  // namespace

void drawPhongTriangle(const PhongVertex& a, const PhongVertex& b, const PhongVertex& c,
                       std::uint32_t base, const float* lights, const float* depth2,
                       const FloatDepthTarget& target, const RenderBand& band) {
    auto row = [&](int y, const PhongSpanEnd& l, const PhongSpanEnd& r) {
        phongSpan(y, l, r, base, lights, depth2, target, band);
    };
    frame::walkTriangle(a, b, c, PhongFamily<PhongVertex, decltype(row)>{band, row});
}

void drawPhongSpan(int y, PhongSpanEnd a, PhongSpanEnd b, std::uint32_t base, const float* lights,
                   const float* depth2, const FloatDepthTarget& target, const RenderBand& band) {
    phongSpan(y, a, b, base, lights, depth2, target, band);
}

void drawPhongTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const float* lights, const FloatDepthTarget& target,
                               const RenderBand& band) {
    auto row = [&](int y, const PhongTexturedSpanEnd& l, const PhongTexturedSpanEnd& r) {
        phongTexturedSpan(y, l, r, texture, lights, target, band);
    };
    frame::walkTriangle(a, b, c, PhongFamily<PhongTexturedVertex, decltype(row)>{band, row});
}

void drawPhongTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const float* lights,
                           const FloatDepthTarget& target, const RenderBand& band) {
    phongTexturedSpan(y, a, b, texture, lights, target, band);
}

}  // namespace quorlane
