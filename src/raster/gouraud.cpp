// Gouraud triangles: blue, green and red interpolated across the triangle, depth tested and
// written per pixel, all in 24.8 fixed point.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/fixed.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

// Steps are ((difference * (32768 / d)) >> 7): a 15-bit reciprocal brought to the eight
// fraction bits of 24.8. The span's depth ends are already 24.8, so its depth step drops all
// fifteen reciprocal bits.
constexpr int kGouraudReciprocalBits = 15;
constexpr int kGouraudStepShift = kGouraudReciprocalBits - Fix24_8::kFractionBits;
constexpr int kGouraudDepthStepShift = kGouraudReciprocalBits;

// (difference * q) >> shift with the product in 64 bits, so that it means what it says.
constexpr std::int32_t scaledStep(std::int64_t difference, std::int32_t q, int shift) {
    return static_cast<std::int32_t>((difference * q) >> shift);
}

// The colour and depth steps of one span (24.8 per pixel).
struct SpanSteps {
    std::int32_t b, g, r, z;
};

inline SpanSteps spanSteps(const GouraudSpanEnd& left, const GouraudSpanEnd& right) {
    const std::int32_t q =
        frame::reciprocal<kGouraudReciprocalBits>(std::int64_t{right.x} - left.x);
    return SpanSteps{scaledStep(std::int64_t{right.b} - left.b, q, kGouraudStepShift),
                     scaledStep(std::int64_t{right.g} - left.g, q, kGouraudStepShift),
                     scaledStep(std::int64_t{right.r} - left.r, q, kGouraudStepShift),
                     scaledStep(std::int64_t{right.z.raw} - left.z.raw, q, kGouraudDepthStepShift)};
}

// A whole left colour advanced by n colour steps; the fraction is dropped.
constexpr std::int32_t clippedColour(std::int32_t v, std::int32_t step, std::int32_t n) {
    return wrapAdd(v, static_cast<std::int32_t>((std::int64_t{step} * n) >> 8));
}

// The 24.8 depth and colour accumulators of the pixel being drawn.
struct SpanAccumulators {
    std::int32_t z, b, g, r;
};

// Groups of four pixels from p and d; the accumulators end at the pixel after the last group.
// Lane k of each vector holds pixel k of the group.
void fillGouraudGroups(std::uint32_t* p, std::int32_t* d, int groups, SpanAccumulators& acc,
                       const SpanSteps& step) {
    __m128i zs = simd::ramp4(acc.z, step.z);
    __m128i bs = simd::ramp4(acc.b, step.b);
    __m128i gs = simd::ramp4(acc.g, step.g);
    __m128i rs = simd::ramp4(acc.r, step.r);
    const __m128i zStep = simd::times4(step.z), bStep = simd::times4(step.b);
    const __m128i gStep = simd::times4(step.g), rStep = simd::times4(step.r);
    for (; groups > 0; --groups, p += 4, d += 4) {
        const __m128i stored = simd::load4(d);
        const __m128i nearer = _mm_cmpgt_epi32(stored, zs);
        if (_mm_movemask_epi8(nearer) != 0) {
            const __m128i pixels = simd::packPixels(_mm_srai_epi32(bs, 8), _mm_srai_epi32(gs, 8),
                                                    _mm_srai_epi32(rs, 8));
            simd::storeBothMasked(p, pixels, d, zs, stored, nearer);
        }
        zs = _mm_add_epi32(zs, zStep);
        bs = _mm_add_epi32(bs, bStep);
        gs = _mm_add_epi32(gs, gStep);
        rs = _mm_add_epi32(rs, rStep);
    }
    acc = SpanAccumulators{_mm_cvtsi128_si32(zs), _mm_cvtsi128_si32(bs), _mm_cvtsi128_si32(gs),
                           _mm_cvtsi128_si32(rs)};
}

