// The vertex clean-up tools exactly as their rules are stated, step by step, with their
// working records: quadratic on purpose. The tests compare the fast tools with these and the
// benchmarks time them.
#pragma once

#include <cstdint>
#include <vector>

#include "model/mesh.h"

namespace quorlane::testing {

// Removal of unused vertices: per vertex, a scan of the corners until one names it; then the
// corners renumbered entry by entry and the positions copied back. Returns the new count (the
// caller stores it).
inline std::uint32_t literalRemoveUnusedVertices(Mesh& mesh) {
    struct Entry {
        Vector3 p;
        std::uint32_t old;
    };
    std::vector<Entry> entries;
    const std::size_t corners = std::size_t{mesh.faceCount} * 3;
    std::uint32_t* c = &mesh.faces[0].v[0];
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        for (std::size_t k = 0; k < corners; ++k) {
            if (c[k] == v) {
                entries.push_back({mesh.positions[v], v});
                break;
            }
        }
    }
    for (std::uint32_t j = 0; j < entries.size(); ++j) {
        for (std::size_t k = 0; k < corners; ++k) {
            if (c[k] == entries[j].old) c[k] = j;
        }
    }
    for (std::uint32_t j = 0; j < entries.size(); ++j) mesh.positions[j] = entries[j].p;
    return static_cast<std::uint32_t>(entries.size());
}

// Removal of redundant vertices with tolerance t: every vertex against every earlier
// survivor, corners redirected on each merge, the numbering with done flags, the faces and
// the positions compacted. Stores both counts.
inline void literalRemoveRedundantVertices(Mesh& mesh, float t, bool normalCare) {
    struct VertexEntry {
        float x, y, z;
        std::int32_t tag;
    };
    struct CornerEntry {
        std::uint32_t index;
        std::uint8_t done;
    };
    const float normalTolerance = 0.00006f;
    const std::uint32_t n = mesh.vertexCount;
    std::vector<VertexEntry> survivors(n), copy(n);
    for (std::uint32_t v = 0; v < n; ++v) {
        const Vector3& p = mesh.positions[v];
        copy[v] = {p.x, p.y, p.z, 0};
    }
    auto inside = [](float p, float q, float tol) { return p - tol < q && q <= p + tol; };
    auto joined = [&](std::uint32_t a, std::uint32_t b) {
        for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
            const Edge& edge = mesh.edges[e];
            if ((edge.a == a && edge.b == b) || (edge.a == b && edge.b == a)) return true;
        }
        return false;
    };
    std::uint32_t* c = &mesh.faces[0].v[0];
    const std::size_t corners = std::size_t{mesh.faceCount} * 3;
    for (std::uint32_t i = 0; i < n; ++i) {
        const VertexEntry& P = copy[i];
        for (std::uint32_t j = 0; j < i; ++j) {
            const VertexEntry& Q = survivors[j];
            if (Q.tag == -1) continue;
            if (!(inside(P.x, Q.x, t) && inside(P.y, Q.y, t) && inside(P.z, Q.z, t))) continue;
            if (normalCare) {
                const Vector3& N = mesh.vertexNormals[i];
                const Vector3& M = mesh.vertexNormals[j];
                if (!(inside(N.x, M.x, normalTolerance) && inside(N.y, M.y, normalTolerance) &&
                      inside(N.z, M.z, normalTolerance)))
                    continue;
                if (!joined(j, i)) continue;
            }
            survivors[j].tag = -1;
            for (std::size_t k = 0; k < corners; ++k) {
                if (c[k] == j) c[k] = i;
            }
        }
        survivors[i] = {P.x, P.y, P.z, static_cast<std::int32_t>(i)};
    }
    std::vector<CornerEntry> list(corners);
    for (std::size_t k = 0; k < corners; ++k) list[k] = {c[k], 0};
    std::uint32_t k = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        if (survivors[v].tag == -1) continue;
        for (CornerEntry& e : list) {
            if (e.index == static_cast<std::uint32_t>(survivors[v].tag) && e.done == 0) {
                e.index = k;
                e.done = 255;
            }
        }
        ++k;
    }
    std::uint32_t faces = 0;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const std::uint32_t a = list[3 * f].index, b = list[3 * f + 1].index,
                            d = list[3 * f + 2].index;
        if (a == b || b == d || a == d) continue;
        mesh.faces[faces++] = {{a, b, d}};
    }
    std::uint32_t vertices = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        if (survivors[v].tag != -1) {
            mesh.positions[vertices++] = {survivors[v].x, survivors[v].y, survivors[v].z};
        }
    }
    mesh.faceCount = faces;
    mesh.vertexCount = vertices;
}

}  // namespace quorlane::testing
