#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/light_tables.h"
#include "model/lights.h"
#include "model/maps.h"

namespace quorlane {

namespace {

constexpr int kHalf = kMapSize / 2;
constexpr int kOutside = 1 << 20;  // an offset beyond a light's reach

// The maximum of two texels, channel by channel (top bytes 0).
std::uint32_t maxPerChannel(std::uint32_t a, std::uint32_t b) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= std::max(a >> shift & 0xFF, b >> shift & 0xFF) << shift;
    }
    return result;
}

// nearest((x - 256) - 256 c) for x = 0 .. 511 (exact in extended precision; rint rounds to
// nearest, ties to even, in the program's rounding mode), or kOutside beyond -256 .. 256. A
// non-finite c (a random direction of length 0, normalised) is outside too: that light gives
// nothing rather than the colour of a factor that is not a number.
std::array<int, kMapSize> envOffsets(float c) {
    std::array<int, kMapSize> offsets{};
    for (int x = 0; x < kMapSize; ++x) {
        const long double o = std::rint((x - kHalf) - 256.0L * c);
        offsets[x] = o >= -kHalf && o <= kHalf ? static_cast<int>(o) : kOutside;
    }
    return offsets;
}

struct EnvLight {
    std::vector<std::uint32_t> colours;  // by squared distance, see envColours
    std::array<int, kMapSize> columnOffsets, rowOffsets;
};

}  // namespace

void buildLightMap(const Lights& lights, std::uint32_t* lightMap) {
    const std::array<FactorLevels, 3> levels{FactorLevels(lights.table[0]),
                                             FactorLevels(lights.table[1]),
                                             FactorLevels(lights.table[2])};
    for (int j = 0; j < kMapSize; ++j) {
        const float ny = static_cast<float>(j - 256) / 256.0f;
        for (int i = 0; i < kMapSize; ++i) {
            const float nx = static_cast<float>(i - 256) / 256.0f;
            const float nz = -std::sqrt(std::fabs(nx * nx + ny * ny - 1.0f));
            std::uint32_t texel = 0;
            for (int l = 0; l < 3; ++l) {
                const Vector3& direction = lights.table[l].direction;
                const float d = direction.x * nx + direction.y * ny + direction.z * nz;
                if (d > 0.0f && d < 1.0f) texel = maxPerChannel(texel, levels[l].colour(d));
            }
            lightMap[j * kMapSize + i] = texel;
        }
    }
}

void buildEnvMap(const Lights& lights, std::uint32_t* envMap) {
    std::array<EnvLight, 3> env;
    for (int l = 0; l < 3; ++l) {
        const LightRecord& light = lights.table[l];
        env[l] = {envColours(light), envOffsets(light.direction.x), envOffsets(light.direction.y)};
    }
    for (int j = 0; j < kMapSize; ++j) {
        for (int i = 0; i < kMapSize; ++i) {
            std::uint32_t texel = 0;
            for (const EnvLight& light : env) {
                const int px = light.columnOffsets[i], py = light.rowOffsets[j];
                if (px == kOutside || py == kOutside) continue;
                // The factor is 0 from the flat distance on: the colour there holds beyond.
                const auto r2 = static_cast<std::uint32_t>(px * px + py * py);
                texel = maxPerChannel(texel, light.colours[std::min(r2, kEnvFlatSquaredDistance)]);
            }
            envMap[j * kMapSize + i] = 0xFF000000u | texel;
        }
    }
}

}  // namespace quorlane
