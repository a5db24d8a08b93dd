#include "render/spot_light.h"

#include <algorithm>

#include "core/kernels.h"
#include "core/share_range.h"
#include "render/band_faces.h"
#include "render/mode_routines.h"

namespace quorlane {

namespace {

void spotVertices(const Mesh& mesh, const Lights& lights, GouraudVertex* out, int share) {
    const ShareRange vertices = shareRange(mesh.vertexCount, share);
    const Vector3* p = mesh.screenPositions.data();
    const Vector3* n = mesh.viewVertexNormals.data();
    const LightRecord& light = lights.table[0];
    for (std::uint32_t i = vertices.first; i < vertices.end; ++i) {
        const SpotColour colour = spotLightColour(p[i], n[i], light, lights.shadow.spot);
        out[i] = GouraudVertex{roundToInt16(p[i].x),
                               roundToInt16(p[i].y),
                               static_cast<std::uint16_t>(colour.blue),
                               static_cast<std::uint16_t>(colour.green),
                               static_cast<std::uint16_t>(colour.red),
                               roundToInt16(p[i].z)};
    }
}

// Mode 0 draws once the set-up pass has made a corner for every vertex.
bool haveSpotVertices(const FrameContext& c) {
    return c.lights != nullptr && c.values.gouraudVertices.size() >= c.mesh.vertexCount;
}

}  // namespace

SpotColour spotLightColour(const Vector3& p, const Vector3& n, const LightRecord& light,
                           const Vector3& spot) {
    Vector3 l = subtractVector3(spot, p);
    normaliseVector3Fast(l);
    const float dot = n.x * l.x + n.y * l.y + n.z * l.z;
    const float dd = dot > 0.0f ? dot : 0.0f;  // a NaN compares false
    float sp = dd;
    for (int i = 0; i < 5; ++i) sp *= sp;
    int value[3];
    for (int k = 0; k < 3; ++k) {
        const float v = static_cast<float>(light.colour3[k]) * sp +
                        static_cast<float>(light.colour1[k]) +
                        static_cast<float>(light.colour2[k]) * dd;
        value[k] = roundToInt(std::min(255.0f, v));
    }
    return SpotColour{value[1], value[0], value[2]};
}

void computeSpotVertices(const FrameContext& c) {
    if (c.lights == nullptr) return;
    if (!c.values.reserve(c.mesh, kGouraudVertices)) return;
    c.workers.run(kShareCount, [&](int share) {
        spotVertices(c.mesh, *c.lights, c.values.gouraudVertices.data(), share);
    });
}

void drawSpotLitFaces(const FrameContext& c, const BandTask& task) {
    if (haveSpotVertices(c)) drawGouraudFaces(c, task);
}

}  // namespace quorlane
