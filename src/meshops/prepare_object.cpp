#include "meshops/prepare_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/kernels.h"
#include "meshops/edges.h"
#include "meshops/normals.h"

namespace quorlane {

namespace {

std::int16_t nearestTexel(long double t) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(std::llrint(t)));
}

long double planar(float coordinate) {
    return 256.0L * coordinate + 256.0L;
}

TexCoord sphericalTexCoord(const Vector3& p) {
    const long double x = p.x, y = p.y, z = p.z;
    const long double pi = std::numbers::pi_v<long double>;
    const long double u = 256.0L * std::atan2(x, z) / (2.0L * pi) + 256.0L;
    const long double v = 256.0L * std::atan2(y, std::sqrt(x * x + y * y + z * z)) / pi + 256.0L;
    return {nearestTexel(u), nearestTexel(v)};
}

TexCoord texCoordOf(const Vector3& p, TexMappOption texMapping) {
    switch (texMapping) {
        case kMapXY:
            return {nearestTexel(planar(p.x)), nearestTexel(planar(p.y))};
        case kMapXZ:
            // Not a slip: "p.xz" has always mapped y to u and z to v, whatever its caption says.
            // It and "p.yz" both project along x, onto the y-z plane, with u and v the other way
            // round, and no option projects along y. The captions and the mappings are the
            // program's own and stay paired as they are, so that a texture lands where it always
            // has for each option; a "fix" to x and z would move every texture of this option.
            return {nearestTexel(planar(p.y)), nearestTexel(planar(p.z))};
        case kMapYZ:
            return {nearestTexel(planar(p.z)), nearestTexel(planar(p.y))};
        case kMapSpherical:
            return sphericalTexCoord(p);
    }
    return {};
}

}  // namespace

void fitToUnitBox(Vector3* points, std::size_t n) {
    // The box of the finite points only, wherever the others stand.
    constexpr float kHuge = std::numeric_limits<float>::infinity();
    Vector3 lo{kHuge, kHuge, kHuge}, hi{-kHuge, -kHuge, -kHuge};
    std::size_t finite = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& p = points[i];
        if (!isFiniteVector3(p)) continue;
        ++finite;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (finite < 2) return;
    const Vector3 e{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
    const Vector3 centre{hi.x - e.x, hi.y - e.y, hi.z - e.z};
    const float s = std::max({e.x, e.y, e.z});
    const float k = reciprocalEstimate(s);
    if (!(s > 0.0f) || !std::isfinite(k)) return;  // zero-size box: nothing to scale by
    for (std::size_t i = 0; i < n; ++i) {
        Vector3& p = points[i];
        p = {(p.x - centre.x) * k, (p.y - centre.y) * k, (p.z - centre.z) * k};
    }
}

void computeTexCoords(Mesh& mesh, TexMappOption texMapping) {
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        const Vector3& p = mesh.positions[v];
        mesh.texCoords[v] = texCoordOf(isFiniteVector3(p) ? p : kNonFiniteStandIn, texMapping);
    }
}

void prepareObject(Mesh& mesh, TexMappOption texMapping, bool withEdges, WorkerPool& pool,
                   Feedback& feedback) {
    fitToUnitBox(mesh.positions.data(), mesh.vertexCount);
    computeNormals(mesh, kPrepareThreadThreshold, pool, feedback);
    computeTexCoords(mesh, texMapping);
    if (withEdges) buildEdgeList(mesh, feedback);
}

}  // namespace quorlane
