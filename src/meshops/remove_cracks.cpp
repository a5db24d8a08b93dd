#include "meshops/remove_cracks.h"

#include <algorithm>
#include <cmath>

#include "core/kernels.h"
#include "core/share_range.h"
#include "meshops/normals.h"
#include "meshops/point_grid.h"
#include "meshops/progress_status.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Cells of at least 2^-12: far wider than the midpoint window, so a window touches at most two
// cells on each axis and mostly one.
constexpr double kGridCell = 1.0 / 4096;

Vector3 midpointOf(const Vector3& a, const Vector3& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// The first vertex, in index order, inside the window around m.
std::uint32_t firstVertexAt(const PointGrid& grid, const Vector3* positions, const Vector3& m) {
    const Vector3 lo{m.x - kCrackTolerance, m.y - kCrackTolerance, m.z - kCrackTolerance};
    const Vector3 hi{m.x + kCrackTolerance, m.y + kCrackTolerance, m.z + kCrackTolerance};
    std::uint32_t first = kNone;
    grid.visitBox(lo, hi, [&](std::uint32_t i) {
        if (i >= first) return;
        const Vector3& q = positions[i];
        if (lo.x <= q.x && q.x < hi.x && lo.y <= q.y && q.y < hi.y && lo.z <= q.z && q.z < hi.z) {
            first = i;
        }
    });
    return first;
}

// The midpoint vertices of edges first .. first + count - 1, on the workers.
void searchEdges(const Mesh& mesh, const PointGrid& grid, std::uint32_t first, std::uint32_t count,
                 std::uint32_t* hits, WorkerPool& pool) {
    pool.run(kShareCount, [&](int share) {
        const ShareRange range = shareRange(count, share);
        const Vector3* p = mesh.positions.data();
        for (std::uint32_t e = first + range.first; e < first + range.end; ++e) {
            const Edge& edge = mesh.edges[e];
            if (edge.a >= mesh.vertexCount || edge.b >= mesh.vertexCount) {
                hits[e] = kNone;  // an edge of no valid face has no midpoint
                continue;
            }
            hits[e] = firstVertexAt(grid, p, midpointOf(p[edge.a], p[edge.b]));
        }
    });
}

// Edges searched per group of the workers, and edges split between two looks at the clock: on
// a big mesh the progress then moves a few times a second.
constexpr std::uint32_t kSearchGroup = 1u << 20;
constexpr std::uint32_t kSplitStride = 1u << 16;

// For each edge, the vertex at its midpoint or kNone: the edges in groups, each group split
// in four shares, the progress shown after each group.
void findMidpointVertices(const Mesh& mesh, const PointGrid& grid, std::uint32_t* hits,
                          WorkerPool& pool, ProgressStatus& progress) {
    for (std::uint32_t first = 0; first < mesh.edgeCount; first += kSearchGroup) {
        const std::uint32_t count = std::min(kSearchGroup, mesh.edgeCount - first);
        searchEdges(mesh, grid, first, count, hits, pool);
        progress.update(first + count);
    }
}

bool hasTwoCornersOn(const Face& face, std::uint32_t a, std::uint32_t b) {
    int count = 0;
    for (std::uint32_t v : face.v) count += (v == a || v == b) ? 1 : 0;
    return count == 2;
}

// Which faces name each vertex: the corner lists of the faces at the start, plus a list of
// the vertices that rewritten faces have gained since. A list may hold a face that no longer
// names the vertex; the callers test the face itself, so such entries only cost a test.
class FaceLists {
  public:
    bool build(const Mesh& mesh, std::uint32_t gainCapacity, Feedback& feedback) {
        if (!corners_.build(mesh, feedback)) return false;
        if (!gainedHead_.allocate(mesh.vertexCount) || !gained_.allocate(gainCapacity)) {
            feedback.showMessage(kMemoryFail);
            return false;
        }
        return true;
    }

    // face now names vertex v.
    void gain(std::uint32_t v, std::uint32_t face) {
        gained_[gainedCount_] = {face, gainedHead_[v]};
        gainedHead_[v] = ++gainedCount_;  // node number + 1; 0 ends a list
    }

    // The first face, in face order, with exactly two corners equal to a or b: such a face
    // names a or b, so it is on the list of one of them.
    std::uint32_t firstFaceOn(const Face* faces, std::uint32_t a, std::uint32_t b) const {
        std::uint32_t first = kNone;
        for (std::uint32_t v : {a, b}) {
            // The lists of the start are in face order: their first match is their least.
            for (std::uint32_t i = corners_.start[v]; i < corners_.start[v + 1]; ++i) {
                const std::uint32_t f = corners_.faces[i];
                if (f >= first) break;
                if (hasTwoCornersOn(faces[f], a, b)) {
                    first = f;
                    break;
                }
            }
            for (std::uint32_t n = gainedHead_[v]; n != 0; n = gained_[n - 1].next) {
                const std::uint32_t f = gained_[n - 1].face;
                if (f < first && hasTwoCornersOn(faces[f], a, b)) first = f;
            }
        }
        return first;
    }

  private:
    struct Gain {
        std::uint32_t face, next;
    };
    CornerLists corners_;
    Buffer<std::uint32_t> gainedHead_;
    Buffer<Gain> gained_;
    std::uint32_t gainedCount_ = 0;
};

bool turnsAgainst(const Vector3& stored, Vector3 n) {
    normaliseVector3Fast(n);
    const float dot = (stored.x * n.x + stored.y * n.y) + stored.z * n.z;
    return !std::signbit(dot);
}

void swapFirstTwo(Face& face) {
    std::swap(face.v[0], face.v[1]);
}

// Splits face f of `faces` along (a, b) through c; the second half goes to `added`.
void splitFace(Face* faces, std::uint32_t f, std::uint32_t a, std::uint32_t b, std::uint32_t c,
               const Mesh& mesh, Face& added, FaceLists& lists) {
    const Face old = faces[f];
    std::uint32_t o = old.v[2];
    for (std::uint32_t v : old.v) {
        if (v != a && v != b) {
            o = v;
            break;
        }
    }
    const Vector3& stored = mesh.faceNormals[f];
    const Vector3* p = mesh.positions.data();
    Face rewritten{{c, o, a}};
    added = {{c, o, b}};
    if (turnsAgainst(stored,
                     crossVector3(subtractVector3(p[o], p[c]), subtractVector3(p[c], p[a]))))
        swapFirstTwo(rewritten);
    if (turnsAgainst(stored,
                     crossVector3(subtractVector3(p[c], p[o]), subtractVector3(p[b], p[o]))))
        swapFirstTwo(added);
    faces[f] = rewritten;
    for (std::uint32_t v : rewritten.v) {
        if (std::find(std::begin(old.v), std::end(old.v), v) == std::end(old.v)) lists.gain(v, f);
    }
}

}  // namespace

