// The colour-interpolating and the map-sampling lines.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/estimates.h"
#include "core/fixed.h"
#include "raster/line_rows.h"
#include "raster/pixel_simd.h"
#include "raster/raster.h"

namespace quorlane {
namespace {

// Map coordinates wrap within the map: the combined texel index is taken modulo its size.
constexpr std::uint32_t kMapIndexMask = kMapSize * kMapSize - 1;
constexpr int kMapRowShift = 9;
static_assert(kMapSize == 1 << kMapRowShift);

// ((value(other) - value(start)) * 256) / n, truncated toward zero.
constexpr std::int32_t lineStep(int from, int to, int n) {
    return static_cast<std::int32_t>(std::int64_t{to - from} * Fix24_8::kOne / n);
}

// How a textured line is walked: pixel i is ((x0 + i kx) >> 8, (y0 + i ky) >> 8) in 24.8,
// for i = 0 .. n - 1, starting at end `start`.
struct TexturedWalk {
    const TexturedLineEnd* start = nullptr;
    const TexturedLineEnd* other = nullptr;
    int n = 0;
    std::int32_t kx = 0, ky = 0;
};

// Vertical lines start at the upper end, horizontal and diagonal ones at the left end, steep
// ones at the upper end and shallow ones at the left end; the pixel at the other end is not
// drawn.
TexturedWalk chooseTexturedWalk(const TexturedLineEnd& a, const TexturedLineEnd& b) {
    constexpr std::int32_t one = Fix24_8::kOne;
    const int dx = b.x - a.x, dy = b.y - a.y;
    const TexturedLineEnd* upper = b.y < a.y ? &b : &a;
    const TexturedLineEnd* lower = upper == &a ? &b : &a;
    const TexturedLineEnd* left = b.x < a.x ? &b : &a;
    const TexturedLineEnd* right = left == &a ? &b : &a;
    if (dx == 0) return {upper, lower, lower->y - upper->y, 0, one};
    if (dy == 0) return {left, right, right->x - left->x, one, 0};
    if (std::abs(dx) == std::abs(dy)) {
        return {left, right, std::abs(dx), one, right->y > left->y ? one : -one};
    }
    if (std::abs(dx) < std::abs(dy)) {
        const int n = std::abs(dy);  // steep: x moves by a fraction per row
        return {upper, lower, n, lineStep(upper->x, lower->x, n), one};
    }
    const int n = std::abs(dx);  // shallow: y moves by a fraction per column
    return {left, right, n, one, lineStep(left->y, right->y, n)};
}

}  // namespace

void drawGouraudLine(const GouraudLineEnd& a, const GouraudLineEnd& b, std::uint32_t* image,
                     int stride) {
    const GouraudLineEnd& top = b.y < a.y ? b : a;
    const GouraudLineEnd& bottom = b.y < a.y ? a : b;
    const auto length =
        static_cast<float>(std::max(std::abs(bottom.x - top.x), std::abs(bottom.y - top.y)));
    // Lanes blue, green, red, fourth; the colour advances once per drawn pixel.
    const __m128 reciprocal = reciprocalLanes(_mm_set1_ps(length));
    const __m128 step =
        _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(bottom.colour), _mm_loadu_ps(top.colour)), reciprocal);
    __m128 colour = _mm_loadu_ps(top.colour);
    lines::walkLineRows(top.x, top.y, bottom.x, bottom.y, [&](int y, int first, int end) {
        std::uint32_t* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = first; x < end; ++x) {
            row[x] = simd::packChannels(_mm_cvtps_epi32(colour));
            colour = _mm_add_ps(colour, step);
        }
    });
}

void drawTexturedLine(const TexturedLineEnd& a, const TexturedLineEnd& b, const std::uint32_t* map,
                      const RenderTarget& target) {
    auto inside = [&](const TexturedLineEnd& e) {
        return e.x >= 0 && e.y >= 0 && e.x <= target.width - 1 && e.y <= target.height - 1;
    };
    if (!inside(a) || !inside(b)) return;
    const TexturedWalk walk = chooseTexturedWalk(a, b);
    if (walk.n == 0) return;
    const TexturedLineEnd& s = *walk.start;
    const TexturedLineEnd& o = *walk.other;
    const std::int32_t dz = lineStep(s.z, o.z, walk.n);
    const std::int32_t ds = lineStep(s.s, o.s, walk.n);
    const std::int32_t dt = lineStep(s.t, o.t, walk.n);
    // 24.8 accumulators of position, depth and map coordinates.
    std::int32_t x = s.x * Fix24_8::kOne, y = s.y * Fix24_8::kOne;
    std::int32_t z = s.z * Fix24_8::kOne, u = s.s * Fix24_8::kOne, v = s.t * Fix24_8::kOne;
    for (int i = 0; i < walk.n; ++i) {
        const std::size_t index = static_cast<std::size_t>(y >> 8) * target.width + (x >> 8);
        if (z < target.depth[index]) {
            target.depth[index] = z;
            const std::uint32_t texel = ((static_cast<std::uint32_t>(v >> 8) << kMapRowShift) +
                                         static_cast<std::uint32_t>(u >> 8)) &
                                        kMapIndexMask;
            target.pixels[index] = map[texel];
        }
        x += walk.kx;
        y += walk.ky;
        z = wrapAdd(z, dz);
        u = wrapAdd(u, ds);
        v = wrapAdd(v, dt);
    }
}

}  // namespace quorlane
