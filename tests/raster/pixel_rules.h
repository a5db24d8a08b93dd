// Direct one-pixel, one-channel-at-a-time implementations of the per-pixel lighting rules, for
// comparing the vector paths with (bit for bit: both sides run the same reciprocal-square-root
// estimate) and for the expected colours of the edge cases.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/estimates.h"
#include "raster/phong_lights_fixture.h"
#include "raster/raster.h"

namespace quorlane::testing {

using Lights = PhongLightTable;

inline float light(const Lights& lights, int k, int field, int channel) {
    return lights[kPhongLightFloats * k + 4 * field + channel];
}

inline std::uint32_t byteOf(std::uint32_t v, int k) {
    return (v >> (8 * k)) & 0xFF;
}

inline std::int32_t nearest(float v) {
    return static_cast<std::int32_t>(std::nearbyint(v));
}

// The unit normal by the reciprocal-square-root estimate, or 0 when the squared length is not a
// normal finite float (the normal vanished).
inline std::array<float, 3> unitNormal(float x, float y, float z) {
    const float lengthSquared = (x * x + y * y) + z * z;
    const bool vanished = !(lengthSquared >= std::numeric_limits<float>::min() &&
                            lengthSquared <= std::numeric_limits<float>::max());
    if (vanished) return {0.0f, 0.0f, 0.0f};
    const float r = reciprocalSqrtEstimate(lengthSquared);
    return {x * r, y * r, z * r};
}

// The unclamped dot products (n.x l.x + n.y l.y) + n.z l.z with the lights.
inline std::array<float, kPhongLightCount> lightDots(const std::array<float, 3>& n,
                                                     const Lights& lights) {
    std::array<float, kPhongLightCount> d{};
    for (int k = 0; k < kPhongLightCount; ++k) {
        d[k] = (n[0] * light(lights, k, 0, 0) + n[1] * light(lights, k, 0, 1)) +
               n[2] * light(lights, k, 0, 2);
    }
    return d;
}

// The light factors max(dot, 0) of a normal.
inline std::array<float, kPhongLightCount> lightFactors(float x, float y, float z,
                                                        const Lights& lights) {
    std::array<float, kPhongLightCount> d = lightDots(unitNormal(x, y, z), lights);
    for (float& v : d) v = v > 0.0f ? v : 0.0f;
    return d;
}

inline float power(float v, int squarings) {
    for (int i = 0; i < squarings; ++i) v *= v;
    return v;
}

// Channel ch of the bilinear texel at (s, t), each capped at 510 (a NaN becomes 510) and
// floored at 0: ((w00 T00 + w10 T10) + w01 T01) + w11 T11.
inline float bilinear(const std::vector<std::uint32_t>& texture, float s, float t, int ch) {
    auto capped = [](float v) {
        const float m = v < 510.0f ? v : 510.0f;
        return m > 0.0f ? m : 0.0f;
    };
    s = capped(s);
    t = capped(t);
    const int i = static_cast<int>(s), j = static_cast<int>(t);
    const float fs = s - static_cast<float>(i), ft = t - static_cast<float>(j);
    const std::uint32_t* p = texture.data() + j * 512 + i;
    auto at = [ch](std::uint32_t texel) { return static_cast<float>(byteOf(texel, ch)); };
    return (((1.0f - fs) * (1.0f - ft)) * at(p[0]) + (fs * (1.0f - ft)) * at(p[1])) +
           ((1.0f - fs) * ft) * at(p[512]) + (fs * ft) * at(p[513]);
}

// Mode 17: N with |N.z|, unclamped factors; per light min((d diffuse + ambient) + highlight,
// 255), the highlight d^8 specular on the front surface; the strongest of 0 and the lights,
// rounded.
inline std::uint32_t glassColour(float x, float y, float z, bool front, const Lights& lights) {
    std::array<float, 3> n = unitNormal(x, y, z);
    n[2] = std::fabs(n[2]);
    const auto d = lightDots(n, lights);
    std::uint32_t p = 0;
    for (int ch = 0; ch < 3; ++ch) {
        float best = 0.0f;
        for (int k = 0; k < kPhongLightCount; ++k) {
            float v = d[k] * light(lights, k, 1, ch) + light(lights, k, 2, ch);
            if (front) v += power(d[k], 3) * light(lights, k, 3, ch);
            v = std::min(v, 255.0f);
            best = std::max(v, best);
        }
        p |= static_cast<std::uint32_t>(nearest(best)) << (8 * ch);
    }
    return p;
}

// Modes 18, 19 and 20: L = min(the strongest of 0 and (d' diffuse + ambient) + highlight,
// 255) with d' = max(d, 0) and the highlight p^16 specular when highlighted (p = d' or, with
// powerOfDot, the dot itself); per channel round(min((L T) w, 65535)) >> 8.
inline std::uint32_t weightedColour(float x, float y, float z, float s, float t, float weight,
                                    bool highlighted, bool powerOfDot,
                                    const std::vector<std::uint32_t>& texture,
                                    const Lights& lights) {
    const auto dots = lightDots(unitNormal(x, y, z), lights);
    std::uint32_t p = 0;
    for (int ch = 0; ch < 3; ++ch) {
        float best = 0.0f;
        for (int k = 0; k < kPhongLightCount; ++k) {
            const float d = dots[k] > 0.0f ? dots[k] : 0.0f;
            float v = d * light(lights, k, 1, ch) + light(lights, k, 2, ch);
            if (highlighted) v += power(powerOfDot ? dots[k] : d, 4) * light(lights, k, 3, ch);
            best = std::max(v, best);
        }
        const float lit = std::min(best, 255.0f) * bilinear(texture, s, t, ch);
        p |= static_cast<std::uint32_t>(nearest(std::min(lit * weight, 65535.0f)) >> 8) << (8 * ch);
    }
    return p;
}

// The front tolerance: a stored depth lies on the surface of a pixel at depth z when
// z - 1.1 < stored <= z + 1.1.
inline bool onFront(float z, float stored) {
    return z - 1.1f < stored && stored <= z + 1.1f;
}

// Mode 19: the weight of the four layers a depth z matches (one layer alone 0.8, 0.5, 0.3 or
// 0.2 for layers 0 to 3, none or several 0.1), and whether layer 0 alone matches.
struct LayerWeight {
    float weight;
    bool frontAlone;
};
inline LayerWeight layerWeight(float z, const float* layers) {
    int matching = 0;
    for (int k = 0; k < kDepthLayers; ++k) matching |= onFront(z, layers[k]) ? 1 << k : 0;
    switch (matching) {
        case 1:
            return {0.8f, true};
        case 2:
            return {0.5f, false};
        case 4:
            return {0.3f, false};
        case 8:
            return {0.2f, false};
        default:
            return {0.1f, false};
    }
}

// a + b byte by byte, each byte at most 255.
inline std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
    std::uint32_t r = 0;
    for (int k = 0; k < 4; ++k) r |= std::min(byteOf(a, k) + byteOf(b, k), 255u) << (8 * k);
    return r;
}

}  // namespace quorlane::testing