// One written channel: the whole part of a 24.8 accumulator, clamped to 0..255.
constexpr std::uint32_t channel(std::int32_t accumulator) {
    const std::int32_t v = accumulator >> Fix24_8::kFractionBits;
    return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Up to four pixels from p and d (count 1..4) as one group, without a branch per pixel: the
// lanes at and beyond count are masked off, and their entries are rewritten with the values
// they had. acc and step hold blue, green, red and depth in lanes 0 to 3. The caller makes sure
// the four entries lie in the row; the worker owns the whole row of its band, so rewriting
// them is safe.
inline void fillGouraudQuad(std::uint32_t* p, std::int32_t* d, int count, __m128i acc,
                            __m128i step) {
    const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
    // Pixel k's accumulators are the start plus k steps.
    const __m128i c0 = acc;
    const __m128i c1 = _mm_add_epi32(c0, step);
    const __m128i c2 = _mm_add_epi32(c1, step);
    const __m128i c3 = _mm_add_epi32(c2, step);
    // {red, red, depth, depth} of pixels 0 and 1 and of pixels 2 and 3, then the four depths.
    const __m128i zs = _mm_unpackhi_epi64(_mm_unpackhi_epi32(c0, c1), _mm_unpackhi_epi32(c2, c3));
    const __m128i stored = simd::load4(d);
    const __m128i nearer = _mm_and_si128(lanes, _mm_cmpgt_epi32(stored, zs));
    // The channels clamped to 0..255; the fourth byte (from the depth) is cleared after.
    const __m128i pixels = _mm_and_si128(
        _mm_packus_epi16(_mm_packs_epi32(_mm_srai_epi32(c0, 8), _mm_srai_epi32(c1, 8)),
                         _mm_packs_epi32(_mm_srai_epi32(c2, 8), _mm_srai_epi32(c3, 8))),
        _mm_set1_epi32(0x00FFFFFF));
    simd::storeBothMasked(p, pixels, d, zs, stored, nearer);
}

// One or two pixels from p and d (count 1 or 2; both entries lie in the row) from the 24.8
// accumulators of each, acc0 of pixel 0 and acc1 of pixel 1, blue, green, red and depth in
// lanes 0 to 3. The second entry is rewritten with its own values when count is 1.
inline void fillGouraudPair(std::uint32_t* p, std::int32_t* d, int count, __m128i acc0,
                            __m128i acc1) {
    const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
    // {red 0, red 1, depth 0, depth 1}, then the depths in lanes 0 and 1.
    const __m128i high = _mm_unpackhi_epi32(acc0, acc1);
    const __m128i zs = _mm_unpackhi_epi64(high, high);
    const __m128i stored = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
    const __m128i nearer = _mm_and_si128(lanes, _mm_cmpgt_epi32(stored, zs));
    // The channels clamped to 0..255; the fourth byte (from the depth) is cleared after.
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(acc0, 8), _mm_srai_epi32(acc1, 8));
    const __m128i pixels =
        _mm_and_si128(_mm_packus_epi16(words, words), _mm_set1_epi32(0x00FFFFFF));
    const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), simd::select(nearer, zs, stored));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), simd::select(nearer, pixels, before));
}

// Pixels first .. end - 1 of one row (of width entries), acc at pixel first. Spans of up to
// four pixels, the common case of small triangles, are one masked group when the group fits
// the row; the last pixels of longer spans are drawn one by one in plain registers.
[[gnu::always_inline]] inline void fillGouraudRun(std::uint32_t* row, std::int32_t* depthRow,
                                                  int width, int first, int end,
                                                  SpanAccumulators acc, const SpanSteps& step) {
    std::uint32_t* p = row + first;
    std::int32_t* d = depthRow + first;
    int n = end - first;
    if (n <= 4 && first + 4 <= width) {
        fillGouraudQuad(p, d, n, _mm_setr_epi32(acc.b, acc.g, acc.r, acc.z),
                        _mm_setr_epi32(step.b, step.g, step.r, step.z));
        return;
    }
    if (n >= 4) {
        fillGouraudGroups(p, d, n / 4, acc, step);
        p += n & ~3;
        d += n & ~3;
        n &= 3;
    }
    for (; n > 0; --n, ++p, ++d) {
        if (acc.z < *d) {
            *d = acc.z;
            *p = channel(acc.b) | channel(acc.g) << 8 | channel(acc.r) << 16;
        }
        acc.b = wrapAdd(acc.b, step.b);
        acc.g = wrapAdd(acc.g, step.g);
        acc.r = wrapAdd(acc.r, step.r);
        acc.z = wrapAdd(acc.z, step.z);
    }
}

