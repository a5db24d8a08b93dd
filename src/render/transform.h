// The view transform of one frame: the rotation R built from the three spin angles, the scaled
// matrix S = R x zoom scale, and the screen positions and view-space normals of the Mesh.
//
// Projection is orthographic: an unmerged vertex p lands at (p * R) * zoom + (w / 2, h / 2, 0),
// x to the right, y downwards, depth into the screen (smaller is nearer).
#pragma once

#include <cstdint>

#include "core/vector.h"
#include "model/mesh.h"

namespace quorlane {

// One spin step: 2 pi / 256 rounded down to float (bits 0x3CC90FDA).
inline constexpr std::uint32_t kAngleStepBits = 0x3CC90FDA;
inline constexpr float kAngleStep = 0.0245436914f;

// The three spin angles, bytes of 256 steps per turn, named after the "rotary" options.
struct ViewAngles {
    std::uint8_t y = 0, x = 0, z = 0;
};

// R and S of the last frame. S stays stored for the mesh editor, the control-point drag and
// the triangulation, which carry screen movements back through it; S is always R times the
// zoom scale.
struct ViewMatrices {
    Mat3 rotation;
    Mat3 scaled;
};

// Where the part added by the last merge is drawn: x, y and depth offsets and its scale, each
// 200 when neutral. Offsets move it by 2 pixels per step; the scale multiplies it by sc / 200.
struct MergePlacement {
    std::int16_t ox = 200, oy = 200, oz = 200, scale = 200;
};

// R from the angles: sin and cos of angle x step in extended precision, turned about x by
// the x angle, then about y by the y angle, then about z by the z angle.
Mat3 buildViewRotation(ViewAngles angles);

// S = R x zoom scale, then screenPositions[i] = positions[i] * S for the main object; the
// last mergedVertexCount vertices use a copy of S scaled by the placement's scale / 200 (S
// itself stays R x zoom). The transform-pair worker that owns S and the screen positions.
void transformVertices(Mesh& mesh, ViewMatrices& matrices, float zoomScale,
                       const MergePlacement& placement);

// viewVertexNormals = vertexNormals * R and viewFaceNormals = faceNormals * R, not normalised
// again. The transform-pair worker that owns the two view-normal arrays.
void rotateNormals(Mesh& mesh, const Mat3& rotation);

// The screen-space steps after both transform workers have ended: moves the main object onto
// the view centre (x and y; z unchanged) and the merged part onto the centre plus twice its
// placement offsets (x, y and z).
void adjustScreenPositions(Mesh& mesh, int centreX, int centreY, const MergePlacement& placement);

}  // namespace quorlane
