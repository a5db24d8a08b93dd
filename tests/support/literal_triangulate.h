// Triangulation written as its rule is stated: every edge of every face searched from the
// start of the edge list, the three midpoints turned by S one face at a time, the slot groups
// filled in face order on one thread and compacted. Slow on purpose: the tests compare the
// fast tool with it and the benchmark times it.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/kernels.h"
#include "meshops/triangulate.h"
#include "model/mesh.h"

namespace quorlane::testing {

struct LiteralTriangulation {
    std::vector<Vector3> positions;
    std::vector<Face> faces;
};

inline LiteralTriangulation literalTriangulate(const Mesh& mesh, const TriangulationView& view) {
    LiteralTriangulation out;
    out.positions.assign(mesh.positions.begin(), mesh.positions.begin() + mesh.vertexCount);
    for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
        const Vector3& pa = mesh.positions[mesh.edges[e].a];
        const Vector3& pb = mesh.positions[mesh.edges[e].b];
        out.positions.push_back({pb.x + (pa.x - pb.x) * 0.5f, pb.y + (pa.y - pb.y) * 0.5f,
                                 pb.z + (pa.z - pb.z) * 0.5f});
    }
    const auto midpoint = [&](std::uint32_t u, std::uint32_t v, std::uint32_t& m) {
        const std::uint32_t a = u < v ? u : v, b = u < v ? v : u;
        for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
            if (mesh.edges[e].a == a && mesh.edges[e].b == b) {
                m = mesh.vertexCount + e;
                return true;
            }
        }
        return false;
    };
    const float cx = static_cast<float>(view.centreX), cy = static_cast<float>(view.centreY);
    const float xLo = (view.x1 < view.x2 ? view.x1 : view.x2) - cx;
    const float xHi = (view.x1 < view.x2 ? view.x2 : view.x1) - cx;
    const float yLo = (view.y1 < view.y2 ? view.y1 : view.y2) - cy;
    const float yHi = (view.y1 < view.y2 ? view.y2 : view.y1) - cy;
    std::vector<Face> slots;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const Face face = mesh.faces[f];
        std::uint32_t m[3];
        bool split = midpoint(face.v[0], face.v[1], m[0]) && midpoint(face.v[1], face.v[2], m[1]) &&
                     midpoint(face.v[0], face.v[2], m[2]);
        if (split) {
            bool front = false;
            for (std::uint32_t k : m) {
                Vector3 s;
                transformVector3Array(view.scaled, &out.positions[k], &s, 1);
                split = split && xLo <= s.x && s.x < xHi && yLo <= s.y && s.y < yHi;
                front = front || std::signbit(s.z);
            }
            split = split && (!view.frontOnly || front);
        }
        if (split) {
            slots.push_back({{face.v[0], m[0], m[2]}});
            slots.push_back({{m[0], m[1], m[2]}});
            slots.push_back({{m[0], face.v[1], m[1]}});
            slots.push_back({{m[2], m[1], face.v[2]}});
        } else {
            slots.push_back(face);
            slots.insert(slots.end(), 3, Face{{0, 0, 0}});
        }
    }
    for (const Face& s : slots) {
        if (s.v[0] != 0 || s.v[1] != 0 || s.v[2] != 0) out.faces.push_back(s);
    }
    return out;
}

}  // namespace quorlane::testing
