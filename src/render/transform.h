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

// S = R x zoom scale.
Mat3 scaledViewMatrix(const Mat3& rotation, float zoomScale);

// The matrices that carry positions to the screen: S for the main object and, for the last
// mergedVertexCount vertices, a copy of S scaled by the placement's scale / 200.
struct ScreenMatrices {
    Mat3 main;
    Mat3 merged;
};
ScreenMatrices screenMatrices(const Mat3& scaled, const MergePlacement& placement);

// screen[i] = positions[i] * (the matrix of vertex i's part) for first <= i < end. The results
// are always finite: a vertex whose position is not finite is put where the object's centre is
// shown (meshops/prepare_object.h's stand-in), which is also where a save writes it; its faces
// are not drawn (render/frame_values.h). Returns the number of vertices so placed. Each vertex
// is computed by itself, so ranges that together cover the vertices give what one call over
// all of them gives.
std::uint32_t transformVertexRange(const Mesh& mesh, Vector3* screen,
                                   const ScreenMatrices& matrices, std::uint32_t first,
                                   std::uint32_t end);

// S = R x zoom scale into matrices.scaled (S itself stays R x zoom whatever the merged part's
// scale), then the screen positions of every vertex by transformVertexRange. Returns the
// number of vertices put at the centre's stand-in.
std::uint32_t transformVertices(Mesh& mesh, ViewMatrices& matrices, float zoomScale,
                                const MergePlacement& placement);

// viewVertexNormals = vertexNormals * R for first <= i < end, not normalised again.
void rotateVertexNormalRange(Mesh& mesh, const Mat3& rotation, std::uint32_t first,
                             std::uint32_t end);
// viewFaceNormals = faceNormals * R for first <= i < end, not normalised again.
void rotateFaceNormalRange(Mesh& mesh, const Mat3& rotation, std::uint32_t first,
                           std::uint32_t end);
// Both ranges over every vertex and face.
void rotateNormals(Mesh& mesh, const Mat3& rotation);

// The screen-space steps after the transform, for the vertices first <= i < end: displaces
// those of the preview's edited vertices that lie in the range, then moves the main object's
// onto the view centre (x and y; z unchanged) and the merged part's onto the centre plus twice
// its placement offsets (x, y, z). Each vertex is adjusted by itself, in the same order of
// additions, so ranges that together cover the vertices give what one call over all does.
void adjustVertexRange(Mesh& mesh, int centreX, int centreY, const MergePlacement& placement,
                       const EditPreview& preview, std::uint32_t first, std::uint32_t end);
// adjustVertexRange over every vertex.
void adjustScreenPositions(Mesh& mesh, int centreX, int centreY, const MergePlacement& placement,
                           const EditPreview& preview);

}  // namespace quorlane
