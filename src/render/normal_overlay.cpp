/*
 * Draws each normal as a line from its start point to a point 30 pixels along the normal's x and
 * y, writing straight into the finished view. Both public functions walk the mesh in storage
 * order, pass over what has no finite position and leave the rounding and border test to
 * drawNormalLine.
 */
#include "render/normal_overlay.h"

#include "raster/raster.h"
#include "render/frame_values.h"

namespace quorlane {

namespace {

// With a limit of 640 the values 5 to 636 pass; 4 and 637 do not.
bool awayFromBorder(std::int32_t v, int limit) {
    return 4 < v && v <= limit - 4;
}

// The line from c along the normal n.
void drawNormalLine(const Vector3& c, const Vector3& n, FrameBuffers& frame) {
    const std::int32_t cx = roundToInt(c.x), cy = roundToInt(c.y);
    const std::int32_t ex = roundToInt(c.x + kNormalLineLength * n.x);
    const std::int32_t ey = roundToInt(c.y + kNormalLineLength * n.y);
    // Two ends inside the rectangle keep the whole line inside it. drawSimpleLine is given the
    // width but no height, so rows past the bottom have to be turned away here.
    if (awayFromBorder(cx, frame.w) && awayFromBorder(ex, frame.w) && awayFromBorder(cy, frame.h) &&
        awayFromBorder(ey, frame.h)) {
        drawSimpleLine(cx, cy, ex, ey, kNormalColour, frame.view.data(), frame.w);
    }
}

// The faces and vertices that are not drawn (a corner without a finite position) get no line.
bool hasFinitePosition(const Mesh& mesh, std::uint32_t v) {
    // Tests the model position, since the transform still gives such a vertex a usable-looking
    // screen position at the object's centre.
    return isFiniteVector3(mesh.positions[v]);
}

}  // namespace

void drawFaceNormals(const Mesh& mesh, FrameBuffers& frame) {
    const Vector3* s = mesh.screenPositions.data();
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        if (!hasFinitePosition(mesh, face.v[0]) || !hasFinitePosition(mesh, face.v[1]) ||
            !hasFinitePosition(mesh, face.v[2])) {
            continue;
        }
        const Vector3 &a = s[face.v[0]], &b = s[face.v[1]], &c = s[face.v[2]];
        const Vector3 centre{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f,
                             (a.z + b.z + c.z) / 3.0f};
        drawNormalLine(centre, mesh.viewFaceNormals[f], frame);
    }
}

void drawVertexNormals(const Mesh& mesh, FrameBuffers& frame) {
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        if (hasFinitePosition(mesh, v))
            drawNormalLine(mesh.screenPositions[v], mesh.viewVertexNormals[v], frame);
    }
}

}  // namespace quorlane
