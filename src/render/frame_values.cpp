/*
 * Turns ranges of transformed vertices and faces into the packed integer corners and light colours
 * that the drawing routines read. FrameValues::reserve sizes the arrays first; the compute
 * functions then write by index and grow nothing, so it must have succeeded for the same set.
 * Within a vertex range the order matters, because the Gouraud and TexEnv corners are gathered
 * from points and light written just before. Face light reads the normals of corners outside its
 * own range, so the transform must be complete for the whole mesh.
 */
#include "render/frame_values.h"

#include <immintrin.h>

#include <algorithm>

#include "core/share_range.h"
#include "render/face_masks.h"

namespace quorlane {

namespace {

// Whether the first three lanes are finite: v - v is 0 for them and NaN for NaN and infinity.
bool firstThreeFinite(__m128 v) {
    // The ordered compare fails for a NaN difference, and mask 7 drops the fourth lane, which
    // holds a neighbour's value.
    const __m128 difference = _mm_sub_ps(v, v);
    return (_mm_movemask_ps(_mm_cmpord_ps(difference, difference)) & 7) == 7;
}

// Rounds x, y, z together and saturates them to 16 bits: the fourth float read is the next
// element's x (the screen positions and the positions carry slack after their last element)
// and is dropped. The last screen position of the range is read as three floats, for the next
// one may belong to another worker's share, which that worker is writing. With positions, a
// vertex whose position is not finite gets the hidden point.
void roundScreenPoints(const Vector3* p, const Vector3* positions, ScreenPoint* out,
                       std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t i = first; i < end; ++i) {
        if (positions != nullptr && !firstThreeFinite(_mm_loadu_ps(&positions[i].x))) {
            out[i] = kHiddenPoint;
            continue;
        }
        const __m128 s =
            i + 1 < end ? _mm_loadu_ps(&p[i].x) : _mm_setr_ps(p[i].x, p[i].y, p[i].z, 0.0f);
        // A value beyond 32 bits converts to INT32_MIN whatever its sign: 40000.0 packs to 32767,
        // but 3e9 ends at -32768.
        const __m128i whole = _mm_cvtps_epi32(s);
        const __m128i packed = _mm_packs_epi32(whole, whole);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&out[i]), packed);
        // The store above fills all 8 bytes of the point, so the rounded fourth lane landed in
        // hidden and must be cleared after it.
        out[i].hidden = 0;
    }
}

void gatherGouraudVertices(const ScreenPoint* p, const std::uint32_t* light, GouraudVertex* out,
                           std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t i = first; i < end; ++i) {
        const std::uint32_t c = light[i];
        out[i] = GouraudVertex{p[i].x,
                               p[i].y,
                               static_cast<std::uint16_t>(c & 0xFF),
                               static_cast<std::uint16_t>((c >> 8) & 0xFF),
                               static_cast<std::uint16_t>((c >> 16) & 0xFF),
                               p[i].z};
    }
}

void gatherTexEnvVertices(const ScreenPoint* p, const TexCoord* tex, const Vector3* n,
                          TexEnvVertex* out, std::uint32_t first, std::uint32_t end) {
    for (std::uint32_t i = first; i < end; ++i) {
        // Map coordinates are clamped to 0..511, so narrowing them to 16 bits loses nothing.
        out[i] = TexEnvVertex{p[i].x,
                              p[i].y,
                              p[i].z,
                              tex[i].u,
                              tex[i].v,
                              static_cast<std::int16_t>(mapCoordinate(n[i].x)),
                              static_cast<std::int16_t>(mapCoordinate(n[i].y))};
    }
}

}  // namespace

// After the first failure the remaining arrays are not tried, while those already grown keep their
// new size.
bool FrameValues::reserve(const Mesh& mesh, std::uint8_t set, bool withFaceMasks) {
    const std::size_t v = mesh.vertexCount, f = mesh.faceCount, limit = byteLimit;
    bool ok = true;
    if (set & kScreenPoints) ok = ok && growTo(points, v, limit);
    if (set & kVertexLight) ok = ok && growTo(vertexLight, v, limit);
    if (set & kFaceLight) ok = ok && growTo(faceLight, f, limit);
    if (set & kGouraudVertices) ok = ok && growTo(gouraudVertices, v, limit);
    if (set & kTexEnvVertices) ok = ok && growTo(texEnvVertices, v, limit);
    if (withFaceMasks) ok = ok && growTo(faceMasks, faceMaskBytes(mesh.faceCount), limit);
    return ok;
}

