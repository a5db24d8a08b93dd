// Arithmetic shared by the texture and bump rasterisers: the wrapped texel index, the step
// rules of their 8.8 attributes, and the byte-wise product of two texels. Internal to raster/.
#pragma once

#include <emmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane::maps {

// Only the combined index wraps, not each coordinate: a column past the edge runs into the
// next row, a row past the edge back to the top.
inline constexpr std::uint32_t kTexelIndexMask = kMapSize * kMapSize - 1;

// The texel index of 8.8 coordinates (s column, t row): ((t >> 8) * 512 + (s >> 8)) mod 2^18.
inline std::uint32_t texelIndex(Fix24_8 s, Fix24_8 t) {
    return (static_cast<std::uint32_t>(t.floor()) * kMapSize +
            static_cast<std::uint32_t>(s.floor())) &
           kTexelIndexMask;
}

// The index of the first pixel of row y in a target of the given width.
inline std::size_t rowOffset(int y, int width) {
    return static_cast<std::size_t>(y) * width;
}

// Whether every lane of a and b lies in -2^29 .. 2^29 - 1, so that each difference b - a lies
// within 2^30 of 0 and its 32-bit lane holds it exactly.
inline bool differencesFit(__m128i a, __m128i b) {
    const __m128i bias = _mm_set1_epi32(1 << 29);
    const __m128i high =
        _mm_srli_epi32(_mm_or_si128(_mm_add_epi32(a, bias), _mm_add_epi32(b, bias)), 30);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) == 0xFFFF;
}

// Division of many attribute differences by one distance d (an edge's rows, a span's pixels),
// truncated toward zero exactly as an integer division: n * (1 / d) in double precision, pushed
// 2^-20 away from zero. For |n| <= 2^30 and 1 <= d <= 2^16 the product is within 2^-22 of n / d;
// a quotient that is not whole lies at least 1 / d >= 2^-16 from the next whole number, and a
// whole one is pushed just past itself, so truncation gives the integer quotient. Larger
// values, which no 16-bit vertex produces, take the integer division.
class TruncatingDivisor {
  public:
    explicit TruncatingDivisor(int d)
        : d_(d), reciprocal_(d < kTableSize ? kReciprocals[d] : 1.0 / d) {}

    std::int32_t quotient(std::int64_t n) const {
        if (n > kLargest || n < -kLargest || d_ > kLargestDivisor) {
            return static_cast<std::int32_t>(n / d_);
        }
        const double q = static_cast<double>(n) * reciprocal_;
        return static_cast<std::int32_t>(q + (n < 0 ? -kPush : kPush));
    }
    // quotient(right - left) lane by lane.
    __m128i quotients(__m128i left, __m128i right) const {
        if (d_ > kLargestDivisor || !differencesFit(left, right)) {
            alignas(16) std::int32_t l[4], r[4], q[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(l), left);
            _mm_store_si128(reinterpret_cast<__m128i*>(r), right);
            for (int k = 0; k < 4; ++k) q[k] = quotient(std::int64_t{r[k]} - l[k]);
            return _mm_load_si128(reinterpret_cast<const __m128i*>(q));
        }
        // Two lanes at a time in double precision, the push taking the sign of the difference.
        const __m128i n = _mm_sub_epi32(right, left);
        const __m128d reciprocal = _mm_set1_pd(reciprocal_);
        auto pair = [reciprocal](__m128i two) {
            const __m128d v = _mm_cvtepi32_pd(two);
            const __m128d push = _mm_or_pd(_mm_set1_pd(kPush), _mm_and_pd(v, _mm_set1_pd(-0.0)));
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(v, reciprocal), push));
        };
        return _mm_unpacklo_epi64(pair(n), pair(_mm_unpackhi_epi64(n, n)));
    }
    // (difference * scale) / d as a 24.8 step.
    Fix24_8 step(std::int64_t difference, int scale = 1) const {
        return Fix24_8::fromRaw(quotient(difference * scale));
    }

  private:
    static constexpr std::int64_t kLargest = std::int64_t{1} << 30;
    static constexpr int kLargestDivisor = 1 << 16;
    static constexpr double kPush = 1.0 / (1 << 20);
    static constexpr int kTableSize = 1024;
    // 1 / d for the short distances of most edges and spans (entry 0 unused).
    static constexpr std::array<double, kTableSize> kReciprocals = [] {
        std::array<double, kTableSize> table{};
        for (int d = 1; d < kTableSize; ++d) table[d] = 1.0 / d;
        return table;
    }();

    int d_;
    double reciprocal_;
};

