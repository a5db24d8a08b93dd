// The view transform of one frame: the rotation R built from the three spin angles, the scaled
// matrix S = R x zoom scale, and the screen positions and view-space normals of the Mesh.
//
// Projection is orthographic: an unmerged vertex p lands at (p * R) * zoom + (w / 2, h / 2, 0),
// x to the right, y downwards, depth into the screen (smaller is nearer).
#pragma once

#include <array>
#include <cstdint>

#include "core/vector.h"
#include "model/mesh.h"

namespace quorlane {

// One spin step: 2 pi / 256 rounded down to float (bits 0x3CC90FDA).
inline constexpr std::uint32_t kAngleStepBits = 0x3CC90FDA;
inline constexpr float kAngleStep = 0.0245436914f;

// The three spin angles, bytes of 256 steps per turn, named after the "rotary" options.
struct SpinAngles {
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

// The matrix that draws the merged part: a copy of S scaled by the placement's scale / 200.
Mat3 mergedPartMatrix(const Mat3& scaled, const MergePlacement& placement);
// What the centring adds to the merged part's screen positions: (w / 2 + 2 (ox - 200),
// h / 2 + 2 (oy - 200), 2 (oz - 200)).
Vector3 mergedPartShift(int centreX, int centreY, const MergePlacement& placement);

// Up to three distinct vertices that a mesh edit moves together: a vertex, the corners of a
// face or the ends of an edge.
struct EditedVertices {
    std::array<std::uint32_t, 3> index{};
    std::uint32_t count = 0;
};

// The live preview of a mesh edit: the edited vertices move on screen by (dx, dy) in this frame
// only, before the centring. Nothing moves when no element is picked.
struct EditPreview {
    EditedVertices vertices;
    float dx = 0.0f, dy = 0.0f;
};

// R from the angles: sin and cos of angle x step in extended precision, turned about x by
// the x angle, then about y by the y angle, then about z by the z angle.
Mat3 buildViewRotation(SpinAngles angles);

// S = R x zoom scale, then screenPositions[i] = positions[i] * S for the main object; the
// last mergedVertexCount vertices use a copy of S scaled by the placement's scale / 200 (S
// itself stays R x zoom). The transform-pair worker that owns S and the screen positions.
// The screen positions are always finite: a vertex whose position is not finite is put where
// the object's centre is shown (meshops/prepare_object.h's stand-in), which is also where a
// save writes it; its faces are not drawn (render/frame_values.h). Returns the number of
// vertices so placed.
std::uint32_t transformVertices(Mesh& mesh, ViewMatrices& matrices, float zoomScale,
                                const MergePlacement& placement);

// viewVertexNormals = vertexNormals * R and viewFaceNormals = faceNormals * R, not normalised
// again. The transform-pair worker that owns the two view-normal arrays.
void rotateNormals(Mesh& mesh, const Mat3& rotation);

// The screen-space steps after both transform workers have ended: displaces the edited
// vertices of the preview, then moves the main object onto the view centre (x and y; z
// unchanged) and the merged part onto the centre plus twice its placement offsets (x, y, z).
void adjustScreenPositions(Mesh& mesh, int centreX, int centreY, const MergePlacement& placement,
                           const EditPreview& preview);

}  // namespace quorlane