[[gnu::always_inline]] inline void gouraudSpan(int y, GouraudSpanEnd left, GouraudSpanEnd right,
                                               const RenderTarget& target, int lo, int hi) {
    if (y < lo || y >= hi) return;
    if (!frame::orderEnds(left, right, 0, target.width)) return;
    const SpanSteps step = spanSteps(left, right);
    const frame::ClippedSpan s = frame::clipSpan(left.x, right.x, 0, target.width);
    if (s.skipped > 0) {
        left.b = clippedColour(left.b, step.b, s.skipped);
        left.g = clippedColour(left.g, step.g, s.skipped);
        left.r = clippedColour(left.r, step.r, s.skipped);
        left.z = left.z.advancedBy(Fix24_8::fromRaw(step.z), s.skipped);
    }
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    const SpanAccumulators start{left.z.raw, Fix24_8::fromInt(left.b).raw,
                                 Fix24_8::fromInt(left.g).raw, Fix24_8::fromInt(left.r).raw};
    fillGouraudRun(target.pixels + offset, target.depth + offset, target.width, s.first, s.end,
                   start, step);
}

// The factors of an edge's step over d rows: q = 32768 / d (0 for d = 0) and its two halves,
// q - q / 2 in the upper 16 bits and q / 2 in the lower, for the multiply-add of the 16-bit
// differences. From a table for the short edges most triangles have.
struct EdgeFactors {
    std::int32_t q = 0;
    std::int32_t halves = 0;
};

constexpr EdgeFactors edgeFactors(std::int32_t q) {
    const auto u = static_cast<std::uint32_t>(q);  // 0 <= q <= 32768
    return EdgeFactors{q, static_cast<std::int32_t>((u - u / 2) << 16 | u / 2)};
}

inline constexpr std::array<EdgeFactors, frame::kReciprocalTableSize> kEdgeFactors = [] {
    std::array<EdgeFactors, frame::kReciprocalTableSize> table{};
    for (int d = 0; d < frame::kReciprocalTableSize; ++d) {
        table[d] = edgeFactors(frame::reciprocal<kGouraudReciprocalBits>(d));
    }
    return table;
}();

inline EdgeFactors edgeFactorsOf(int d) {
    if (d < frame::kReciprocalTableSize) return kEdgeFactors[static_cast<std::size_t>(d)];
    return edgeFactors(frame::reciprocal<kGouraudReciprocalBits>(d));
}

// The accumulators of one edge, or their per-row change: x, and blue, green, red and depth in
// lanes 0 to 3 of one vector, all 24.8.
struct GouraudLanes {
    Fix24_8 x;
    __m128i v{};
};

// The low 32 bits of (d * q) >> 15 in every lane, for any signed d and 0 <= q < 2^16, as the
// 64-bit product gives them: the unsigned product of d's bits with q is d q + 2^32 q for a
// negative d, whose shift is too large by exactly q << 17.
inline __m128i scaledLanes(__m128i d, std::int32_t q) {
    const __m128i factor = _mm_set1_epi32(q);
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(d, factor), 15);
    const __m128i odd = _mm_slli_epi64(_mm_mul_epu32(_mm_srli_epi64(d, 32), factor), 17);
    const __m128i low = _mm_setr_epi32(-1, 0, -1, 0);
    const __m128i product = _mm_or_si128(_mm_and_si128(low, even), _mm_andnot_si128(low, odd));
    const __m128i excess = _mm_and_si128(
        _mm_srai_epi32(d, 31),
        _mm_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(q) << 17)));
    return _mm_sub_epi32(product, excess);
}

