// Per-pixel lit triangles (Phong shading): the normal is interpolated across the triangle and
// lit at every pixel by the three lights, a fixed base colour (mode 15) or the bilinearly
// filtered texture (mode 16). Depth, normal and map coordinates are single-precision floats,
// only the edge columns are fixed point (22.10). Each call draws one quadrant of the view. The
// rows step the attributes pixel by pixel; the pixels that pass the depth test are lit four at
// a time, across the rows of the triangle (raster/phong_lanes.h).

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/phong_lanes.h"
#include "raster/raster.h"
#include "raster/spans.h"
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

// The attributes of four pixels, one pixel per lane.
struct PixelLanes {
    SurfaceLanes surface;
    MapLanes map;
};

template <std::size_t N>
PixelLanes transposed(const Attributes<N> (&p)[4]) {
    PixelLanes lanes{};
    const __m128 lo01 = _mm_unpacklo_ps(p[0].v[0], p[1].v[0]);
    const __m128 lo23 = _mm_unpacklo_ps(p[2].v[0], p[3].v[0]);
    const __m128 hi01 = _mm_unpackhi_ps(p[0].v[0], p[1].v[0]);
    const __m128 hi23 = _mm_unpackhi_ps(p[2].v[0], p[3].v[0]);
    lanes.surface = SurfaceLanes{_mm_movelh_ps(lo01, lo23), _mm_movehl_ps(lo23, lo01),
                                 _mm_movelh_ps(hi01, hi23), _mm_movehl_ps(hi23, hi01)};
    if constexpr (N == 2) {
        const __m128 st01 = _mm_unpacklo_ps(p[0].v[1], p[1].v[1]);
        const __m128 st23 = _mm_unpacklo_ps(p[2].v[1], p[3].v[1]);
        lanes.map = MapLanes{_mm_movelh_ps(st01, st23), _mm_movehl_ps(st23, st01)};
    }
    return lanes;
}

// Pixels that passed the depth test (their depths written), waiting to be lit four at a time:
// their attributes and their entries in the target. shade(index, lanes) gives the colours of
// four pixels. A pixel's colour is written when its group of four is full or at flush(); no
// pixel is visited twice within one triangle, so flushing once the triangle is done leaves
// every pixel as drawing it at once would.
template <std::size_t N, typename Shade>
class PendingPixels {
  public:
    PendingPixels(std::uint32_t* pixels, const Shade& shade) : pixels_(pixels), shade_(shade) {}

    void add(std::size_t index, const Attributes<N>& v) {
        attributes_[count_] = v;
        index_[count_] = index;
        if (++count_ == 4) flush();
    }

    void flush() {
        if (count_ == 0) return;
        // The free lanes repeat the last pixel, so that they read nothing new.
        for (int k = count_; k < 4; ++k) {
            attributes_[k] = attributes_[count_ - 1];
            index_[k] = index_[count_ - 1];
        }
        alignas(16) std::uint32_t colours[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(colours),
                        shade_(index_, transposed(attributes_)));
        for (int k = 0; k < count_; ++k) pixels_[index_[k]] = colours[k];
        count_ = 0;
    }

  private:
    std::uint32_t* pixels_;
    const Shade& shade_;
    Attributes<N> attributes_[4];
    std::size_t index_[4] = {};
    int count_ = 0;
};

