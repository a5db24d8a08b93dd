// The vector pixel paths of the Phong spans against direct one-channel-at-a-time
// implementations of the same rules, on random spans over random depth contents (with ties).
// Buffers must match bit for bit: both sides run the same reciprocal-square-root estimate.
// (The lit-textured and double-textured spans have their rules in map_span_rule_test.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "core/estimates.h"
#include "raster/canvas.h"  // the test canvas, tests/raster
#include "raster/map_fixture.h"
#include "raster/phong_lights_fixture.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FloatCanvas;

constexpr int kWidth = 37, kHeight = 3, kSpans = 3000;

std::uint32_t byteOf(std::uint32_t v, int k) {
    return (v >> (8 * k)) & 0xFF;
}

std::int32_t nearest(float v) {
    return static_cast<std::int32_t>(std::nearbyint(v));
}

struct Random {
    std::mt19937 engine{20261222};
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    std::vector<std::uint32_t> map() {
        std::vector<std::uint32_t> m(testing::kTexels);
        for (auto& v : m) v = static_cast<std::uint32_t>(engine());
        return m;
    }
    // Depths from a small range so that ties and near misses are common.
    void fillDepth(FloatCanvas& c, float lo, float hi) {
        for (float& d : c.depth) d = real(lo, hi);
    }
};

// ---- Phong ---------------------------------------------------------------------------------

using Lights = testing::PhongLightTable;

float light(const Lights& lights, int k, int field, int channel) {
    return lights[kPhongLightFloats * k + 4 * field + channel];
}

// The unit normal by the reciprocal-square-root estimate, or 0 when the squared length is not a
// normal finite float (the normal vanished), and the unclamped dot products with the lights.
std::array<float, kPhongLightCount> lightDots(float x, float y, float z, const Lights& lights) {
    const float lengthSquared = (x * x + y * y) + z * z;
    const bool vanished = !(lengthSquared >= std::numeric_limits<float>::min() &&
                            lengthSquared <= std::numeric_limits<float>::max());
    const float r = reciprocalSqrtEstimate(lengthSquared);
    const float n[3] = {vanished ? 0.0f : x * r, vanished ? 0.0f : y * r, vanished ? 0.0f : z * r};
    std::array<float, kPhongLightCount> d{};
    for (int k = 0; k < kPhongLightCount; ++k) {
        d[k] = (n[0] * light(lights, k, 0, 0) + n[1] * light(lights, k, 0, 1)) +
               n[2] * light(lights, k, 0, 2);
    }
    return d;
}

// The light factors clamped at 0.
std::array<float, kPhongLightCount> lightFactors(float x, float y, float z, const Lights& lights) {
    std::array<float, kPhongLightCount> d = lightDots(x, y, z, lights);
    for (float& v : d) v = v > 0.0f ? v : 0.0f;
    return d;
}

// Span attributes: z, n.x, n.y, n.z, s, t stepped in float exactly as the frame does.
template <std::size_t K, typename Shade>
void referenceFloatSpan(int y, int xl, int xr, std::array<float, K> l, std::array<float, K> r,
                        const RenderBand& q, FloatCanvas& c, const Shade& shade) {
    if (y < q.triangleRowLo() || y >= q.triangleRowHi() || xl == xr) return;
    if (xl > xr) {
        std::swap(xl, xr);
        std::swap(l, r);
    }
    if (xl >= q.columnHi() || xr <= q.columnLo()) return;
    std::array<float, K> step;
    for (std::size_t i = 0; i < K; ++i) step[i] = (r[i] - l[i]) / static_cast<float>(xr - xl);
    if (xl < q.columnLo()) {
        for (std::size_t i = 0; i < K; ++i) l[i] += step[i] * static_cast<float>(q.columnLo() - xl);
        xl = q.columnLo();
    }
    for (int x = xl; x < std::min(xr, q.columnHi()); ++x) {
        if (l[0] < c.depthAt(x, y)) {
            c.depthAt(x, y) = l[0];
            c.pixel(x, y) = shade(x, y, l);
        }
        for (std::size_t i = 0; i < K; ++i) l[i] += step[i];
    }
}

