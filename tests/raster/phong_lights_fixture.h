// The initial lights of the per-pixel modes in the layout the Phong routines read: per light
// direction (normalised), diffuse, ambient and specular, four floats each.
#pragma once

#include <array>
#include <cmath>

#include "raster/raster.h"

namespace quorlane::testing {

using PhongLightTable = std::array<float, kPhongLightCount * kPhongLightFloats>;

inline PhongLightTable initialPhongLights() {
    const float rows[kPhongLightCount][4][3] = {
        {{0.0f, 0.0f, -1.0f}, {50, 49, 44}, {30, 41, 30}, {255, 255, 5}},
        {{-0.5f, -0.5f, -1.0f}, {32, 27, 17}, {1, 1, 1}, {255, 255, 255}},
        {{0.5f, 0.5f, -1.0f}, {13, 1, 1}, {7, 3, 7}, {25, 255, 255}},
    };
    PhongLightTable table{};
    for (int k = 0; k < kPhongLightCount; ++k) {
        const float* d = rows[k][0];
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int field = 0; field < 4; ++field) {
            for (int i = 0; i < 3; ++i) {
                const float v = rows[k][field][i];
                table[kPhongLightFloats * k + 4 * field + i] = field == 0 ? v / length : v;
            }
        }
    }
    return table;
}

}  // namespace quorlane::testing
