// Small meshes for the mesh tool tests: hand-made ones and seeded random ones.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/mesh.h"
#include "support/test_support.h"

namespace quorlane::testing {

inline Mesh makeMesh(const std::vector<Vector3>& positions, const std::vector<Face>& faces) {
    Mesh mesh;
    RecordingFeedback feedback;
    const bool ok = allocateMesh(mesh, static_cast<std::uint32_t>(positions.size()),
                                 static_cast<std::uint32_t>(faces.size()), false, feedback);
    EXPECT_TRUE(ok);
    for (std::size_t i = 0; i < positions.size(); ++i) mesh.positions[i] = positions[i];
    for (std::size_t i = 0; i < faces.size(); ++i) mesh.faces[i] = faces[i];
    return mesh;
}

// Random positions in [-1, 1]^3 and random faces over them; some faces repeat a corner,
// some vertices stay unused when faces are few.
inline Mesh randomMesh(std::uint32_t vertices, std::uint32_t faces, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::uniform_int_distribution<std::uint32_t> index(0, vertices - 1);
    std::vector<Vector3> positions(vertices);
    for (auto& p : positions)
        p = {coordinate(generator), coordinate(generator), coordinate(generator)};
    std::vector<Face> list(faces);
    for (auto& f : list) {
        f = {{index(generator), index(generator), index(generator)}};
        if (generator() % 16 == 0) f.v[2] = f.v[0];  // a face that names a vertex twice
    }
    return makeMesh(positions, list);
}

// The tetrahedron: 4 vertices, 4 faces, 6 edges.
inline Mesh tetrahedronMesh() {
    return makeMesh({{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}},
                    {{{0, 1, 2}}, {{0, 3, 1}}, {{0, 2, 3}}, {{1, 3, 2}}});
}

// A closed torus of rings x segments quads, two triangles each.
inline Mesh torusMesh(std::uint32_t rings, std::uint32_t segments) {
    std::vector<Vector3> positions;
    std::vector<Face> faces;
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            const float a = 6.2831853f * r / rings, b = 6.2831853f * s / segments;
            const float radius = 2.0f + 0.7f * std::cos(b);
            positions.push_back({radius * std::cos(a), radius * std::sin(a), 0.7f * std::sin(b)});
            const std::uint32_t r1 = (r + 1) % rings, s1 = (s + 1) % segments;
            const std::uint32_t v00 = r * segments + s, v01 = r * segments + s1;
            const std::uint32_t v10 = r1 * segments + s, v11 = r1 * segments + s1;
            faces.push_back({{v00, v10, v11}});
            faces.push_back({{v00, v11, v01}});
        }
    }
    return makeMesh(positions, faces);
}

}  // namespace quorlane::testing
