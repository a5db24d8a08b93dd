#include "render/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/kernels.h"
#include "meshops/prepare_object.h"

namespace quorlane {

static_assert(std::bit_cast<std::uint32_t>(kAngleStep) == kAngleStepBits);

namespace {

struct SinCos {
    float s, c;
};

SinCos sinCosOfSteps(std::uint8_t steps) {
    const long double angle = static_cast<long double>(steps) * kAngleStep;
    return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

}  // namespace

Mat3 buildViewRotation(SpinAngles angles) {
    const SinCos ax = sinCosOfSteps(angles.x), ay = sinCosOfSteps(angles.y),
                 az = sinCosOfSteps(angles.z);
    return rotationFromAngles(ax.s, ax.c, ay.s, ay.c, az.s, az.c);
}

namespace {

// The vertices of the main object, then those of the part added by the last merge.
std::uint32_t mainVertexCount(const Mesh& mesh) {
    return mesh.vertexCount - std::min(mesh.mergedVertexCount, mesh.vertexCount);
}

constexpr int kNeutralPlacement = 200;

// True when a coordinate of the run is NaN or infinite (all its exponent bits are set).
bool anyNotFinite(const Vector3* v, std::uint32_t count) {
    constexpr std::uint32_t kExponent = 0x7F800000;
    auto notFinite = [](float f) {
        return (std::bit_cast<std::uint32_t>(f) & kExponent) == kExponent;
    };
    bool any = false;
    for (std::uint32_t i = 0; i < count; ++i)
        any |= notFinite(v[i].x) | notFinite(v[i].y) | notFinite(v[i].z);
    return any;
}

// dst = src * m for n vertices. A result that is not finite (the vertex has no finite
// position) becomes the screen point of the object's centre, kNonFiniteStandIn * m, so that no
// NaN reaches the screen positions; its faces are kept from the routines by the frame values.
// The runs are short enough to be checked while they are still in the cache. Returns the
// number of results replaced.
std::uint32_t transformToScreen(const Mat3& m, const Vector3* src, Vector3* dst, std::uint32_t n) {
    std::uint32_t replaced = 0;
    constexpr std::uint32_t kRun = 2048;
    static_assert(kNonFiniteStandIn.x == 0 && kNonFiniteStandIn.y == 0 && kNonFiniteStandIn.z == 0,
                  "the stand-in is the origin, which every matrix keeps in place");
    for (std::uint32_t first = 0; first < n; first += kRun) {
        const std::uint32_t count = std::min(kRun, n - first);
        transformVector3Array(m, src + first, dst + first, count);
        if (!anyNotFinite(dst + first, count)) continue;
        for (std::uint32_t i = first; i < first + count; ++i) {
            if (isFiniteVector3(dst[i])) continue;
            dst[i] = kNonFiniteStandIn;
            ++replaced;
        }
    }
    return replaced;
}

}  // namespace

Mat3 scaledViewMatrix(const Mat3& rotation, float zoomScale) {
    Mat3 scaled = rotation;
    scaleMatrix3(scaled, zoomScale);
    return scaled;
}

ScreenMatrices screenMatrices(const Mat3& scaled, const MergePlacement& placement) {
    return {scaled, mergedPartMatrix(scaled, placement)};
}

std::uint32_t transformVertexRange(const Mesh& mesh, Vector3* screen,
                                   const ScreenMatrices& matrices, std::uint32_t first,
                                   std::uint32_t end) {
    // The main object's vertices of the range, then those of the merged part.
    const std::uint32_t n = std::clamp(mainVertexCount(mesh), first, end);
    const Vector3* positions = mesh.positions.data();
    return transformToScreen(matrices.main, positions + first, screen + first, n - first) +
           transformToScreen(matrices.merged, positions + n, screen + n, end - n);
}

std::uint32_t transformVertices(Mesh& mesh, ViewMatrices& matrices, float zoomScale,
                                const MergePlacement& placement) {
    matrices.scaled = scaledViewMatrix(matrices.rotation, zoomScale);
    // The Bezier surface object's control points are carried to the screen here once that
    // object exists.
    return transformVertexRange(mesh, mesh.screenPositions.data(),
                                screenMatrices(matrices.scaled, placement), 0, mesh.vertexCount);
}

void rotateVertexNormalRange(Mesh& mesh, const Mat3& rotation, std::uint32_t first,
                             std::uint32_t end) {
    transformVector3Array(rotation, mesh.vertexNormals.data() + first,
                          mesh.viewVertexNormals.data() + first, end - first);
}

void rotateFaceNormalRange(Mesh& mesh, const Mat3& rotation, std::uint32_t first,
                           std::uint32_t end) {
    transformVector3Array(rotation, mesh.faceNormals.data() + first,
                          mesh.viewFaceNormals.data() + first, end - first);
}

void rotateNormals(Mesh& mesh, const Mat3& rotation) {
    rotateVertexNormalRange(mesh, rotation, 0, mesh.vertexCount);
    rotateFaceNormalRange(mesh, rotation, 0, mesh.faceCount);
}

Mat3 mergedPartMatrix(const Mat3& scaled, const MergePlacement& placement) {
    Mat3 merged = scaled;
    scaleMatrix3(merged, static_cast<float>(placement.scale) / 200.0f);
    return merged;
}

Vector3 mergedPartShift(int centreX, int centreY, const MergePlacement& placement) {
    return {static_cast<float>(centreX + 2 * (placement.ox - kNeutralPlacement)),
            static_cast<float>(centreY + 2 * (placement.oy - kNeutralPlacement)),
            static_cast<float>(2 * (placement.oz - kNeutralPlacement))};
}

void adjustVertexRange(Mesh& mesh, int centreX, int centreY, const MergePlacement& placement,
                       const EditPreview& preview, std::uint32_t first, std::uint32_t end) {
    Vector3* p = mesh.screenPositions.data();
    for (std::uint32_t k = 0; k < preview.vertices.count; ++k) {
        const std::uint32_t v = preview.vertices.index[k];
        if (v < first || v >= end) continue;
        p[v].x += preview.dx;
        p[v].y += preview.dy;
    }
    const std::uint32_t n = std::clamp(mainVertexCount(mesh), first, end);
    const float cx = static_cast<float>(centreX), cy = static_cast<float>(centreY);
    for (std::uint32_t i = first; i < n; ++i) {
        p[i].x += cx;
        p[i].y += cy;
    }
    const Vector3 shift = mergedPartShift(centreX, centreY, placement);
    for (std::uint32_t i = n; i < end; ++i) {
        p[i].x += shift.x;
        p[i].y += shift.y;
        p[i].z += shift.z;
    }
}

void adjustScreenPositions(Mesh& mesh, int centreX, int centreY, const MergePlacement& placement,
                           const EditPreview& preview) {
    adjustVertexRange(mesh, centreX, centreY, placement, preview, 0, mesh.vertexCount);
}

}  // namespace quorlane
