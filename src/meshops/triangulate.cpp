/*
 * Splits faces in two parallel passes, then closes the gaps on the calling thread. The first pass
 * writes each edge's midpoint, in model space and turned into the view; the second looks up a
 * face's three edges and tests the turned midpoints, so it needs the first complete. Workers write
 * only to places fixed by edge or face number, and the mesh itself changes after both passes.
 */
#include "meshops/triangulate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/kernels.h"
#include "core/share_range.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

// The edge records of each smaller index: edges[start[a] .. start[a + 1]) begin with a.
bool buildEdgeRuns(const Mesh& mesh, Buffer<std::uint32_t>& start) {
    if (!start.allocate(std::size_t{mesh.vertexCount} + 1)) return false;
    // The position e carries over from one a to the next, so the table costs a single walk of the
    // edges. Edges (0,1), (0,2), (2,3) with four vertices give start = 0, 2, 2, 3, 3, where vertex
    // 1 has the empty run 2 .. 2.
    std::uint32_t e = 0;
    for (std::uint32_t a = 0; a <= mesh.vertexCount; ++a) {
        while (e < mesh.edgeCount && mesh.edges[e].a < a) ++e;
        start[a] = e;
    }
    return true;
}

std::uint32_t edgeIndex(const Mesh& mesh, const Buffer<std::uint32_t>& start, std::uint32_t u,
                        std::uint32_t v) {
    const std::uint32_t a = std::min(u, v), b = std::max(u, v);
    // The table has vertexCount + 1 entries, so already a = vertexCount would read start[a + 1]
    // past its end.
    if (a >= mesh.vertexCount) return kMissing;
    const Edge* first = mesh.edges.data() + start[a];
    const Edge* last = mesh.edges.data() + start[a + 1];
    const Edge* found =
        std::lower_bound(first, last, b, [](const Edge& e, std::uint32_t x) { return e.b < x; });
    // The search stops at the first b not below the one sought, so equality must still be checked:
    // in a run with b = 2, 5, 9 a search for 4 lands on 5 and gives kMissing.
    return found != last && found->b == b ? static_cast<std::uint32_t>(found - mesh.edges.data())
                                          : kMissing;
}

// The split test's ranges, relative to the view centre.
struct AreaRanges {
    float x0, x1, y0, y1;
    bool frontOnly;

    // Corners at x = 300 and 100 with the centre at 160 give x0 = -60 and x1 = 140; a midpoint at
    // -60 is inside, one at 140 is not.
    explicit AreaRanges(const TriangulationView& v)
        : x0(std::min(v.x1, v.x2) - static_cast<float>(v.centreX)),
          x1(std::max(v.x1, v.x2) - static_cast<float>(v.centreX)),
          y0(std::min(v.y1, v.y2) - static_cast<float>(v.centreY)),
          y1(std::max(v.y1, v.y2) - static_cast<float>(v.centreY)),
          frontOnly(v.frontOnly) {}

    bool inside(const Vector3& s) const { return x0 <= s.x && s.x < x1 && y0 <= s.y && s.y < y1; }
    bool splits(const Vector3& s01, const Vector3& s12, const Vector3& s02) const {
        if (!inside(s01) || !inside(s12) || !inside(s02)) return false;
        return !frontOnly || std::signbit(s01.z) || std::signbit(s12.z) || std::signbit(s02.z);
    }
};

// Midpoints of the share's edges, appended after the old positions, and their positions
// turned by S.
void makeMidpoints(const Mesh& mesh, const Mat3& scaled, int share, Vector3* positions,
                   Vector3* screen) {
    const ShareRange range = shareRange(mesh.edgeCount, share);
    const Vector3* p = mesh.positions.data();
    Vector3* out = positions + mesh.vertexCount;
    for (std::uint32_t e = range.first; e < range.end; ++e) {
        const Edge& edge = mesh.edges[e];
        // The entry is skipped, not closed up, because corners are numbered as vertexCount + e.
        if (edge.a >= mesh.vertexCount || edge.b >= mesh.vertexCount) continue;  // stays 0
        const Vector3& pa = p[edge.a];
        const Vector3& pb = p[edge.b];
        out[e] = {pb.x + (pa.x - pb.x) * 0.5f, pb.y + (pa.y - pb.y) * 0.5f,
                  pb.z + (pa.z - pb.z) * 0.5f};
    }
    transformVector3Array(scaled, out + range.first, screen + range.first, range.end - range.first);
}

