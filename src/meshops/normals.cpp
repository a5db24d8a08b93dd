/*
 * Computes unit normals for faces and then averages them into vertex normals. computeNormals sets
 * the order: the vertex pass reads mesh.faceNormals, so the face pass must have ended on every
 * share, and CornerLists must be built in between. Each share writes just the elements of its own
 * range and the lists are only read, so the shares need no lock.
 */
#include "meshops/normals.h"

#include "core/kernels.h"

namespace quorlane {

namespace {

constexpr const char* kNormalsStatus = "Calculating normals ..";

}  // namespace

// Counts the corners of each vertex, sums the counts to offsets, then places the face numbers.
// Faces (0,1,2) and (2,1,3) over 4 vertices give the counts 1, 2, 2, 1, so start is 0, 1, 3, 5, 6
// and faces is 0, 0, 1, 0, 1, 1; vertex 1 owns entries 1 and 2.
bool CornerLists::build(const Mesh& mesh, Feedback& feedback) {
    const std::uint32_t vertices = mesh.vertexCount;
    // Widened before the multiplication, as a 32-bit product would wrap above 1431655765 faces.
    const std::size_t corners = std::size_t{mesh.faceCount} * 3;
    if (!start.allocate(std::size_t{vertices} + 1) || !faces.allocate(corners)) {
        feedback.showMessage(kMemoryFail);
        return false;
    }
    // Counting sort of the corners by vertex, stable, so each list keeps storage order.
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        for (std::uint32_t v : mesh.faces[f].v) {
            // Counted one place up, so that after the summing start[v] is where the list of v
            // begins. The placing loop must skip the same out-of-range indices, or the lists would
            // run into each other.
            if (v < vertices) ++start[v + 1];
        }
    }
    for (std::uint32_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
    // The placing moves a cursor per vertex; a separate array keeps the offsets in start intact.
    Buffer<std::uint32_t> next;
    if (!next.allocate(vertices)) {
        feedback.showMessage(kMemoryFail);
        return false;
    }
    for (std::uint32_t v = 0; v < vertices; ++v) next[v] = start[v];
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        for (std::uint32_t v : mesh.faces[f].v) {
            if (v < vertices) faces[next[v]++] = f;
        }
    }
    return true;
}

void computeFaceNormals(Mesh& mesh, int share, Feedback& feedback) {
    feedback.showStatus(kNormalsStatus);
    const ShareRange range = shareRange(mesh.faceCount, share);
    const Vector3* p = mesh.positions.data();
    for (std::uint32_t f = range.first; f < range.end; ++f) {
        const Face& face = mesh.faces[f];
        const Vector3& a = p[face.v[0]];
        const Vector3& b = p[face.v[1]];
        const Vector3& c = p[face.v[2]];
        Vector3 n;
        if (isFiniteVector3(a) && isFiniteVector3(b) && isFiniteVector3(c)) {
            // With A (0,0,0), B (1,0,0) and C (0,1,0) this is (1,0,0) x (-1,1,0) = (0,0,1), so
            // swapping two corners flips the normal.
            n = crossVector3(subtractVector3(b, a), subtractVector3(c, b));
            normaliseVector3FastOrZero(n);
        }
        mesh.faceNormals[f] = n;
    }
    feedback.clearStatusStrip();
}

void computeVertexNormals(Mesh& mesh, const CornerLists& corners, int share, Feedback& feedback) {
    feedback.showStatus(kNormalsStatus);
    const ShareRange range = shareRange(mesh.vertexCount, share);
    const Vector3* faceNormals = mesh.faceNormals.data();
    for (std::uint32_t v = range.first; v < range.end; ++v) {
        const std::uint32_t first = corners.start[v], end = corners.start[v + 1];
        Vector3 sum;
        for (std::uint32_t i = first; i < end; ++i) {
            const Vector3& n = faceNormals[corners.faces[i]];
            sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
        }
        // A vertex without corners would ask for the reciprocal of 0; its sum stays as it began.
        // The scaling changes the length of the sum, not its direction.
        if (end > first) {
            const float r = reciprocalEstimate(static_cast<float>(end - first));
            sum = {sum.x * r, sum.y * r, sum.z * r};
        }
        normaliseVector3FastOrZero(sum);
        mesh.vertexNormals[v] = sum;
    }
    feedback.clearStatusStrip();
}

void faceNormalsOnWorkers(Mesh& mesh, WorkerPool& pool, Feedback& feedback) {
    // The lambda captures by reference, which holds because run returns after all shares have
    // ended.
    pool.run(kShareCount, [&](int share) { computeFaceNormals(mesh, share, feedback); });
}

void vertexNormalsOnWorkers(Mesh& mesh, const CornerLists& corners, WorkerPool& pool,
                            Feedback& feedback) {
    pool.run(kShareCount, [&](int share) { computeVertexNormals(mesh, corners, share, feedback); });
}

bool computeNormals(Mesh& mesh, std::uint32_t threshold, WorkerPool& pool, Feedback& feedback) {
    // A count equal to the threshold already goes to the workers. Faces and vertices are compared
    // separately, so one pass may run here and the other on the pool.
    if (mesh.faceCount < threshold) {
        computeFaceNormals(mesh, kAllItems, feedback);
    } else {
        faceNormalsOnWorkers(mesh, pool, feedback);
    }
    CornerLists corners;
    // On failure the face normals are already the new ones.
    if (!corners.build(mesh, feedback)) return false;
    if (mesh.vertexCount < threshold) {
        computeVertexNormals(mesh, corners, kAllItems, feedback);
    } else {
        vertexNormalsOnWorkers(mesh, corners, pool, feedback);
    }
    return true;
}

}  // namespace quorlane