// round(difference * 255 * (1 / dy)) with a single-precision reciprocal: a row step that
// reaches only 255/256 of the exact slope of a value held times 256. The reciprocal is the
// correctly rounded one, which is within the processor estimate's bound and the same on every
// processor.
// Four at a time, lane by lane (difference * 255 as (difference << 8) - difference).
inline __m128i reciprocal255Steps(__m128i differences, float reciprocal) {
    const __m128i times255 = _mm_sub_epi32(_mm_slli_epi32(differences, 8), differences);
    return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(times255), _mm_set1_ps(reciprocal)));
}

using Steps4 = std::array<Fix24_8, 4>;

// Lane by lane round(difference / divisor) in single precision: four divisions in one, with
// the same quotients as four single ones.
inline Steps4 roundedQuotients(__m128 differences, float divisor) {
    alignas(16) std::int32_t q[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(q),
                    _mm_cvtps_epi32(_mm_div_ps(differences, _mm_set1_ps(divisor))));
    return {Fix24_8::fromRaw(q[0]), Fix24_8::fromRaw(q[1]), Fix24_8::fromRaw(q[2]),
            Fix24_8::fromRaw(q[3])};
}

// round(difference / (dy / 255)) in single precision with an exact division, for four
// attributes: the other form of the 255/256 row step.
inline Steps4 divided255Steps(std::int32_t d0, std::int32_t d1, std::int32_t d2, std::int32_t d3,
                              float dyOver255) {
    return roundedQuotients(_mm_setr_ps(static_cast<float>(d0), static_cast<float>(d1),
                                        static_cast<float>(d2), static_cast<float>(d3)),
                            dyOver255);
}

// round((right - left) / dx) in single precision: the per-pixel steps of four span attributes.
inline Steps4 roundedSpanSteps(const Steps4& left, const Steps4& right, int dx) {
    auto difference = [&](int k) {
        return static_cast<float>(std::int64_t{right[k].raw} - left[k].raw);
    };
    return roundedQuotients(_mm_setr_ps(difference(0), difference(1), difference(2), difference(3)),
                            static_cast<float>(dx));
}

// The depth rule without a branch: when z is nearer than the stored depth (signed, strict),
// the depth becomes z and the pixel colour; otherwise both keep their values. With back faces
// drawn the test passes and fails in no pattern a predictor can follow, and a mispredicted
// branch costs more than the colour, which the caller computes either way.
// The pixel is read before the depth is written: the view and the depth buffer usually start
// at the same offset within a page, and a read that follows a write to an address 4096 bytes
// apart waits for that write as if it overlapped.
inline void writeIfNearer(std::uint32_t& pixel, std::int32_t& depth, std::int32_t z,
                          std::uint32_t colour) {
    const std::uint32_t before = pixel;
    const std::int32_t stored = depth;
    const std::uint32_t nearer = 0u - static_cast<std::uint32_t>(z < stored);  // all ones or 0
    depth = static_cast<std::int32_t>((static_cast<std::uint32_t>(z) & nearer) |
                                      (static_cast<std::uint32_t>(stored) & ~nearer));
    pixel = (colour & nearer) | (before & ~nearer);
}

// One span of a map routine after the first steps of the span frame: the ends in order, the
// columns it visits and the first entries of its row. Empty (drawn false) when the row lies
// outside the drawn rows or no column of the span lies in the target.
template <typename End>
struct SpanRow {
    bool drawn = false;
    const End* left = nullptr;
    const End* right = nullptr;
    frame::ClippedSpan run;
    std::uint32_t* pixels = nullptr;
    std::int32_t* depth = nullptr;
};

// The span of ends a and b (in either order) on row y of a band drawing rows lo .. hi - 1.
template <typename End>
[[gnu::always_inline]] inline SpanRow<End> spanRow(int y, const End& a, const End& b,
                                                   const RenderTarget& target, int lo, int hi) {
    SpanRow<End> row;
    if (y < lo || y >= hi) return row;
    row.left = &a;
    row.right = &b;
    if (!frame::orderEndPointers(row.left, row.right, 0, target.width)) return row;
    const std::size_t offset = rowOffset(y, target.width);
    row.drawn = true;
    row.run = frame::clipSpan(row.left->x, row.right->x, 0, target.width);
    row.pixels = target.pixels + offset;
    row.depth = target.depth + offset;
    return row;
}