bool removeCracks(Mesh& mesh, WorkerPool& pool, Feedback& feedback) {
    // The edges are gone through twice: searched for midpoint vertices, then split.
    ProgressStatus progress(feedback, "Remove cracks ..", 2 * std::uint64_t{mesh.edgeCount});
    const auto fail = [&] {
        feedback.showMessage(kMemoryFail);
        feedback.clearStatusStrip();
        return false;
    };
    const Vector3* p = mesh.positions.data();
    PointGrid grid;
    Buffer<std::uint32_t> hits;
    if (!grid.build(p, mesh.vertexCount, finitePointBounds(p, mesh.vertexCount), kGridCell) ||
        !grid.buildIndex() || !hits.allocate(mesh.edgeCount)) {
        return fail();
    }
    findMidpointVertices(mesh, grid, hits.data(), pool, progress);
    const auto found = static_cast<std::uint32_t>(
        std::count_if(hits.begin(), hits.end(), [](std::uint32_t c) { return c != kNone; }));
    if (found == 0) {
        feedback.clearStatusStrip();
        return true;
    }

    // The faces are rewritten in a copy with room for one new face per crack found (and the
    // mesh store's spare faces), so that a failure leaves the mesh as it was.
    const std::uint32_t oldCount = mesh.faceCount;
    Buffer<Face> faces;
    FaceLists lists;
    if (!faces.allocate(std::size_t{oldCount} + found + 100)) return fail();
    // A split gains the face at most two vertices (c, and a when it named b twice).
    if (!lists.build(mesh, 2 * found, feedback)) {
        feedback.clearStatusStrip();
        return false;
    }
    std::copy(mesh.faces.begin(), mesh.faces.begin() + oldCount, faces.begin());
    std::uint32_t added = 0;
    for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
        if (e % kSplitStride == 0) progress.update(std::uint64_t{mesh.edgeCount} + e);
        const std::uint32_t c = hits[e];
        if (c == kNone) continue;
        const std::uint32_t a = mesh.edges[e].a, b = mesh.edges[e].b;
        const std::uint32_t f = lists.firstFaceOn(faces.data(), a, b);
        if (f == kNone) continue;
        splitFace(faces.data(), f, a, b, c, mesh, faces[oldCount + added], lists);
        ++added;
    }
    if (added > 0) {
        mesh.faces.swap(faces);
        mesh.faceCount = oldCount + added;
    }
    feedback.clearStatusStrip();
    return true;
}

}  // namespace quorlane