std::uint32_t referencePhongColour(const std::array<float, 4>& v, float second,
                                   const Lights& lights) {
    const float base[3] = {0x33, 0x33, 0xAA};
    const auto d = lightFactors(v[1], v[2], v[3], lights);
    const bool near = v[0] - 1.1f < second && second <= v[0] + 1.1f;
    std::uint32_t p = 0;
    for (int ch = 0; ch < 3; ++ch) {
        float best = 0.0f;
        for (int k = 0; k < kPhongLightCount; ++k) {
            const float d8 = ((d[k] * d[k]) * (d[k] * d[k])) * ((d[k] * d[k]) * (d[k] * d[k]));
            const float highlight = near ? d[k] : d8 * light(lights, k, 3, ch);
            const float lit =
                (d[k] * light(lights, k, 1, ch) + light(lights, k, 2, ch)) + highlight;
            best = std::max(std::min(base[ch] * lit, 65535.0f), best);
        }
        p |= static_cast<std::uint32_t>(nearest(best) >> 8) << (8 * ch);
    }
    return p;
}

Vector3 randomNormal(Random& random) {
    return {random.real(-1.5f, 1.5f), random.real(-1.5f, 1.5f), random.real(-1.5f, 0.3f)};
}

// Random spans of drawPhongSpan against the scalar rule; normal() and depth() make the ends'
// normals and depths.
template <typename Normal, typename Depth>
void expectPhongSpansMatch(Random& random, const Normal& normal, const Depth& depth) {
    const Lights lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    FloatCanvas vector(kWidth, kHeight, 0, 0.0f), scalar(kWidth, kHeight, 0, 0.0f);
    random.fillDepth(vector, 0.0f, 50.0f);
    scalar.depth = vector.depth;
    std::vector<float> second(vector.depth.size());
    for (auto& s : second) s = random.real(0.0f, 50.0f);
    const RenderBand quadrant{0, kHeight, 5, 30};
    for (int i = 0; i < kSpans; ++i) {
        auto end = [&] {
            return PhongSpanEnd{random.between(-10, kWidth + 10), depth(), normal()};
        };
        const int y = random.between(0, kHeight - 1);
        const PhongSpanEnd a = end(), b = end();
        drawPhongSpan(y, a, b, 0x00AA3333u, lanes, second.data(), vector.target(), quadrant);
        auto shade = [&](int x, int row, const std::array<float, 4>& v) {
            return referencePhongColour(v, second[row * kWidth + x], lights);
        };
        referenceFloatSpan<4>(y, a.x, b.x, {a.z, a.n.x, a.n.y, a.n.z}, {b.z, b.n.x, b.n.y, b.n.z},
                              quadrant, scalar, shade);
    }
    EXPECT_EQ(vector.pixels, scalar.pixels);
    EXPECT_EQ(vector.depth, scalar.depth);
}

TEST(ShadingSimd, PhongSpanMatchesTheScalarRule) {
    Random random;
    expectPhongSpansMatch(
        random, [&random] { return randomNormal(random); },
        [&random] { return random.real(-2.0f, 52.0f); });
}

// Values that test the order of the operations: signed zeros, lengths whose square is 0 or
// infinite, infinities and NaNs.
float awkward(Random& random, float lo, float hi) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float values[] = {
        0.0f,  -0.0f,  1e-30f, -1e-25f, 1e-20f,
        3e19f, -1e30f, kInf,   -kInf,   std::numeric_limits<float>::quiet_NaN()};
    const int k = random.between(0, 19);
    return k < 10 ? values[k] : random.real(lo, hi);
}

// A normal with awkward components, or an ordinary one scaled so that its squared length is 0,
// subnormal or infinite.
Vector3 awkwardNormal(Random& random) {
    if (random.between(0, 3) == 0) {
        const float scales[] = {0.0f, 1e-30f, 1e-24f, 1e-20f, 1e21f, 1e30f};
        const float scale = scales[random.between(0, 5)];
        const Vector3 n = randomNormal(random);
        return {n.x * scale, n.y * scale, n.z * scale};
    }
    return {awkward(random, -1.5f, 1.5f), awkward(random, -1.5f, 1.5f),
            awkward(random, -1.5f, 0.3f)};
}