// Each of the four bytes (a byte * b byte) >> 8.
inline std::uint32_t modulateBytes(std::uint32_t a, std::uint32_t b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)), zero);
    const __m128i wb = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(b)), zero);
    const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(wa, wb), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(product, zero)));
}

// ---- The walk of the double-textured and the plain bump routine -----------------------------

// The attributes of their spans: z steps by the truncated quotient, the four map coordinates
// by the rounded single-precision ones.
struct TexEnvAttributes {
    Fix24_8 z, s, t, e, f;
};

// One span of either routine; texel(s, t, e, f) gives a pixel's colour.
template <typename Texel>
[[gnu::always_inline]] inline void texEnvSpan(int y, const TexEnvSpanEnd& a, const TexEnvSpanEnd& b,
                                              const RenderTarget& target, int lo, int hi,
                                              const Texel& texel) {
    const SpanRow<TexEnvSpanEnd> row = spanRow(y, a, b, target, lo, hi);
    if (!row.drawn) return;
    const TexEnvSpanEnd &left = *row.left, &right = *row.right;
    const int dx = right.x - left.x;
    const auto [ds, dt, de, df] = roundedSpanSteps({left.s, left.t, left.e, left.f},
                                                   {right.s, right.t, right.e, right.f}, dx);
    const TexEnvAttributes step{TruncatingDivisor(dx).step(std::int64_t{right.z.raw} - left.z.raw),
                                ds, dt, de, df};
    TexEnvAttributes v{left.z, left.s, left.t, left.e, left.f};
    frame::advanceMembers(v, step, row.run.skipped);
    for (int x = row.run.first; x < row.run.end; ++x) {
        writeIfNearer(row.pixels[x], row.depth[x], v.z.raw, texel(v.s, v.t, v.e, v.f));
        frame::advanceMembers(v, step, 1);
    }
}

struct TexEnvEdge {
    Fix24_8 x, z, s, t, e, f;
};

// x and z step exactly ((difference * 256) / dy), the map coordinates by the 255/256
// reciprocal steps.
inline TexEnvEdge texEnvEdgeStep(const TexEnvVertex& from, const TexEnvVertex& to) {
    const int dy = to.y - from.y;
    if (dy == 0) return TexEnvEdge{};
    const TruncatingDivisor rows(dy);
    alignas(16) std::int32_t q[8];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(q),
        rows.quotients(_mm_setzero_si128(), _mm_setr_epi32(diff16(to.x, from.x) * 256,
                                                           diff16(to.z, from.z) * 256, 0, 0)));
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 4),
                    reciprocal255Steps(_mm_setr_epi32(diff16(to.s, from.s), diff16(to.t, from.t),
                                                      diff16(to.e, from.e), diff16(to.f, from.f)),
                                       1.0f / static_cast<float>(dy)));
    auto step = [&q](int k) { return Fix24_8::fromRaw(q[k]); };
    return TexEnvEdge{step(0), step(1), step(4), step(5), step(6), step(7)};
}

// The triangle-frame family of both routines; Span(y, end, end) draws one row.
template <typename Span>
struct TexEnvFamily : frame::BandRows {
    using Vertex = TexEnvVertex;
    using Edge = TexEnvEdge;
    using Step = TexEnvEdge;

    const Span& drawRow;

    static Step edgeStep(const Vertex& from, const Vertex& to) { return texEnvEdgeStep(from, to); }
    static Edge edgeStart(const Vertex& v) {
        return Edge{Fix24_8::fromInt(v.x), Fix24_8::fromInt(v.z), Fix24_8::fromInt(v.s),
                    Fix24_8::fromInt(v.t), Fix24_8::fromInt(v.e), Fix24_8::fromInt(v.f)};
    }
    static TexEnvSpanEnd spanEnd(const Edge& e) {
        return TexEnvSpanEnd{e.x.floor(), e.z, e.s, e.t, e.e, e.f};
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        drawRow(y, spanEnd(longEdge), spanEnd(shortEdge));
    }
};

}  // namespace quorlane::maps