// One row of a quadrant: drop, order, clip to the quadrant's columns, and for every pixel
// nearer than the stored depth store the depth and hand the pixel to pending.
template <std::size_t N, typename Pending>
[[gnu::always_inline]] inline void phongSpanFrame(int y, const SpanEnd<N>& a, const SpanEnd<N>& b,
                                                  const FloatDepthTarget& target,
                                                  const RenderBand& band, Pending& pending) {
    if (y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
    const SpanEnd<N>*pl = &a, *pr = &b;
    if (!frame::orderEndPointers(pl, pr, band.columnLo(), band.columnHi())) return;
    const SpanEnd<N>&left = *pl, &right = *pr;
    const Attributes<N> step = stepBetween(left.v, right.v, static_cast<float>(right.x - left.x));
    const frame::ClippedSpan run =
        frame::clipSpan(left.x, right.x, band.columnLo(), band.columnHi());
    Attributes<N> value = left.v;
    if (run.skipped > 0) value = plus(value, times(step, static_cast<float>(run.skipped)));
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    float* depth = target.depth + offset;
    for (int x = run.first; x < run.end; ++x) {
        const float z = _mm_cvtss_f32(value.v[0]);
        if (z < depth[x]) {
            depth[x] = z;
            pending.add(offset + x, value);
        }
        value = plus(value, step);
    }
}

// ---- Triangle frame ------------------------------------------------------------------------

// The quadrant test: one vertex row in lo < y <= hi or one vertex column in xlo < x <= xhi is
// enough.
template <typename Vertex>
bool quadrantHasVertex(const Vertex& a, const Vertex& b, const Vertex& c, const RenderBand& q) {
    auto inside = [&q](const Vertex& v) {
        return frame::vertexInBand(v.y, q.triangleRowLo(), q.triangleRowHi()) ||
               frame::vertexInBand(v.x, q.columnLo(), q.columnHi());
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
    int rowBegin() const { return band.drawnRowLo(); }
    int rowEnd() const { return band.drawnRowHi(); }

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
        // Most rows of a triangle drawn in two quadrants lie in the other one's columns: the
        // span's order and column tests are made here first, before the ends are.
        const int xl = longEdge.x.floor(), xs = shortEdge.x.floor();
        if (xl == xs || std::max(xl, xs) <= band.columnLo() || std::min(xl, xs) >= band.columnHi())
            return;
        drawRow(y, SpanEnd<kBlocks>{xl, longEdge.v}, SpanEnd<kBlocks>{xs, shortEdge.v});
    }
};

// ---- Shading of the two routines -----------------------------------------------------------

// Mode 15: a second-layer depth within this distance of the pixel's replaces the highlight term.
constexpr float kSecondLayerReach = 1.1f;

class PlainShade {
  public:
    PlainShade(std::uint32_t base, const PhongLightLanes& lights, const float* depth2)
        : lights_(lights), depth2_(depth2) {
        for (int c = 0; c < phong::kChannels; ++c) {
            base_[c] = _mm_set1_ps(static_cast<float>((base >> (8 * c)) & 0xFF));
        }
    }

    __m128i operator()(const std::size_t (&index)[4], const PixelLanes& p) const {
        const __m128 second =
            _mm_setr_ps(depth2_[index[0]], depth2_[index[1]], depth2_[index[2]], depth2_[index[3]]);
        const __m128 reach = _mm_set1_ps(kSecondLayerReach);
        const __m128 z = p.surface.z;
        const __m128 near = _mm_and_ps(_mm_cmplt_ps(_mm_sub_ps(z, reach), second),
                                       _mm_cmple_ps(second, _mm_add_ps(z, reach)));
        return phong::phongColours(p.surface, near, base_, lights_);
    }

  private:
    __m128 base_[phong::kChannels];
    const PhongLightLanes& lights_;
    const float* depth2_;
};

class TexturedShade {
  public:
    TexturedShade(const std::uint32_t* texture, const PhongLightLanes& lights)
        : texture_(texture), lights_(lights) {}

    __m128i operator()(const std::size_t (&)[4], const PixelLanes& p) const {
        return phong::texturedPhongColours(p.surface, p.map, texture_, lights_);
    }

  private:
    const std::uint32_t* texture_;
    const PhongLightLanes& lights_;
};

template <typename End>
auto spanEndOf(const End& e) {
    const auto v = attributesOf(e);
    return SpanEnd<decltype(v)::kBlocks>{e.x, v};
}

// Walks the triangle and lights its pixels with shade.
template <typename Vertex, typename Shade>
void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Shade& shade,
                  const FloatDepthTarget& target, const RenderBand& band) {
    constexpr std::size_t kBlocks = decltype(attributesOf(a))::kBlocks;
    PendingPixels<kBlocks, Shade> pending(target.pixels, shade);
    auto row = [&](int y, const SpanEnd<kBlocks>& l, const SpanEnd<kBlocks>& r) {
        phongSpanFrame(y, l, r, target, band, pending);
    };
    frame::walkTriangle(a, b, c, PhongFamily<Vertex, decltype(row)>{band, row});
    pending.flush();
}

template <typename End, typename Shade>
void drawSpan(int y, const End& a, const End& b, const Shade& shade, const FloatDepthTarget& target,
              const RenderBand& band) {
    const auto l = spanEndOf(a), r = spanEndOf(b);
    PendingPixels<decltype(l.v)::kBlocks, Shade> pending(target.pixels, shade);
    phongSpanFrame(y, l, r, target, band, pending);
    pending.flush();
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
    drawTriangle(a, b, c, PlainShade(base, lights, depth2), target, band);
}

void drawPhongSpan(int y, PhongSpanEnd a, PhongSpanEnd b, std::uint32_t base,
                   const PhongLightLanes& lights, const float* depth2,
                   const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, PlainShade(base, lights, depth2), target, band);
}

void drawPhongTexturedTriangle(const PhongTexturedVertex& a, const PhongTexturedVertex& b,
                               const PhongTexturedVertex& c, const std::uint32_t* texture,
                               const PhongLightLanes& lights, const FloatDepthTarget& target,
                               const RenderBand& band) {
    drawTriangle(a, b, c, TexturedShade(texture, lights), target, band);
}

void drawPhongTexturedSpan(int y, PhongTexturedSpanEnd a, PhongTexturedSpanEnd b,
                           const std::uint32_t* texture, const PhongLightLanes& lights,
                           const FloatDepthTarget& target, const RenderBand& band) {
    drawSpan(y, a, b, TexturedShade(texture, lights), target, band);
}

}  // namespace quorlane
