#include "render/transform.h"

#include <bit>
#include <cmath>

#include "render/kernels.h"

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

Mat3 buildViewRotation(ViewAngles angles) {
    const SinCos ax = sinCosOfSteps(angles.x), ay = sinCosOfSteps(angles.y),
                 az = sinCosOfSteps(angles.z);
    return rotationFromAngles(ax.s, ax.c, ay.s, ay.c, az.s, az.c);
}

void transformVertices(Mesh& mesh, ViewMatrices& matrices, float zoomScale) {
    matrices.scaled = matrices.rotation;
    scaleMatrix3(matrices.scaled, zoomScale);
    // The Bezier surface object's control points are carried to the screen here once that
    // object exists; a merged part gets its own scale here once merging exists. Until then
    // every vertex belongs to the main object.
    transformVector3Array(matrices.scaled, mesh.positions.data(), mesh.screenPositions.data(),
                          mesh.vertexCount);
}

void rotateNormals(Mesh& mesh, const Mat3& rotation) {
    transformVector3Array(rotation, mesh.vertexNormals.data(), mesh.viewVertexNormals.data(),
                          mesh.vertexCount);
    transformVector3Array(rotation, mesh.faceNormals.data(), mesh.viewFaceNormals.data(),
                          mesh.faceCount);
}

void adjustScreenPositions(Mesh& mesh, int centreX, int centreY) {
    // The live preview of a mesh edit moves its picked screen points before the centring, and
    // the placement of a merged part follows it, once those tools exist.
    const float cx = static_cast<float>(centreX), cy = static_cast<float>(centreY);
    Vector3* p = mesh.screenPositions.data();
    for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) {
        p[i].x += cx;
        p[i].y += cy;
    }
}

}  // namespace quorlane
