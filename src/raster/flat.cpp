// Flat triangles: one colour, depth interpolated in 22.10 fixed point.

#include <cstdint>

#include "core/fixed.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

// Edge steps are ((difference * (65536 / dy)) >> 6): a 16-bit reciprocal brought to the ten
// fraction bits of 22.10.
constexpr int kFlatReciprocalBits = 16;
constexpr int kFlatStepShift = kFlatReciprocalBits - Fix22_10::kFractionBits;

struct FlatEdge {
    Fix22_10 x, z;
};

// Groups of four pixels from p and d at depths z, z + dz, ...; returns the depth of the pixel
// after the last group.
std::int32_t fillFlatGroups(std::uint32_t* p, std::int32_t* d, int groups, std::int32_t z,
                            std::int32_t dz, std::uint32_t colour) {
    __m128i zs = simd::ramp4(z, dz);  // 22.10 depths of the four pixels
    const __m128i zStep = simd::times4(dz);
    const __m128i colours = _mm_set1_epi32(static_cast<std::int32_t>(colour));
    for (; groups > 0; --groups, p += 4, d += 4) {
        const __m128i stored = simd::load4(d);
        const __m128i nearer = _mm_cmpgt_epi32(stored, zs);
        if (_mm_movemask_epi8(nearer) != 0) {
            simd::storeBothMasked(p, colours, d, zs, stored, nearer);
        }
        zs = _mm_add_epi32(zs, zStep);
    }
    return _mm_cvtsi128_si32(zs);
}

// The depth and colour of one row: pixels first .. end - 1 from depth z, dz per pixel. Short
// spans skip the vector set-up.
void fillFlatRun(std::uint32_t* row, std::int32_t* depthRow, int first, int end, Fix22_10 z,
                 Fix22_10 dz, std::uint32_t colour) {
    std::uint32_t* p = row + first;
    std::int32_t* d = depthRow + first;
    int n = end - first;
    std::int32_t zr = z.raw;
    if (n >= 4) {
        zr = fillFlatGroups(p, d, n / 4, zr, dz.raw, colour);
        p += n & ~3;
        d += n & ~3;
        n &= 3;
    }
    for (; n > 0; --n, ++p, ++d) {
        if (zr < *d) {
            *d = zr;
            *p = colour;
        }
        zr = wrapAdd(zr, dz.raw);
    }
}

inline void flatSpan(int y, FlatSpanEnd left, FlatSpanEnd right, std::uint32_t colour,
                     const RenderTarget& target, int lo, int hi) {
    if (y < lo || y >= hi) return;
    if (!frame::orderEnds(left, right, 0, target.width)) return;
    const std::int64_t dx = std::int64_t{right.x} - left.x;
    const std::int64_t dzWide = frame::divideTruncated(std::int64_t{right.z.raw} - left.z.raw, dx);
    const Fix22_10 dz = Fix22_10::fromRaw(static_cast<std::int32_t>(dzWide));
    const frame::ClippedSpan s = frame::clipSpan(left.x, right.x, 0, target.width);
    const std::size_t offset = static_cast<std::size_t>(y) * target.width;
    fillFlatRun(target.pixels + offset, target.depth + offset, s.first, s.end,
                left.z.advancedBy(dz, s.skipped), dz, colour);
}

// The rasteriser family of the flat routine for the common triangle frame.
struct FlatFamily : frame::BandRows {
    using Vertex = FlatVertex;
    using Edge = FlatEdge;
    using Step = FlatEdge;

    const RenderTarget& target;
    std::uint32_t colour;

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const std::int32_t r = frame::reciprocal<kFlatReciprocalBits>(to.y - from.y);
        // |difference| <= 32768 and r <= 65536: the product fits 32 bits.
        return Step{Fix22_10::fromRaw((diff16(to.x, from.x) * r) >> kFlatStepShift),
                    Fix22_10::fromRaw((diff16(to.z, from.z) * r) >> kFlatStepShift)};
    }
    static Edge edgeStart(const Vertex& v) {
        return Edge{Fix22_10::fromInt(v.x), Fix22_10::fromInt(v.z)};
    }
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        flatSpan(y, FlatSpanEnd{longEdge.x.floor(), longEdge.z},
                 FlatSpanEnd{shortEdge.x.floor(), shortEdge.z}, colour, target, band.drawnRowLo(),
                 band.drawnRowHi());
    }
};

}  // namespace

void drawFlatTriangle(const FlatVertex& a, const FlatVertex& b, const FlatVertex& c,
                      std::uint32_t colour, const RenderTarget& target, const RenderBand& band) {
    frame::walkTriangle(a, b, c, FlatFamily{{band}, target, colour});
}

void drawFlatSpan(int y, FlatSpanEnd a, FlatSpanEnd b, std::uint32_t colour,
                  const RenderTarget& target, const RenderBand& band) {
    flatSpan(y, a, b, colour, target, band.drawnRowLo(), band.drawnRowHi());
}

}  // namespace quorlane
