// Crack removal and degenerate-face removal written as their rules are stated: for every edge
// a scan of all vertices for the first one at the midpoint, and a scan of all faces for the
// first with two corners on the edge. Quadratic on purpose: the tests compare the fast tool
// with it and the benchmark times it.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/kernels.h"
#include "model/mesh.h"

namespace quorlane::testing {

// The faces after crack removal of `mesh` (old faces rewritten in place, new ones after them).
inline std::vector<Face> literalRemoveCracks(const Mesh& mesh) {
    const float t = 0.000003f;
    const Vector3* p = mesh.positions.data();
    std::vector<Face> faces(mesh.faces.begin(), mesh.faces.begin() + mesh.faceCount);
    std::vector<Face> added;
    const auto flipUnlessAgainst = [](Face& face, const Vector3& stored, Vector3 n) {
        normaliseVector3Fast(n);
        const float dot = (stored.x * n.x + stored.y * n.y) + stored.z * n.z;
        if (!std::signbit(dot)) std::swap(face.v[0], face.v[1]);
    };
    for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
        const std::uint32_t a = mesh.edges[e].a, b = mesh.edges[e].b;
        const Vector3 m{(p[a].x + p[b].x) * 0.5f, (p[a].y + p[b].y) * 0.5f,
                        (p[a].z + p[b].z) * 0.5f};
        std::uint32_t c = 0;
        for (; c < mesh.vertexCount; ++c) {
            const Vector3& q = p[c];
            if (m.x - t <= q.x && q.x < m.x + t && m.y - t <= q.y && q.y < m.y + t &&
                m.z - t <= q.z && q.z < m.z + t)
                break;
        }
        if (c == mesh.vertexCount) continue;
        std::size_t f = 0;
        for (; f < faces.size(); ++f) {
            int on = 0;
            for (std::uint32_t v : faces[f].v) on += (v == a || v == b) ? 1 : 0;
            if (on == 2) break;
        }
        if (f == faces.size()) continue;
        const Face old = faces[f];
        const std::uint32_t o = old.v[0] != a && old.v[0] != b   ? old.v[0]
                                : old.v[1] != a && old.v[1] != b ? old.v[1]
                                                                 : old.v[2];
        const Vector3& stored = mesh.faceNormals[f];
        Face rewritten{{c, o, a}}, extra{{c, o, b}};
        flipUnlessAgainst(rewritten, stored,
                          crossVector3(subtractVector3(p[o], p[c]), subtractVector3(p[c], p[a])));
        flipUnlessAgainst(extra, stored,
                          crossVector3(subtractVector3(p[c], p[o]), subtractVector3(p[b], p[o])));
        faces[f] = rewritten;
        added.push_back(extra);
    }
    faces.insert(faces.end(), added.begin(), added.end());
    return faces;
}

// The faces without those that name a vertex twice, in order.
inline std::vector<Face> literalRemoveDegenerateFaces(const std::vector<Face>& faces) {
    std::vector<Face> kept;
    for (const Face& f : faces) {
        if (f.v[0] != f.v[1] && f.v[1] != f.v[2] && f.v[0] != f.v[2]) kept.push_back(f);
    }
    return kept;
}

}  // namespace quorlane::testing
