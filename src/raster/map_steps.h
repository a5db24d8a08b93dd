// Arithmetic shared by the texture and bump rasterisers: the wrapped texel index, the step
// rules of their 8.8 attributes, and the byte-wise product of two texels. Internal to raster/.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "raster/fixed.h"
#include "raster/raster.h"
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

// Nearest integer, ties to even (the processor's default rounding).
inline std::int32_t roundToInt(float v) {
    return _mm_cvtss_si32(_mm_set_ss(v));
}

// (difference * scale) / d truncated toward zero: the integer per-row or per-pixel step of an
// attribute; the product is taken in 64 bits so that it means what it says.
inline Fix24_8 truncatedStep(std::int64_t difference, int scale, int d) {
    return Fix24_8::fromRaw(static_cast<std::int32_t>(difference * scale / d));
}

// round(difference * 255 * (1 / dy)) with a single-precision reciprocal: a row step that
// reaches only 255/256 of the exact slope of a value held times 256. The reciprocal is the
// correctly rounded one, which is within the processor estimate's bound and the same on every
// processor.
inline Fix24_8 reciprocal255Step(std::int32_t difference, float reciprocal) {
    return Fix24_8::fromRaw(roundToInt(static_cast<float>(difference * 255) * reciprocal));
}

// round(difference / (dy / 255)) in single precision with an exact division: the other form of
// the 255/256 row step.
inline Fix24_8 divided255Step(std::int32_t difference, float dyOver255) {
    return Fix24_8::fromRaw(roundToInt(static_cast<float>(difference) / dyOver255));
}

// round((right - left) / dx) in single precision: a per-pixel step of a span attribute.
inline Fix24_8 roundedSpanStep(Fix24_8 left, Fix24_8 right, int dx) {
    const auto difference = static_cast<float>(std::int64_t{right.raw} - left.raw);
    return Fix24_8::fromRaw(roundToInt(difference / static_cast<float>(dx)));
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

struct TexEnvEdge {
    Fix24_8 x, z, s, t, e, f;
};

// x and z step exactly ((difference * 256) / dy), the map coordinates by the 255/256
// reciprocal steps.
inline TexEnvEdge texEnvEdgeStep(const TexEnvVertex& from, const TexEnvVertex& to) {
    const int dy = to.y - from.y;
    if (dy == 0) return TexEnvEdge{};
    const float reciprocal = 1.0f / static_cast<float>(dy);
    auto mapStep = [reciprocal](std::int32_t difference) {
        return reciprocal255Step(difference, reciprocal);
    };
    return TexEnvEdge{truncatedStep(diff16(to.x, from.x), 256, dy),
                      truncatedStep(diff16(to.z, from.z), 256, dy),
                      mapStep(diff16(to.s, from.s)),
                      mapStep(diff16(to.t, from.t)),
                      mapStep(diff16(to.e, from.e)),
                      mapStep(diff16(to.f, from.f))};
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
    static void advance(Edge& e, const Step& s, int n) {
        e.x = e.x.advancedBy(s.x, n);
        e.z = e.z.advancedBy(s.z, n);
        e.s = e.s.advancedBy(s.s, n);
        e.t = e.t.advancedBy(s.t, n);
        e.e = e.e.advancedBy(s.e, n);
        e.f = e.f.advancedBy(s.f, n);
    }
    static TexEnvSpanEnd spanEnd(const Edge& e) {
        return TexEnvSpanEnd{e.x.floor(), e.z, e.s, e.t, e.e, e.f};
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        drawRow(y, spanEnd(longEdge), spanEnd(shortEdge));
    }
};

}  // namespace quorlane::maps
