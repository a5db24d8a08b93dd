// Inside-face removal exactly as its rule is stated: the 125 views one after the other in
// their loop order, each rotating all positions, clearing one identification image, drawing
// every face in face order and scanning every cell; then the seen faces copied in order.
// Slow on purpose: the tests compare the tool with it and the benchmark times it.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/kernels.h"
#include "model/mesh.h"
#include "raster/float_depth.h"

namespace quorlane::testing {

// Row or column of a scaled coordinate: nearest, ties to even, saturated to 16 bits (a NaN
// becomes -32768, as the processor's conversion gives the integer indefinite).
inline std::int16_t literalIdImageCoordinate(float scaled) {
    if (std::isnan(scaled)) return -32768;
    const float nearest = std::nearbyint(scaled);
    if (nearest <= -32768.0f) return -32768;
    if (nearest >= 32767.0f) return 32767;
    return static_cast<std::int16_t>(nearest);
}

inline void literalRemoveInsideFaces(Mesh& mesh) {
    const int size = 1000;
    std::vector<std::uint32_t> ids(std::size_t{size} * size);
    std::vector<float> depths(ids.size());
    std::vector<std::uint8_t> seen(mesh.faceCount, 0);
    std::vector<Vector3> rotated(mesh.vertexCount);
    const int turns[5] = {0, 64, 128, 192, 256};
    for (int a : turns) {
        for (int b : turns) {
            for (int c : turns) {
                auto sine = [](int steps) {
                    return static_cast<float>(
                        std::sin(steps * (std::numbers::pi_v<long double> / 128)));
                };
                auto cosine = [](int steps) {
                    return static_cast<float>(
                        std::cos(steps * (std::numbers::pi_v<long double> / 128)));
                };
                const Mat3 r =
                    rotationFromAngles(sine(c), cosine(c), sine(b), cosine(b), sine(a), cosine(a));
                transformVector3Array(r, mesh.positions.data(), rotated.data(), mesh.vertexCount);
                std::fill(ids.begin(), ids.end(), 0xFFFFFFFFu);
                std::fill(depths.begin(), depths.end(), 6000.1f);
                const FloatDepthTarget target{ids.data(), depths.data(), size, size};
                for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
                    FloatDepthCorner corner[3];
                    for (int k = 0; k < 3; ++k) {
                        const Vector3& p = rotated[mesh.faces[f].v[k]];
                        const float row = 490.0f * p.x + 500.0f, column = 490.0f * p.y + 500.0f;
                        corner[k].y = literalIdImageCoordinate(row);
                        corner[k].x = literalIdImageCoordinate(column);
                        corner[k].z = 490.0f * p.z + 500.0f;
                    }
                    fillFloatDepthTriangle(corner[0], corner[1], corner[2], f, target);
                }
                for (const std::uint32_t cell : ids) {
                    if (cell < mesh.faceCount) seen[cell] = 1;
                }
            }
        }
    }
    std::uint32_t kept = 0;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        if (seen[f]) mesh.faces[kept++] = mesh.faces[f];
    }
    mesh.faceCount = kept;
}

}  // namespace quorlane::testing
