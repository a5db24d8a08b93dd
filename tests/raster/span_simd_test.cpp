// The vector spans against direct one-pixel-at-a-time implementations of the same rules, on
// random spans over random depth contents (with many ties). Buffers must match bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FixedCanvas;
using testing::FloatCanvas;

constexpr int kWidth = 37, kHeight = 3;

std::int32_t wrap(std::int64_t v) {
    return static_cast<std::int32_t>(v);
}

void referenceFlatSpan(int y, FlatSpanEnd l, FlatSpanEnd r, std::uint32_t colour, FixedCanvas& c) {
    if (l.x == r.x) return;
    if (l.x > r.x) std::swap(l, r);
    if (l.x >= c.w || r.x <= 0) return;
    const std::int64_t dz = (std::int64_t{r.z.raw} - l.z.raw) / (r.x - l.x);
    std::int64_t z = l.z.raw;
    if (l.x < 0) {
        z += dz * -l.x;
        l.x = 0;
    }
    r.x = std::min(r.x, c.w);
    for (int x = l.x; x < r.x; ++x) {
        const std::int32_t zx = wrap(z + (x - l.x) * dz);
        if (zx < c.depthAt(x, y)) {
            c.depthAt(x, y) = zx;
            c.pixel(x, y) = colour;
        }
    }
}

void referenceGouraudSpan(int y, GouraudSpanEnd l, GouraudSpanEnd r, FixedCanvas& c) {
    if (l.x == r.x) return;
    if (l.x > r.x) std::swap(l, r);
    if (l.x >= c.w || r.x <= 0) return;
    const std::int64_t q = 32768 / (r.x - l.x);
    const std::int64_t db = ((std::int64_t{r.b} - l.b) * q) >> 7;
    const std::int64_t dg = ((std::int64_t{r.g} - l.g) * q) >> 7;
    const std::int64_t dr = ((std::int64_t{r.r} - l.r) * q) >> 7;
    const std::int64_t dz = ((std::int64_t{r.z.raw} - l.z.raw) * q) >> 15;
    std::int64_t b = l.b, g = l.g, red = l.r, z = l.z.raw;
    if (l.x <= 0) {
        const int n = -l.x;
        b += (db * n) >> 8;
        g += (dg * n) >> 8;
        red += (dr * n) >> 8;
        z += dz * n;
        l.x = 0;
    }
    r.x = std::min(r.x, c.w);
    auto clamp = [](std::int32_t v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    b *= 256;
    g *= 256;
    red *= 256;
    for (int x = l.x; x < r.x; ++x) {
        const std::int64_t k = x - l.x;
        const std::int32_t zx = wrap(z + k * dz);
        if (zx < c.depthAt(x, y)) {
            c.depthAt(x, y) = zx;
            c.pixel(x, y) = clamp(wrap(b + k * db) >> 8) | clamp(wrap(g + k * dg) >> 8) << 8 |
                            clamp(wrap(red + k * dr) >> 8) << 16;
        }
    }
}

void referenceFloatSpan(int y, int x1, int x2, float z1, float z2, std::uint32_t value,
                        FloatCanvas& c) {
    if (x1 == x2) return;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(z1, z2);
    }
    if (x1 > c.w || x2 <= 0) return;
    const float dz = (z2 - z1) / static_cast<float>(x2 - x1);
    if (x1 < 0) {
        z1 += dz * static_cast<float>(-x1);
        x1 = 0;
    }
    x2 = std::min(x2, c.w);
    // Each of the four pixels of a group keeps its own depth, advancing by 4 dz per group.
    float lanes[4];
    for (int k = 0; k < 4; ++k) lanes[k] = z1 + dz * static_cast<float>(k);
    int x = x1;
    for (; x + 4 <= x2; x += 4) {
        for (int k = 0; k < 4; ++k) {
            if (lanes[k] < c.depthAt(x + k, y)) {
                c.depthAt(x + k, y) = lanes[k];
                c.pixel(x + k, y) = value;
            }
            lanes[k] += dz * 4.0f;
        }
    }
    for (float z = lanes[0]; x < x2; ++x, z += dz) {
        if (z <= c.depthAt(x, y)) {
            c.depthAt(x, y) = z;
            c.pixel(x, y) = value;
        }
    }
}

