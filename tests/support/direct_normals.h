// The vertex normals computed exactly as their rule is stated, with no adjacency: for each
// vertex, scan every corner of every face in storage order, sum the normals of the faces whose
// corner names it, multiply by the reciprocal estimate of the count and normalise (zero where
// there is nothing to normalise). Slow on purpose: the tests compare the fast pass with it and
// the benchmark times it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/kernels.h"
#include "model/mesh.h"

namespace quorlane::testing {

inline std::vector<Vector3> directVertexNormals(const Mesh& mesh) {
    std::vector<Vector3> normals(mesh.vertexCount);
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        Vector3 sum;
        std::uint32_t count = 0;
        for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
            for (std::uint32_t corner : mesh.faces[f].v) {
                if (corner != v) continue;
                const Vector3& n = mesh.faceNormals[f];
                sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
                ++count;
            }
        }
        if (count > 0) {
            const float r = reciprocalEstimate(static_cast<float>(count));
            sum = {sum.x * r, sum.y * r, sum.z * r};
        }
        normaliseVector3FastOrZero(sum);
        normals[v] = sum;
    }
    return normals;
}

}  // namespace quorlane::testing