std::int32_t roundToInt(float v) {
    return _mm_cvtss_si32(_mm_set_ss(v));
}

std::int16_t roundToInt16(float v) {
    return static_cast<std::int16_t>(std::clamp(roundToInt(v), -32768, 32767));
}

// Examples: -1 gives 0, 0 gives 255, 1 gives 510, and 0.5 gives 382.5, which ties to the even 382.
// NaN and both infinities convert to INT32_MIN and so clamp to 0.
int mapCoordinate(float v) {
    return std::clamp(roundToInt(255.0f * v + 255.0f), 0, 511);
}

// The normal (0, 0, 1) reads row 255, column 255, which is entry 255 * 512 + 255 = 130815.
std::uint32_t vertexLightColour(const std::uint32_t* lightMap, const Vector3& n) {
    return texelAt(lightMap, mapCoordinate(n.y), mapCoordinate(n.x));
}

// The mean is not brought back to unit length, so corners that disagree pull the lookup towards
// 255: (1, 0, 0), (0, 1, 0) and (0, 0, 1) give 1/3 in x and y, hence row and column 340.
std::uint32_t meanNormalColour(const std::uint32_t* lightMap, const Vector3& n0, const Vector3& n1,
                               const Vector3& n2) {
    const float mx = (n0.x + n1.x + n2.x) / 3.0f, my = (n0.y + n1.y + n2.y) / 3.0f;
    return texelAt(lightMap, mapCoordinate(mx), mapCoordinate(my)) | 0xFF000000u;
}

void computeVertexValues(const Mesh& mesh, const std::uint32_t* lightMap, std::uint8_t set,
                         FrameValues& values, bool checkPositions, std::uint32_t first,
                         std::uint32_t end) {
    if (set & kScreenPoints) {
        const Vector3* positions = checkPositions ? mesh.positions.data() : nullptr;
        roundScreenPoints(mesh.screenPositions.data(), positions, values.points.data(), first, end);
    }
    if (set & kVertexLight) {
        const Vector3* n = mesh.viewVertexNormals.data();
        for (std::uint32_t i = first; i < end; ++i)
            values.vertexLight[i] = vertexLightColour(lightMap, n[i]);
    }
    // Reads the points and light of this same range; a set without their bits would gather
    // whatever the arrays held before.
    if (set & kGouraudVertices) {
        gatherGouraudVertices(values.points.data(), values.vertexLight.data(),
                              values.gouraudVertices.data(), first, end);
    }
    if (set & kTexEnvVertices) {
        gatherTexEnvVertices(values.points.data(), mesh.texCoords.data(),
                             mesh.viewVertexNormals.data(), values.texEnvVertices.data(), first,
                             end);
    }
}

void computeFaceValues(const Mesh& mesh, const std::uint32_t* lightMap, std::uint8_t set,
                       FrameValues& values, std::uint32_t first, std::uint32_t end) {
    if ((set & kFaceLight) == 0) return;
    const Vector3* n = mesh.viewVertexNormals.data();
    for (std::uint32_t f = first; f < end; ++f) {
        const Face& face = mesh.faces[f];
        values.faceLight[f] = meanNormalColour(lightMap, n[face.v[0]], n[face.v[1]], n[face.v[2]]);
    }
}

// The vertex and face ranges of one share are unrelated. No share waits for another, since face
// light reads the mesh's normals and none of the values made here, but nonFiniteVertices must be
// final before any share starts.
void computeFrameValues(const Mesh& mesh, const std::uint32_t* lightMap, std::uint8_t set,
                        FrameValues& values, int share) {
    const ShareRange vertices = shareRange(mesh.vertexCount, share);
    computeVertexValues(mesh, lightMap, set, values, values.nonFiniteVertices > 0, vertices.first,
                        vertices.end);
    const ShareRange faces = shareRange(mesh.faceCount, share);
    computeFaceValues(mesh, lightMap, set, values, faces.first, faces.end);
}

}  // namespace quorlane