// One worker's faces: each slot group gets the face and three empty slots, or its four parts.
void triangulateShare(const Mesh& mesh, const Buffer<std::uint32_t>& runs, const Vector3* screen,
                      const AreaRanges& area, int share, Face* slots) {
    const ShareRange range = shareRange(mesh.faceCount, share);
    for (std::uint32_t f = range.first; f < range.end; ++f) {
        const Face face = mesh.faces[f];
        // Face 5 owns slots 20 to 23 whatever becomes of the others, so workers need no common
        // counter and the face order survives.
        Face* group = slots + 4 * std::size_t{f};
        const std::uint32_t e01 = edgeIndex(mesh, runs, face.v[0], face.v[1]);
        const std::uint32_t e12 = edgeIndex(mesh, runs, face.v[1], face.v[2]);
        const std::uint32_t e02 = edgeIndex(mesh, runs, face.v[0], face.v[2]);
        // A missing edge must be ruled out before the midpoints are read, since kMissing would
        // index far outside screen.
        if (e01 == kMissing || e12 == kMissing || e02 == kMissing ||
            !area.splits(screen[e01], screen[e12], screen[e02])) {
            group[0] = face;
            group[1] = group[2] = group[3] = Face{{0, 0, 0}};
            continue;
        }
        const std::uint32_t m01 = mesh.vertexCount + e01, m12 = mesh.vertexCount + e12,
                            m02 = mesh.vertexCount + e02;
        group[0] = {{face.v[0], m01, m02}};
        group[1] = {{m01, m12, m02}};
        group[2] = {{m01, face.v[1], m12}};
        group[3] = {{m02, m12, face.v[2]}};
    }
}

// A part of a split face never looks empty: it holds a midpoint number, which is at least
// vertexCount and so above 0.
bool emptySlot(const Face& f) {
    return f.v[0] == 0 && f.v[1] == 0 && f.v[2] == 0;
}

}  // namespace

bool triangulate(Mesh& mesh, const TriangulationView& view, WorkerPool& pool, Feedback& feedback) {
    feedback.showStatus("Do triangulation ..");
    const std::size_t vertices = std::size_t{mesh.vertexCount} + mesh.edgeCount;
    Buffer<Vector3> positions, screen;
    Buffer<Face> slots;
    Buffer<std::uint32_t> runs;
    // All allocations come before the first write to the mesh, so a failure can return with it
    // untouched.
    if (vertices > std::numeric_limits<std::uint32_t>::max() ||
        !positions.allocate(vertices + 10) || !screen.allocate(mesh.edgeCount) ||
        !slots.allocate(4 * (std::size_t{mesh.faceCount} + 40)) || !buildEdgeRuns(mesh, runs)) {
        feedback.showMessage(kMemoryFail);
        feedback.clearStatusStrip();
        return false;
    }
    std::copy(mesh.positions.begin(), mesh.positions.begin() + mesh.vertexCount, positions.begin());
    pool.run(kShareCount, [&](int share) {
        makeMidpoints(mesh, view.scaled, share, positions.data(), screen.data());
    });
    const AreaRanges area(view);
    pool.run(kShareCount, [&](int share) {
        triangulateShare(mesh, runs, screen.data(), area, share, slots.data());
    });

    Face* end =
        std::remove_if(slots.begin(), slots.begin() + 4 * std::size_t{mesh.faceCount}, emptySlot);
    std::fill(end, slots.end(), Face{{0, 0, 0}});  // the spare room reads as zero again
    mesh.positions.swap(positions);
    mesh.faces.swap(slots);
    mesh.vertexCount = static_cast<std::uint32_t>(vertices);
    // The pointer end was taken from slots, whose storage belongs to mesh.faces since the swap, so
    // this subtraction is valid only after it.
    mesh.faceCount = static_cast<std::uint32_t>(end - mesh.faces.data());
    mesh.mergedVertexCount = 0;
    feedback.clearStatusStrip();
    return true;
}

}  // namespace quorlane
