// The LightMap and the EnvMap built exactly as their rule is stated: for every texel and every
// light, the light factor and the light's colour in extended precision (rounded with
// nearbyint, ties to even). Slow on purpose: the tests compare the program's builders with
// these, texel for texel, and the benchmark times them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/lights.h"
#include "model/maps.h"

namespace quorlane::testing {

using DirectColour = std::array<std::uint8_t, 3>;

// nearest(((C x d^p + A x d) + B) x C / (A + B + C)) per channel, p 8 or 64 by three or six
// squarings; a channel with no colour at all gives 0.
inline DirectColour directLightColour(const LightRecord& light, long double d) {
    long double p = d * d;
    p *= p;
    p *= p;
    if (light.highlightPower == 255) {
        p *= p;
        p *= p;
        p *= p;
    }
    DirectColour colour{};
    for (int k = 0; k < 3; ++k) {
        const long double a = light.colour1[k], b = light.colour2[k], c = light.colour3[k];
        const long double total = a + b + c;
        if (total == 0.0L) continue;
        const long double v = std::nearbyint(((c * p + a * d) + b) * c / total);
        colour[k] = static_cast<std::uint8_t>(static_cast<long long>(v));
    }
    return colour;
}

inline void directTakeMaximum(DirectColour& texel, const DirectColour& contribution) {
    for (int k = 0; k < 3; ++k) texel[k] = std::max(texel[k], contribution[k]);
}

inline std::uint32_t directPack(const DirectColour& c, std::uint32_t top) {
    return top | (std::uint32_t{c[2]} << 16) | (std::uint32_t{c[1]} << 8) | c[0];
}

// The EnvMap's factor at the squared distance r2 from a highlight centre.
inline long double directEnvFactor(long double r2) {
    const long double t = (256.0L - std::sqrt(r2)) * 1.05L / 256.0L;
    return std::clamp(t, 0.0L, 1.0L);
}

inline std::vector<std::uint32_t> directLightMap(const Lights& lights) {
    std::vector<std::uint32_t> map(kMapTexels);
    for (int j = 0; j < kMapSize; ++j) {
        const float ny = static_cast<float>(j - 256) / 256.0f;
        for (int i = 0; i < kMapSize; ++i) {
            const float nx = static_cast<float>(i - 256) / 256.0f;
            const float nz = -std::sqrt(std::fabs(nx * nx + ny * ny - 1.0f));
            DirectColour texel{};
            for (const LightRecord& light : lights.table) {
                const Vector3& l = light.direction;
                const float d = l.x * nx + l.y * ny + l.z * nz;
                if (d > 0.0f && d < 1.0f) directTakeMaximum(texel, directLightColour(light, d));
            }
            map[static_cast<std::size_t>(j) * kMapSize + i] = directPack(texel, 0);
        }
    }
    return map;
}

inline std::vector<std::uint32_t> directEnvMap(const Lights& lights) {
    std::vector<std::uint32_t> map(kMapTexels);
    for (int j = 0; j < kMapSize; ++j) {
        for (int i = 0; i < kMapSize; ++i) {
            DirectColour texel{};
            for (const LightRecord& light : lights.table) {
                const long double px = std::nearbyint((i - 256) - 256.0L * light.direction.x);
                const long double py = std::nearbyint((j - 256) - 256.0L * light.direction.y);
                if (px < -256 || px > 256 || py < -256 || py > 256) continue;
                const long double t = directEnvFactor(px * px + py * py);
                directTakeMaximum(texel, directLightColour(light, t));
            }
            map[static_cast<std::size_t>(j) * kMapSize + i] = directPack(texel, 0xFF000000u);
        }
    }
    return map;
}

}  // namespace quorlane::testing
