// The Bezier surface objects: the teapot, cup and spoon built from their bicubic patches, each
// patch an 8 x 8 grid of quads, the seams merged by the vertex clean-up.
//
// The build fits the set's control points into the unit box in place and runs the rebuild
// steps; a drag of a control point runs the rebuild steps alone on every mouse move, with the
// dragged point in place of the list's. No prepareObject: the surface keeps the scale of the
// fitted control points.
#pragma once

#include <cstdint>
#include <optional>

#include "core/worker_pool.h"
#include "model/builtin_objects.h"
#include "model/feedback.h"
#include "model/mesh.h"
#include "model/settings.h"

namespace quorlane {

inline constexpr int kBezierSteps = 8;
inline constexpr std::uint32_t kBezierPatchVertices = (kBezierSteps + 1) * (kBezierSteps + 1);
inline constexpr std::uint32_t kBezierPatchFaces = 2 * kBezierSteps * kBezierSteps;
// The room the build allocates the mesh with.
inline constexpr std::uint32_t kBezierVertexRoom = 32768;
inline constexpr std::uint32_t kBezierFaceRoom = 1048576;
// The tolerance of the seam merge, and the counts below which normals stay on this thread.
inline constexpr float kBezierMergeTolerance = 0.0009f;
inline constexpr std::uint32_t kBezierNormalThreshold = 100;

struct PatchCounts {
    std::uint32_t vertices = 0, faces = 0;
};

// Appends the (nu + 1) x (nv + 1) vertices and 2 nu nv faces of one patch with control points
// p[0..15] (p[4r + c] is row r, column c). du and dv are the reciprocal estimates of nu and
// nv; for i = 0 .. nv (u accumulated by dv) and j = 0 .. nu (w accumulated by du) vertex
// i (nu + 1) + j = sum of B_r(w) B_c(u) p[4r + c] with the Bernstein weights. Faces, for each
// quad with a = i (nu + 1) + j: (a, a + nu + 1, a + 1) and (a + nu + 1, a + nu + 2, a + 1),
// numbered from the patch's first vertex.
PatchCounts tessellateBezierPatch(const Vector3* p, int nu, int nv, Vector3* positions,
                                  Face* faces);

// The set the option of "bezier sr." names; nothing for "off".
BezierDataSet* bezierSetFor(TeasetData& teaset, BezierOption option);

// A control point held by a drag, at the place it is dragged to.
struct DraggedControlPoint {
    std::uint32_t number = 0;
    Vector3 position;
};

// The rebuild steps: the patches gathered from the set (the dragged point replacing the list's
// wherever it occurs), tessellated one after another with the faces renumbered, the seams
// merged at kBezierMergeTolerance by position alone (the new surface has no normals or edges
// of its own yet), the face and vertex normals, the texture coordinates and the edge list. The
// mesh arrays are made anew for kBezierVertexRoom and kBezierFaceRoom when they lack the room.
// False when memory ran out ("Memory fail." shown) or the set names a control point it does
// not have; the mesh then holds a whole object, though maybe not the surface.
bool rebuildBezierSurface(const BezierDataSet& set,
                          const std::optional<DraggedControlPoint>& dragged, Mesh& mesh,
                          TexMappOption texMapping, WorkerPool& pool, Feedback& feedback);

// The build of "bezier sr.": the mesh arrays made anew for kBezierVertexRoom and
// kBezierFaceRoom, the set's control points fitted into the unit box in place, the rebuild
// steps. The set's control points stay changed: a later build starts from them.
// mergedVertexCount becomes 0. False as rebuildBezierSurface; when the arrays cannot be had the
// object is as it was and the control points are untouched.
bool buildBezierSurface(BezierDataSet& set, Mesh& mesh, TexMappOption texMapping, WorkerPool& pool,
                        Feedback& feedback);

}  // namespace quorlane
