#include "render/spot_light.h"

#include <emmintrin.h>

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

// The four words of a colour triple as floats.
__m128 wordLanes(const LightColourWords& words) {
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words.data()));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(packed, _mm_setzero_si128()));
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
    // The three elements in lanes 0..2 (lane 3, the fourth word, is left unused), each
    // (colour3 * sp + colour1) + colour2 * dd in single precision as one element alone; the
    // minimum keeps 255 where v is not below it, and the conversion rounds to nearest.
    const __m128 v = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(wordLanes(light.colour3), _mm_set1_ps(sp)), wordLanes(light.colour1)),
        _mm_mul_ps(wordLanes(light.colour2), _mm_set1_ps(dd)));
    alignas(16) std::int32_t value[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(value),
                    _mm_cvtps_epi32(_mm_min_ps(v, _mm_set1_ps(255.0f))));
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