class RandomSpans : public ::testing::Test {
  protected:
    int column() { return std::uniform_int_distribution<int>(-12, kWidth + 12)(rng_); }
    int any(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Fills a canvas with depths in lo..hi (often equal to the depths a span produces), draws
    // one random row with the vector routine on it and with the scalar rule on a copy, and
    // expects the two to match bit for bit.
    template <typename Depth, typename Vector, typename Scalar>
    void expectSameRow(int trial, int lo, int hi, Vector vector, Scalar scalar) {
        testing::Canvas<Depth> fast(kWidth, kHeight, 0, Depth{});
        for (Depth& d : fast.depth) d = static_cast<Depth>(any(lo, hi));
        testing::Canvas<Depth> slow = fast;
        const int y = any(0, kHeight - 1);
        vector(y, fast);
        scalar(y, slow);
        EXPECT_EQ(fast.pixels, slow.pixels) << trial;
        EXPECT_EQ(fast.depth, slow.depth) << trial;
    }
    static constexpr RenderBand kBand{0, kHeight, 0, kWidth};
    std::mt19937 rng_{20261222};
};

TEST_F(RandomSpans, FlatVectorSpanMatchesTheScalarRule) {
    for (int trial = 0; trial < 4000 && !HasFailure(); ++trial) {
        const FlatSpanEnd a{column(), Fix22_10::fromRaw(any(-4000, 4000))};
        const FlatSpanEnd b{column(), Fix22_10::fromRaw(any(-4000, 4000))};
        expectSameRow<std::int32_t>(
            trial, -4000, 4000,
            [&](int y, FixedCanvas& c) { drawFlatSpan(y, a, b, 0xFF123456, c.target(), kBand); },
            [&](int y, FixedCanvas& c) { referenceFlatSpan(y, a, b, 0xFF123456, c); });
    }
}

TEST_F(RandomSpans, GouraudVectorSpanMatchesTheScalarRule) {
    for (int trial = 0; trial < 4000 && !HasFailure(); ++trial) {
        // Every other span has depths of the full 16-bit range in 24.8, whose differences
        // times the reciprocal need 64 bits.
        const int range = trial % 2 == 0 ? 3000 : 32767 * 256;
        // Colours a little outside 0..255 exercise the clamp.
        const GouraudSpanEnd a{column(), any(-8, 263), any(-8, 263), any(-8, 263),
                               Fix24_8::fromRaw(any(-range, range))};
        const GouraudSpanEnd b{column(), any(-8, 263), any(-8, 263), any(-8, 263),
                               Fix24_8::fromRaw(any(-range, range))};
        expectSameRow<std::int32_t>(
            trial, -range, range,
            [&](int y, FixedCanvas& c) { drawGouraudSpan(y, a, b, c.target(), kBand); },
            [&](int y, FixedCanvas& c) { referenceGouraudSpan(y, a, b, c); });
    }
}

TEST_F(RandomSpans, ShortFlatSpansMatchTheScalarRule) {
    // As for the Gouraud spans below: one to five pixels, some against the right edge.
    for (int trial = 0; trial < 4000 && !HasFailure(); ++trial) {
        const int xa = any(-3, kWidth + 1);
        const int xb = xa + (trial % 2 == 0 ? 1 : -1) * any(1, 5);
        const FlatSpanEnd a{xa, Fix22_10::fromRaw(any(-4000, 4000))};
        const FlatSpanEnd b{xb, Fix22_10::fromRaw(any(-4000, 4000))};
        expectSameRow<std::int32_t>(
            trial, -4000, 4000,
            [&](int y, FixedCanvas& c) { drawFlatSpan(y, a, b, 0xFF123456, c.target(), kBand); },
            [&](int y, FixedCanvas& c) { referenceFlatSpan(y, a, b, 0xFF123456, c); });
    }
}

TEST_F(RandomSpans, ShortGouraudSpansMatchTheScalarRule) {
    // Spans of one to five pixels anywhere in the row, the last ones against the right edge,
    // where the four-pixel group no longer fits and the pixels go one by one.
    for (int trial = 0; trial < 4000 && !HasFailure(); ++trial) {
        const int xa = any(-3, kWidth + 1);
        const int xb = xa + (trial % 2 == 0 ? 1 : -1) * any(1, 5);
        const int range = trial % 4 < 2 ? 3000 : 32767 * 256;
        const GouraudSpanEnd a{xa, any(-8, 263), any(-8, 263), any(-8, 263),
                               Fix24_8::fromRaw(any(-range, range))};
        const GouraudSpanEnd b{xb, any(-8, 263), any(-8, 263), any(-8, 263),
                               Fix24_8::fromRaw(any(-range, range))};
        expectSameRow<std::int32_t>(
            trial, -range, range,
            [&](int y, FixedCanvas& c) { drawGouraudSpan(y, a, b, c.target(), kBand); },
            [&](int y, FixedCanvas& c) { referenceGouraudSpan(y, a, b, c); });
    }
}

TEST_F(RandomSpans, FloatVectorSpanMatchesTheScalarRule) {
    for (int trial = 0; trial < 4000 && !HasFailure(); ++trial) {
        const int x1 = column(), x2 = column();
        // Whole depths and flat spans give many exact ties with the stored depths.
        const float z1 = static_cast<float>(any(-6, 6));
        const float z2 = trial % 3 == 0 ? z1 : static_cast<float>(any(-6, 6)) * 0.37f;
        expectSameRow<float>(
            trial, -6, 6,
            [&](int y, FloatCanvas& c) {
                fillFloatDepthSpan(y, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(x2),
                                   z1, z2, 77, c.target());
            },
            [&](int y, FloatCanvas& c) { referenceFloatSpan(y, x1, x2, z1, z2, 77, c); });
    }
}

}  // namespace
}  // namespace quorlane
