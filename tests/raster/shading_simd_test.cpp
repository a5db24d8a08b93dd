// The vector pixel paths of the Phong spans against direct one-channel-at-a-time
// implementations of the same rules, on random spans over random depth contents (with ties).
// Buffers must match bit for bit: both sides run the same reciprocal-square-root estimate.
// (The lit-textured and double-textured spans have their rules in map_span_rule_test.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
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
#include "raster/pixel_rules.h"
#include "raster/raster.h"
#include "raster/spans.h"

namespace quorlane {
namespace {

using testing::FloatCanvas;

constexpr int kWidth = 37, kHeight = 3, kSpans = 3000;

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

using testing::bilinear;
using testing::byteOf;
using testing::light;
using testing::lightFactors;
using testing::Lights;
using testing::nearest;

// Span attributes: z, n.x, n.y, n.z, s, t stepped in float exactly as the frame does;
// visit(x, attributes) for every pixel of the row in the quadrant's rows and columns.
template <std::size_t K, typename Visit>
void forEachReferencePixel(int y, int xl, int xr, std::array<float, K> l, std::array<float, K> r,
                           const RenderBand& q, const Visit& visit) {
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
        visit(x, l);
        for (std::size_t i = 0; i < K; ++i) l[i] += step[i];
    }
}

// The depth-tested spans: a nearer pixel takes its depth and shade(x, y, attributes).
template <std::size_t K, typename Shade>
void referenceFloatSpan(int y, int xl, int xr, std::array<float, K> l, std::array<float, K> r,
                        const RenderBand& q, FloatCanvas& c, const Shade& shade) {
    forEachReferencePixel<K>(y, xl, xr, l, r, q, [&](int x, const std::array<float, K>& v) {
        if (v[0] < c.depthAt(x, y)) {
            c.depthAt(x, y) = v[0];
            c.pixel(x, y) = shade(x, y, v);
        }
    });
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
    std::uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        float best = 0.0f;
        for (int k = 0; k < kPhongLightCount; ++k) {
            float d16 = d[k];
            for (int q = 0; q < 4; ++q) d16 *= d16;
            best = std::max(d[k] * light(lights, k, 1, ch) + d16 * light(lights, k, 3, ch), best);
        }
        best = std::min(best, 255.0f);
        const float filtered = bilinear(texture, v[4], v[5], ch);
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

// ---- Glass and weighted transparency ------------------------------------------------------

// Random spans of the adding routines against the scalar rules over random pre-pass contents
// (near the spans' depths, so that the front and layer tests go both ways): draw(y, a, b)
// draws one span, shade(x, y, attributes) gives the colour the rule adds. Rows below
// firstRow are dropped. Each span starts from new pixels, dim ones for every other span and
// bright ones, whose sums saturate, for the rest; depth is never written.
template <typename Draw, typename Shade>
void expectAddingSpansMatch(Random& random, FloatCanvas& vector, int firstRow, const Draw& draw,
                            const Shade& shade) {
    FloatCanvas scalar = vector;
    const RenderBand quadrant{0, kHeight, 5, 30};
    int differing = 0, added = 0, saturated = 0;
    for (int i = 0; i < kSpans; ++i) {
        const int brightest = i % 2 == 0 ? 0x3F3F3F : 0xFFFFFF;
        for (auto& p : vector.pixels) p = static_cast<std::uint32_t>(random.between(0, brightest));
        scalar.pixels = vector.pixels;
        auto end = [&] {
            return PhongTexturedSpanEnd{
                random.between(-10, kWidth + 10), random.real(-2.0f, 52.0f),
                random.between(0, 5) == 0 ? awkwardNormal(random) : randomNormal(random),
                random.real(0.0f, 600.0f), random.real(-5.0f, 600.0f)};
        };
        const int y = random.between(0, kHeight - 1);
        const PhongTexturedSpanEnd a = end(), b = end();
        draw(y, a, b, vector.target(), quadrant);
        if (y >= firstRow) {
            forEachReferencePixel<6>(y, a.x, b.x, {a.z, a.n.x, a.n.y, a.n.z, a.s, a.t},
                                     {b.z, b.n.x, b.n.y, b.n.z, b.s, b.t}, quadrant,
                                     [&](int x, const std::array<float, 6>& v) {
                                         const std::uint32_t c = shade(x, y, v);
                                         added += c != 0 ? 1 : 0;
                                         const std::uint32_t before = scalar.pixel(x, y);
                                         scalar.pixel(x, y) = testing::addSaturated(before, c);
                                         saturated += scalar.pixel(x, y) != before + c ? 1 : 0;
                                     });
        }
        differing += vector.pixels == scalar.pixels ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(added, kSpans) << "the rule added next to nothing";
    EXPECT_GT(saturated, kSpans / 10) << "the sums seldom saturated";
    EXPECT_EQ(vector.depth, scalar.depth);
}

// A canvas over random nearest depths (layers floats per pixel).
FloatCanvas glassCanvas(Random& random, int layers) {
    FloatCanvas c(kWidth, kHeight, 0, 0.0f);
    c.depth.resize(c.depth.size() * layers);
    random.fillDepth(c, 0.0f, 50.0f);
    return c;
}

TEST(ShadingSimd, GlassSpanMatchesTheScalarRule) {
    Random random;
    const Lights lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    FloatCanvas c = glassCanvas(random, 1);
    expectAddingSpansMatch(
        random, c, 0,
        [&](int y, const PhongTexturedSpanEnd& a, const PhongTexturedSpanEnd& b,
            const FloatDepthTarget& t, const RenderBand& q) {
            drawGlassSpan(y, {a.x, a.z, a.n}, {b.x, b.z, b.n}, lanes, t, q);
        },
        [&](int x, int y, const std::array<float, 6>& v) {
            return testing::glassColour(v[1], v[2], v[3], testing::onFront(v[0], c.depthAt(x, y)),
                                        lights);
        });
}

TEST(ShadingSimd, GlassTexturedSpanMatchesTheScalarRule) {
    Random random;
    const Lights lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    const std::vector<std::uint32_t> texture = random.map();
    FloatCanvas c = glassCanvas(random, 1);
    expectAddingSpansMatch(
        random, c, 0,
        [&](int y, const PhongTexturedSpanEnd& a, const PhongTexturedSpanEnd& b,
            const FloatDepthTarget& t,
            const RenderBand& q) { drawGlassTexturedSpan(y, a, b, texture.data(), lanes, t, q); },
        [&](int x, int y, const std::array<float, 6>& v) {
            return testing::weightedColour(v[1], v[2], v[3], v[4], v[5], 1.0f,
                                           testing::onFront(v[0], c.depthAt(x, y)), false, texture,
                                           lights);
        });
}

TEST(ShadingSimd, WeightedSpanMatchesTheScalarRule) {
    Random random;
    const Lights lights = testing::initialPhongLights();
    const PhongLightLanes lanes(lights.data());
    const std::vector<std::uint32_t> texture = random.map();
    // Four ascending layers per pixel, close together so that several often match at once.
    FloatCanvas c = glassCanvas(random, kDepthLayers);
    for (std::size_t p = 0; p < c.depth.size(); p += kDepthLayers) {
        float d = random.real(-2.0f, 50.0f);
        for (int k = 0; k < kDepthLayers; ++k) {
            c.depth[p + k] = d;
            d += random.real(0.0f, 3.0f);
        }
    }
    expectAddingSpansMatch(
        random, c, 1,
        [&](int y, const PhongTexturedSpanEnd& a, const PhongTexturedSpanEnd& b,
            const FloatDepthTarget& t,
            const RenderBand& q) { drawWeightedSpan(y, a, b, texture.data(), lanes, t, q); },
        [&](int x, int y, const std::array<float, 6>& v) {
            const testing::LayerWeight w = testing::layerWeight(
                v[0], &c.depth[(static_cast<std::size_t>(y) * kWidth + x) * kDepthLayers]);
            return testing::weightedColour(v[1], v[2], v[3], v[4], v[5], w.weight, w.frontAlone,
                                           false, texture, lights);
        });
}

// The pre-passes against their rules on random spans: the nearest depth (strict) and the
// four-layer insertion written as the chain of strict compares.
TEST(ShadingSimd, PrePassSpansMatchTheScalarRules) {
    Random random;
    const RenderBand rows(0, kHeight, 0, kWidth);
    std::vector<float> nearest(kWidth * kHeight, kFloatDepthClear), nearestRule = nearest;
    std::vector<float> layers(kWidth * kHeight * kDepthLayers, kFloatDepthClear),
        layersRule = layers;
    for (int i = 0; i < kSpans; ++i) {
        const int y = random.between(0, kHeight - 1);
        const DepthSpanEnd a{random.between(-10, kWidth + 10), random.real(0.0f, 20.0f)};
        const DepthSpanEnd b{random.between(-10, kWidth + 10),
                             random.between(0, 3) == 0 ? a.z : random.real(0.0f, 20.0f)};
        drawFrontDepthSpan(y, a, b, nearest.data(), kWidth, kHeight, rows);
        drawDepthLayersSpan(y, a, b, layers.data(), kWidth, kHeight, rows);
        if (y == 0) continue;
        forEachReferencePixel<1>(y, a.x, b.x, {a.z}, {b.z}, rows,
                                 [&](int x, const std::array<float, 1>& v) {
                                     const float z = v[0];
                                     float& d = nearestRule[y * kWidth + x];
                                     if (z < d) d = z;
                                     float* l = &layersRule[(y * kWidth + x) * kDepthLayers];
                                     if (z < l[0]) {
                                         l[3] = l[2], l[2] = l[1], l[1] = l[0], l[0] = z;
                                     } else if (z < l[1]) {
                                         l[3] = l[2], l[2] = l[1], l[1] = z;
                                     } else if (z < l[2]) {
                                         l[3] = l[2], l[2] = z;
                                     } else if (z < l[3]) {
                                         l[3] = z;
                                     }
                                 });
    }
    EXPECT_EQ(nearest, nearestRule);
    EXPECT_EQ(layers, layersRule);
}

// The four-layer insertion keeps the rule's bits where values tie: depths drawn from a few
// values with both zeros and both infinities (a -0 that is not nearer than a +0 must not
// replace it, nor the other way round), and a z that is not a number changes nothing. One
// pixel at a time, so that every z is inserted as it stands.
TEST(ShadingSimd, LayerInsertionKeepsTheRuleBitsOnTies) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float values[] = {-0.0f,
                            0.0f,
                            1.0f,
                            2.5f,
                            -kInf,
                            kInf,
                            kFloatDepthClear,
                            std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(19);
    auto value = [&](bool maybeNaN) {
        return values[random() % (maybeNaN ? std::size(values) : std::size(values) - 1)];
    };
    const RenderBand rows(0, kHeight, 0, kWidth);
    for (int round = 0; round < 2000; ++round) {
        std::array<float, kDepthLayers> rule{};
        for (float& d : rule) d = value(false);
        std::sort(rule.begin(), rule.end());
        alignas(16) std::array<float, kWidth * kHeight * kDepthLayers> layers{};
        const int x = static_cast<int>(random() % kWidth);
        float* pixel = &layers[(kWidth + x) * kDepthLayers];
        std::copy(rule.begin(), rule.end(), pixel);
        for (int insert = 0; insert < 6; ++insert) {
            const float z = value(true);
            drawDepthLayersSpan(1, {x, z}, {x + 1, z}, layers.data(), kWidth, kHeight, rows);
            for (int k = 0; k < kDepthLayers; ++k) {
                if (z < rule[k]) {
                    for (int j = kDepthLayers - 1; j > k; --j) rule[j] = rule[j - 1];
                    rule[k] = z;
                    break;
                }
            }
            for (int k = 0; k < kDepthLayers; ++k) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(pixel[k]),
                          std::bit_cast<std::uint32_t>(rule[k]))
                    << "round " << round << " layer " << k << " after z " << z;
            }
        }
    }
}

}  // namespace
}  // namespace quorlane
