// Shadow triangles: the silhouette of the object cast onto the backdrop of the shadow mode.
// No depth: a pixel inside the triangle is darkened unless the shadow mask says that an
// earlier triangle of this frame has darkened it already.
//
// Edge columns are 16.16 fixed point held in 64 bits: the step multiplies a screen difference
// by 65536, which leaves 32 bits once two corners lie 32768 pixels apart.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raster/pixel_simd.h"
#include "raster/raster.h"
#include "raster/spans.h"
#include "raster/triangle_frame.h"

namespace quorlane {
namespace {

constexpr int kColumnFractionBits = 16;
// Subtracted byte by byte with a floor at 0: 175 from blue, green and red, 255 from the fourth.
constexpr std::uint32_t kDarkening = 0xFFAFAFAFu;

// The pixel less the darkening, byte by byte with a floor at 0.
std::uint32_t darkened(std::uint32_t pixel, __m128i darkening) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(
        _mm_subs_epu8(_mm_cvtsi32_si128(static_cast<std::int32_t>(pixel)), darkening)));
}

// Darkens the count pixels whose mask byte is 0 and marks them: four at a time where the
// four mask bytes are read together (a group already marked whole is left at once), the
// remainder one by one. Only the count entries themselves are read and written.
[[gnu::always_inline]] inline void darkenUnmarked(std::uint32_t* pixels, std::uint8_t* mask,
                                                  int count) {
    constexpr std::uint32_t kAllMarked = 0x01010101u;
    const __m128i darkening = _mm_set1_epi32(static_cast<std::int32_t>(kDarkening));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        std::uint32_t marks;
        std::memcpy(&marks, mask + x, sizeof marks);
        if (marks == kAllMarked) continue;
        // One lane per pixel: all ones where the mask byte is 0.
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<std::int32_t>(marks));
        const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        const __m128i unmarked = _mm_cmpeq_epi32(lanes, zero);
        const __m128i before = simd::load4(pixels + x);
        simd::store4(pixels + x, simd::select(unmarked, _mm_subs_epu8(before, darkening), before));
        std::memcpy(mask + x, &kAllMarked, sizeof kAllMarked);
    }
    // The last pixels without a branch on their marks, which follow no pattern.
    for (; x < count; ++x) {
        const std::uint32_t before = pixels[x];
        pixels[x] = mask[x] == 0 ? darkened(before, darkening) : before;
        mask[x] = 1;
    }
}

// The span of one row that the caller has checked (1 <= y < height, within the band's rows):
// the ends ordered and clipped to the view, nothing when they are equal or miss it.
[[gnu::always_inline]] inline void shadowRow(int y, std::int32_t xa, std::int32_t xb,
                                             const ShadowTarget& target) {
    if (xa == xb) return;
    if (xa > xb) std::swap(xa, xb);
    if (xa >= target.width || xb <= 0) return;
    const int xl = std::max(xa, 0), xr = std::min(xb, target.width);
    const std::size_t offset = static_cast<std::size_t>(y) * target.width + xl;
    darkenUnmarked(target.pixels + offset, target.mask + offset, xr - xl);
}

struct ShadowEdge {
    std::int64_t x = 0;  // 16.16
};

struct ShadowFamily {
    using Vertex = ShadowPoint;
    using Edge = ShadowEdge;
    using Step = ShadowEdge;

    const ShadowTarget& target;
    RenderBand band;

    // A shadow wholly to the left of the view or wholly above it is skipped.
    bool accepts(const Vertex& a, const Vertex& b, const Vertex& c) const {
        const bool left = a.x < 0 && b.x < 0 && c.x < 0;
        const bool above = a.y < 0 && b.y < 0 && c.y < 0;
        return !left && !above;
    }
    int rowBegin() const { return std::max(band.drawnRowLo(), 1); }
    int rowEnd() const { return std::min(band.drawnRowHi(), target.height); }

    static Step edgeStep(const Vertex& from, const Vertex& to) {
        const int dy = to.y - from.y;
        if (dy == 0) return Step{};
        return Step{frame::divideTruncated(std::int64_t{to.x - from.x} << kColumnFractionBits, dy)};
    }
    static Edge edgeStart(const Vertex& v) {
        return Edge{std::int64_t{v.x} << kColumnFractionBits};
    }
    static void advance(Edge& e, const Step& s, int n) { e.x += s.x * n; }
    // The walk keeps to rows rowBegin() .. rowEnd() - 1.
    void span(int y, const Edge& longEdge, const Edge& shortEdge) const {
        shadowRow(y, static_cast<std::int32_t>(longEdge.x >> kColumnFractionBits),
                  static_cast<std::int32_t>(shortEdge.x >> kColumnFractionBits), target);
    }
};

}  // namespace

void drawShadowSpan(int y, std::int32_t xa, std::int32_t xb, const ShadowTarget& target,
                    const RenderBand& band) {
    // Row 0 never receives a shadow.
    if (y <= 0 || y >= target.height || y < band.drawnRowLo() || y >= band.drawnRowHi()) return;
    shadowRow(y, xa, xb, target);
}

void drawShadowTriangle(const ShadowPoint& a, const ShadowPoint& b, const ShadowPoint& c,
                        const ShadowTarget& target, const RenderBand& band) {
    frame::walkTriangle(a, b, c, ShadowFamily{target, band});
}

}  // namespace quorlane