// Blue, green, red and depth of a corner, the four 16-bit words that follow its x and y, in
// words 0 to 3.
inline __m128i attributeWords(const GouraudVertex& v) {
    static_assert(offsetof(GouraudVertex, z) == offsetof(GouraudVertex, b) + 6);
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.b));
}

// The rasteriser family of the Gouraud routine for the common triangle frame. Its edges keep
// their four attributes in the lanes of one vector, so a row costs two vector additions, and a
// span of up to eight pixels, the common case of a dense mesh, is ordered, stepped and drawn in
// the lanes without passing through scalar ends.
struct GouraudFamily : frame::BandRows {
    using Vertex = GouraudVertex;
    using Edge = GouraudLanes;
    using Step = GouraudLanes;

    const RenderTarget& target;

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const EdgeFactors f = edgeFactorsOf(to.y - from.y);
        // The 16-bit differences of blue, green, red and depth, each in both halves of a lane,
        // times the two halves of q (each at most 16384) make difference * q in every lane:
        // |difference| <= 32768 and q <= 32768, so the product fits 32 bits.
        const __m128i difference = _mm_sub_epi16(attributeWords(to), attributeWords(from));
        const __m128i products =
            _mm_madd_epi16(_mm_unpacklo_epi16(difference, difference), _mm_set1_epi32(f.halves));
        return Step{Fix24_8::fromRaw((diff16(to.x, from.x) * f.q) >> kGouraudStepShift),
                    _mm_srai_epi32(products, kGouraudStepShift)};
    }
    // edgeStep of an edge two rows long: q = 16384, so (difference * q) >> 7 is 128 times the
    // 16-bit difference, in x and in every lane.
    static Step twoRowStep(const Vertex& from, const Vertex& to) {
        const __m128i difference = _mm_sub_epi16(attributeWords(to), attributeWords(from));
        return Step{Fix24_8::fromRaw(diff16(to.x, from.x) * 128),
                    _mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), difference), 16 - 7)};
    }
    static Edge edgeStart(const Vertex& v) {
        // Each value in the upper half of its lane, then brought down to 24.8: the colours
        // zero-extended, the depth sign-extended.
        const __m128i high = _mm_unpacklo_epi16(_mm_setzero_si128(), attributeWords(v));
        const int down = 16 - Fix24_8::kFractionBits;
        return Edge{Fix24_8::fromInt(v.x),
                    simd::select(_mm_setr_epi32(0, 0, 0, -1), _mm_srai_epi32(high, down),
                                 _mm_srli_epi32(high, down))};
    }
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        e.v = n == 1 ? _mm_add_epi32(e.v, s.v) : simd::advancedLanes(e.v, s.v, n);
    }
    // The rows handed over are the drawn rows (the walk skips the others).
    [[gnu::always_inline]] void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        const int xLong = longEdge.x.floor(), xShort = shortEdge.x.floor();
        if (xLong == xShort) return;
        const bool longIsRight = xLong > xShort;
        const int xl = longIsRight ? xShort : xLong, xr = longIsRight ? xLong : xShort;
        if (xl >= target.width || xr <= 0) return;
        // The ends in order: where the long edge is the right one, both change places, by
        // the bits in which they differ.
        const __m128i change = _mm_and_si128(_mm_set1_epi32(-static_cast<int>(longIsRight)),
                                             _mm_xor_si128(longEdge.v, shortEdge.v));
        const __m128i left = _mm_xor_si128(longEdge.v, change);
        const __m128i right = _mm_xor_si128(shortEdge.v, change);
        const int n = xr - xl;
        // The whole colours of the ends times 256 (the fractions dropped) and their 24.8 depths:
        // the accumulators of the first pixel, and in the difference of the ends what every step
        // is made from. The end differences stay far within 32 bits (every edge accumulator lies
        // within about 2^25 of zero), so all four steps are (difference * q) >> 15: the colour
        // steps ((whole difference * q) >> 7) and the depth step.
        const __m128i wholeMask = _mm_setr_epi32(~0xFF, ~0xFF, ~0xFF, -1);
        const __m128i start = _mm_and_si128(left, wholeMask);
        const __m128i difference = _mm_sub_epi32(_mm_and_si128(right, wholeMask), start);
        if (n <= 2 && xl >= 0 && xl + 2 <= target.width) {
            // The step of a span of two pixels is half the difference, floored (q = 16384).
            const std::size_t offset = static_cast<std::size_t>(y) * target.width + xl;
            fillGouraudPair(target.pixels + offset, target.depth + offset, n, start,
                            _mm_add_epi32(start, _mm_srai_epi32(difference, 1)));
            return;
        }
        // Spans of up to eight pixels whose groups of four lie in the row are drawn here.
        if (xl < 0 || n > 8 || xl + (n > 4 ? 8 : 4) > target.width) {
            // Clipped and longer spans take the span routine's own path.
            auto end = [](int x, __m128i v) {
                alignas(16) std::int32_t lane[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(lane), v);
                return GouraudSpanEnd{x, lane[0] >> 8, lane[1] >> 8, lane[2] >> 8,
                                      Fix24_8::fromRaw(lane[3])};
            };
            gouraudSpan(y, end(xl, left), end(xr, right), target, y, y + 1);
            return;
        }
        const __m128i step =
            scaledLanes(difference, frame::reciprocal<kGouraudReciprocalBits>(xr - xl));
        const std::size_t offset = static_cast<std::size_t>(y) * target.width + xl;
        fillGouraudQuad(target.pixels + offset, target.depth + offset, n, start, step);
        if (n > 4) {
            // The second group starts four steps on (each lane modulo 2^32).
            fillGouraudQuad(target.pixels + offset + 4, target.depth + offset + 4, n - 4,
                            _mm_add_epi32(start, _mm_slli_epi32(step, 2)), step);
        }
    }

    // The walk of a triangle of one or two rows (corners sorted, 1 <= c.y - a.y <= 2), the
    // rows of walkSortedTriangle written out: row a.y pairs a with b when b lies on it and is
    // empty otherwise (both edges start at a); row a.y + 1 has every edge stepped once from its
    // upper corner, or starts at b.
    void shortTriangle(const Vertex& a, const Vertex& b, const Vertex& c) const {
        auto drawn = [this](int y) { return y >= rowBegin() && y < rowEnd(); };
        auto stepped = [](Edge e, const Step& s) {
            advance(e, s, 1);
            return e;
        };
        const Edge top = edgeStart(a);
        const bool twoRows = c.y - a.y == 2;
        const int second = a.y + 1;
        if (b.y == a.y) {
            const Edge other = edgeStart(b);
            if (drawn(a.y)) span(a.y, top, other);
            if (twoRows && drawn(second)) {
                span(second, stepped(top, twoRowStep(a, c)), stepped(other, twoRowStep(b, c)));
            }
            return;
        }
        if (!twoRows || !drawn(second)) return;
        span(second, stepped(top, twoRowStep(a, c)),
             b.y == second ? edgeStart(b) : stepped(top, twoRowStep(a, b)));
    }
};

}  // namespace

void drawGouraudTriangle(const GouraudVertex& a, const GouraudVertex& b, const GouraudVertex& c,
                         const RenderTarget& target, const RenderBand& band) {
    const GouraudFamily family{{band}, target};
    const GouraudVertex *pa = &a, *pb = &b, *pc = &c;
    if (!frame::acceptAndSort(pa, pb, pc, family)) return;
    // Most faces of a dense mesh have one or two rows.
    const int rows = pc->y - pa->y;
    if (rows <= 0) return;
    if (rows <= 2) {
        family.shortTriangle(*pa, *pb, *pc);
    } else {
        frame::walkSortedTriangle(*pa, *pb, *pc, family);
    }
}

void drawGouraudSpan(int y, GouraudSpanEnd a, GouraudSpanEnd b, const RenderTarget& target,
                     const RenderBand& band) {
    gouraudSpan(y, a, b, target, band.drawnRowLo(), band.drawnRowHi());
}

}  // namespace quorlane