TEST(ShadingSimd, PhongSpanMatchesTheScalarRuleOnAwkwardValues) {
    Random random;
    expectPhongSpansMatch(
        random, [&random] { return awkwardNormal(random); },
        [&random] {
            return random.between(0, 4) == 0 ? awkward(random, 0.0f, 50.0f)
                                             : random.real(-2.0f, 52.0f);
        });
}

std::uint32_t referenceTexturedPhongColour(const std::array<float, 6>& v, const Lights& lights,
                                           const std::vector<std::uint32_t>& texture) {
    const auto d = lightFactors(v[1], v[2], v[3], lights);
    // Capped as the vector minimum and maximum do it: a NaN coordinate becomes 510.
    auto capped = [](float v) {
        const float m = v < 510.0f ? v : 510.0f;
        return m > 0.0f ? m : 0.0f;
    };
    const float s = capped(v[4]), t = capped(v[5]);
    const int i = static_cast<int>(s), j = static_cast<int>(t);
    const float fs = s - static_cast<float>(i), ft = t - static_cast<float>(j);
    const std::uint32_t* p = texture.data() + j * 512 + i;
    std::uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        float best = 0.0f;
        for (int k = 0; k < kPhongLightCount; ++k) {
            float d16 = d[k];
            for (int q = 0; q < 4; ++q) d16 *= d16;
            best = std::max(d[k] * light(lights, k, 1, ch) + d16 * light(lights, k, 3, ch), best);
        }
        best = std::min(best, 255.0f);
        auto at = [ch](std::uint32_t texel) { return static_cast<float>(byteOf(texel, ch)); };
        const float filtered =
            (((1.0f - fs) * (1.0f - ft)) * at(p[0]) + (fs * (1.0f - ft)) * at(p[1])) +
            ((1.0f - fs) * ft) * at(p[512]) + (fs * ft) * at(p[513]);
        out |= static_cast<std::uint32_t>(nearest(best * filtered) >> 8) << (8 * ch);
    }
    return out;
}

// Random spans of drawPhongTexturedSpan against the scalar rule; normal(), depth() and
// coordinate() make the ends' values.
template <typename Normal, typename Depth, typename Coordinate>
void expectTexturedPhongSpansMatch(Random& random, const Normal& normal, const Depth& depth,
                                   const Coordinate& coordinate) {
    const Lights lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    const std::vector<std::uint32_t> texture = random.map();
    FloatCanvas vector(kWidth, kHeight, 0, 0.0f), scalar(kWidth, kHeight, 0, 0.0f);
    random.fillDepth(vector, 0.0f, 50.0f);
    scalar.depth = vector.depth;
    const RenderBand quadrant{1, kHeight, 0, 20};
    for (int i = 0; i < kSpans; ++i) {
        auto end = [&] {
            return PhongTexturedSpanEnd{random.between(-10, kWidth + 10), depth(), normal(),
                                        coordinate(), coordinate()};
        };
        const int y = random.between(0, kHeight - 1);
        const PhongTexturedSpanEnd a = end(), b = end();
        drawPhongTexturedSpan(y, a, b, texture.data(), lanes, vector.target(), quadrant);
        auto shade = [&](int, int, const std::array<float, 6>& v) {
            return referenceTexturedPhongColour(v, lights, texture);
        };
        referenceFloatSpan<6>(y, a.x, b.x, {a.z, a.n.x, a.n.y, a.n.z, a.s, a.t},
                              {b.z, b.n.x, b.n.y, b.n.z, b.s, b.t}, quadrant, scalar, shade);
    }
    EXPECT_EQ(vector.pixels, scalar.pixels);
    EXPECT_EQ(vector.depth, scalar.depth);
}

TEST(ShadingSimd, PhongTexturedSpanMatchesTheScalarRule) {
    Random random;
    expectTexturedPhongSpansMatch(
        random, [&random] { return randomNormal(random); },
        [&random] { return random.real(-2.0f, 52.0f); },
        [&random] { return random.real(0.0f, 600.0f); });
}

TEST(ShadingSimd, PhongTexturedSpanMatchesTheScalarRuleOnAwkwardValues) {
    Random random;
    expectTexturedPhongSpansMatch(
        random, [&random] { return awkwardNormal(random); },
        [&random] { return random.real(-2.0f, 52.0f); },
        [&random] { return awkward(random, -20.0f, 600.0f); });
}

}  // namespace
}  // namespace quorlane
