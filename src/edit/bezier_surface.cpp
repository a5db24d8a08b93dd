/*
 * Turns a set of bicubic patches into one triangle mesh. The control points are first gathered
 * into a flat list of 16 per patch, then each patch is evaluated on a grid and appended to the
 * mesh, and finally the shared seams are merged and normals, texture coordinates and edges are
 * derived. buildBezierSurface allocates the arrays and fits the control points once;
 * rebuildBezierSurface can then run alone for each change of a dragged point.
 */
#include "edit/bezier_surface.h"

#include <vector>

#include "core/estimates.h"
#include "meshops/edges.h"
#include "meshops/normals.h"
#include "meshops/prepare_object.h"
#include "meshops/vertex_cleanup.h"

namespace quorlane {

namespace {

constexpr int kPatchPoints = 16;

// B_0 .. B_3 at t.
void bernstein(float t, float b[4]) {
    // The four weights sum to 1 apart from rounding: t = 0.5 gives 0.125, 0.375, 0.375, 0.125. At
    // t = 0 only b[0] is non-zero, so a patch starts exactly on its corner control point.
    const float s = 1.0f - t;
    b[0] = s * s * s;
    b[1] = 3.0f * t * s * s;
    b[2] = 3.0f * t * t * s;
    b[3] = t * t * t;
}

// The patches' control points in patch order, or nothing when a patch names a point the set
// does not have.
std::optional<std::vector<Vector3>> gatherPatches(
    const BezierDataSet& set, const std::optional<DraggedControlPoint>& dragged) {
    std::vector<Vector3> buffer(set.patches.size());
    for (std::size_t i = 0; i < set.patches.size(); ++i) {
        const std::uint16_t n = set.patches[i];
        // One bad number refuses the whole set, before the caller has touched the mesh.
        if (n >= set.controlPoints.size()) return std::nullopt;
        buffer[i] = dragged && dragged->number == n ? dragged->position : set.controlPoints[n];
    }
    return buffer;
}

// Asks for the full fixed room rather than the counts needed now; when the mesh already has space,
// the || skips the allocation and the arrays are reused.
bool makeRoom(Mesh& mesh, std::uint32_t vertices, std::uint32_t faces, Feedback& feedback) {
    return meshHasRoomFor(mesh, vertices, faces) ||
           allocateMesh(mesh, kBezierVertexRoom, kBezierFaceRoom, false, feedback);
}

}  // namespace

PatchCounts tessellateBezierPatch(const Vector3* p, int nu, int nv, Vector3* positions,
                                  Face* faces) {
    // Steps from an estimate can be slightly off, and repeated addition accumulates the error. The
    // loops therefore end on integer counters, which keeps the vertex count exact whatever u and w
    // reach.
    const float du = reciprocalEstimate(static_cast<float>(nu));
    const float dv = reciprocalEstimate(static_cast<float>(nv));
    std::uint32_t v = 0;
    float u = 0.0f;
    for (int i = 0; i <= nv; ++i, u += dv) {
        float bc[4];
        bernstein(u, bc);
        float w = 0.0f;
        for (int j = 0; j <= nu; ++j, w += du) {
            float br[4];
            bernstein(w, br);
            Vector3 sum;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    const float weight = br[r] * bc[c];
                    const Vector3& q = p[4 * r + c];
                    sum.x += weight * q.x;
                    sum.y += weight * q.y;
                    sum.z += weight * q.z;
                }
            }
            positions[v++] = sum;
        }
    }
    const auto row = static_cast<std::uint32_t>(nu + 1);
    std::uint32_t f = 0;
    for (int i = 0; i < nv; ++i) {
        for (int j = 0; j < nu; ++j) {
            // With nu = 8 a row has 9 vertices, so i = 1, j = 2 gives a = 11 and the faces (11,
            // 20, 12) and (20, 21, 12), both wound the same way.
            const std::uint32_t a = static_cast<std::uint32_t>(i) * row + j;
            faces[f++] = {{a, a + row, a + 1}};
            faces[f++] = {{a + row, a + row + 1, a + 1}};
        }
    }
    return {v, f};
}

BezierDataSet* bezierSetFor(TeasetData& teaset, BezierOption option) {
    switch (option) {
        case kBezierPot:
            return &teaset.pot;
        case kBezierCup:
            return &teaset.cup;
        case kBezierSpoon:
            return &teaset.spoon;
        default:
            return nullptr;
    }
}

bool rebuildBezierSurface(const BezierDataSet& set,
                          const std::optional<DraggedControlPoint>& dragged, Mesh& mesh,
                          TexMappOption texMapping, WorkerPool& pool, Feedback& feedback) {
    const std::optional<std::vector<Vector3>> patches = gatherPatches(set, dragged);
    const std::size_t patchCount = set.patchCount();
    // The vertex room is the limit that bites: at 81 vertices a patch, 404 patches need 32724 and
    // fit, while 405 need 32805 and are refused.
    if (!patches || patchCount * kBezierPatchVertices > kBezierVertexRoom ||
        patchCount * kBezierPatchFaces > kBezierFaceRoom) {
        return false;
    }
    const auto vertices = static_cast<std::uint32_t>(patchCount * kBezierPatchVertices);
    const auto faces = static_cast<std::uint32_t>(patchCount * kBezierPatchFaces);
    if (!makeRoom(mesh, vertices, faces, feedback)) return false;
    // Zeroed only after the early returns above, because these counts are also the append position
    // in the loop below.
    mesh.vertexCount = 0;
    mesh.faceCount = 0;
    mesh.mergedVertexCount = 0;
    for (std::size_t p = 0; p < patchCount; ++p) {
        const PatchCounts added = tessellateBezierPatch(
            patches->data() + kPatchPoints * p, kBezierSteps, kBezierSteps,
            mesh.positions.data() + mesh.vertexCount, mesh.faces.data() + mesh.faceCount);
        // Corners come back numbered from 0 within the patch. The shift must precede the
        // vertexCount update: for the second patch it is 81, so corner 0 becomes 81.
        for (std::uint32_t f = 0; f < added.faces; ++f) {
            for (std::uint32_t& corner : mesh.faces[mesh.faceCount + f].v)
                corner += mesh.vertexCount;
        }
        mesh.vertexCount += added.vertices;
        mesh.faceCount += added.faces;
    }
    // By position alone: the normals and edges the test with "Norm. care" reads do not exist
    // yet for this surface.
    const bool merged = removeRedundantVertices(mesh, kBezierMergeTolerance, false, feedback);
    // Runs after the merge so that a seam vertex belongs to faces of both patches, and runs even
    // if the merge failed, so the mesh is still completed.
    const bool normals = computeNormals(mesh, kBezierNormalThreshold, pool, feedback);
    computeTexCoords(mesh, texMapping);
    buildEdgeList(mesh, feedback);
    return merged && normals;
}

bool buildBezierSurface(BezierDataSet& set, Mesh& mesh, TexMappOption texMapping, WorkerPool& pool,
                        Feedback& feedback) {
    if (!allocateMesh(mesh, kBezierVertexRoom, kBezierFaceRoom, false, feedback)) return false;
    mesh.vertexCount = 0;  // an empty object, should the rebuild find nothing to build
    mesh.faceCount = 0;
    // Done here and not in the rebuild: refitting during a drag would rescale the whole surface as
    // one point moved.
    fitToUnitBox(set.controlPoints.data(), set.controlPoints.size());
    return rebuildBezierSurface(set, std::nullopt, mesh, texMapping, pool, feedback);
}

}  // namespace quorlane
