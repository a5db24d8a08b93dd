// Removal of redundant vertices.
//
// Vertex j is merged into the first later vertex i that passes the merge rule, whatever
// happens to other vertices: its survivor entry is only compared, never changed, until it
// merges. So each vertex's merge target is found on its own, here through a grid (or, with
// "Norm. care", through the edge list, since the rule needs an edge anyway), and the clusters
// follow by walking the targets from the last vertex down. The single-precision comparisons
// of the rule decide every merge; the grid only proposes candidates.
//
// Sections: the merge rule; the candidate grid; vertices that do not fit a grid; the targets
// along the edges; the renumbering.

#include <algorithm>
#include <cmath>

#include "meshops/merged_part.h"
#include "meshops/point_grid.h"
#include "meshops/progress_status.h"
#include "meshops/vertex_cleanup.h"

namespace quorlane {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr float kNormalTolerance = 0.00006f;

// ---- The merge rule --------------------------------------------------------------------------

bool within(float p, float q, float t) {
    return p - t < q && q <= p + t;
}

bool near(const Vector3& p, const Vector3& q, float t) {
    return within(p.x, q.x, t) && within(p.y, q.y, t) && within(p.z, q.z, t);
}

// Whether earlier vertex j merges into vertex i by position (and, with normals, by normal;
// the edge condition is the caller's).
struct MergeRule {
    const Vector3* positions;
    const Vector3* normals;  // null without "Norm. care"
    float tolerance;

    bool operator()(std::uint32_t j, std::uint32_t i) const {
        if (!near(positions[i], positions[j], tolerance)) return false;
        return normals == nullptr || near(normals[i], normals[j], kNormalTolerance);
    }
};

void takeEarlier(std::uint32_t& target, std::uint32_t candidate) {
    target = std::min(target, candidate);
}

// ---- The candidate grid ----------------------------------------------------------------------

bool hasNaN(const Vector3& p) {
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

float coordinate(const Vector3& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// `reach` bounds, in real arithmetic, how far apart on one axis two vertices that pass the rule
// can be (the tolerance plus the rounding of P - t and P + t, plus room for the rounding of the
// cell arithmetic). The cells are at least 2 x reach wide, so a vertex's partners lie in its
// own cell or in the next one on either side.
double reachFor(const PointBounds& bounds, float tolerance) {
    const double t = tolerance;
    // P - t and P + t are rounded to float: each is off by at most 2^-24 of |P| + t.
    return t + std::ldexp(bounds.largest + t, -22) + std::ldexp(bounds.range(), -40);
}

// The cells on one axis that can hold a partner of a vertex at x.
void reachOf(const GridFrame& g, double reach, int axis, float x, std::int64_t& lo,
             std::int64_t& hi) {
    lo = g.clampCell(axis, std::floor(g.cellCoordinate(axis, x - reach)), 0);
    hi = g.clampCell(axis, std::floor(g.cellCoordinate(axis, x + reach)), g.cells[axis] - 1);
}

// The finite vertices in a point grid, swept in cell order: for each of the nine columns of
// neighbouring cells (x and y one apart) a cursor into the sorted entries, which only moves
// forward, so no cell is ever looked up.
class CandidateGrid {
  public:
    bool build(const Vector3* p, std::uint32_t vertices, const PointBounds& bounds,
               float tolerance) {
        reach_ = reachFor(bounds, tolerance);
        return grid_.build(p, vertices, bounds, 2 * reach_ * (1 + std::ldexp(1.0, -20)));
    }

    // target[j] = the first later vertex that j merges into, for every vertex of the grid.
    void findTargets(const MergeRule& rule, std::uint32_t* target, ProgressStatus& progress) const;

  private:
    struct Column {
        bool present = false;
        std::uint32_t first = 0;    // its first entry at or after the lowest cell in reach
        std::uint64_t base = 0;     // the number of its cell with z = 0
        std::uint64_t lastKey = 0;  // the highest cell in reach
    };

    std::uint32_t firstTarget(const MergeRule& rule, const Column* columns, const std::int64_t* c,
                              std::uint32_t j) const;

    PointGrid grid_;
    double reach_ = 0;
};

// Vertices searched between two looks at the clock of the progress message.
constexpr std::uint32_t kProgressStride = 1 << 16;

void CandidateGrid::findTargets(const MergeRule& rule, std::uint32_t* target,
                                ProgressStatus& progress) const {
    const GridFrame& frame = grid_.frame();
    const PointGrid::Entry* entries = grid_.entries();
    const std::uint32_t count = grid_.size();
    const std::uint64_t sx = frame.strideX(), sy = frame.strideY();
    std::uint32_t cursor[9] = {};
    std::uint32_t searched = 0;
    for (std::uint32_t cell = 0; cell < count; cell = grid_.runEnd(cell)) {
        const std::uint64_t key = entries[cell].key;
        const std::int64_t c[3] = {static_cast<std::int64_t>(key / sx),
                                   static_cast<std::int64_t>(key / sy % frame.cells[1]),
                                   static_cast<std::int64_t>(key % sy)};
        Column columns[9];
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const std::int64_t x = c[0] + dx, y = c[1] + dy;
                if (x < 0 || x >= frame.cells[0] || y < 0 || y >= frame.cells[1]) continue;
                const int k = (dx + 1) * 3 + (dy + 1);
                Column& column = columns[k];
                column.present = true;
                column.base = frame.key(x, y, 0);
                const std::uint64_t firstKey = column.base + std::max<std::int64_t>(c[2] - 1, 0);
                column.lastKey = column.base + std::min(c[2] + 1, frame.cells[2] - 1);
                // The lowest cell in reach never goes down as the sweep goes on.
                while (cursor[k] < count && entries[cursor[k]].key < firstKey) ++cursor[k];
                column.first = cursor[k];
            }
        }
        for (std::uint32_t e = cell; e < grid_.runEnd(cell); ++e) {
            const std::uint32_t j = entries[e].point;
            target[j] = firstTarget(rule, columns, c, j);
            if (++searched % kProgressStride == 0) progress.update(searched);
        }
    }
}

// The first vertex after j in the cells within reach of j that j merges into, or kNone. A
// cell's entries are in index order, so its search starts after j and stops at the first
// vertex that passes or at the best found so far.
std::uint32_t CandidateGrid::firstTarget(const MergeRule& rule, const Column* columns,
                                         const std::int64_t* c, std::uint32_t j) const {
    const GridFrame& frame = grid_.frame();
    const PointGrid::Entry* entries = grid_.entries();
    const Vector3& q = rule.positions[j];
    std::int64_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        reachOf(frame, reach_, a, coordinate(q, a), lo[a], hi[a]);
        lo[a] = std::max(lo[a] - c[a], std::int64_t{-1});
        hi[a] = std::min(hi[a] - c[a], std::int64_t{1});
    }
    const std::uint32_t count = grid_.size();
    std::uint32_t best = kNone;
    for (std::int64_t dx = lo[0]; dx <= hi[0]; ++dx) {
        for (std::int64_t dy = lo[1]; dy <= hi[1]; ++dy) {
            const Column& column = columns[(dx + 1) * 3 + (dy + 1)];
            if (!column.present) continue;
            for (std::uint32_t r = column.first; r < count && entries[r].key <= column.lastKey;
                 r = grid_.runEnd(r)) {
                const std::int64_t dz =
                    static_cast<std::int64_t>(entries[r].key - column.base) - c[2];
                if (dz < lo[2] || dz > hi[2]) continue;
                const PointGrid::Entry* end = entries + grid_.runEnd(r);
                const PointGrid::Entry* p = std::upper_bound(
                    entries + r, end, j,
                    [](std::uint32_t v, const PointGrid::Entry& x) { return v < x.point; });
                for (; p != end && p->point < best; ++p) {
                    if (rule(j, p->point)) {
                        best = p->point;
                        break;
                    }
                }
            }
        }
    }
    return best;
}

// ---- Vertices that do not fit a grid -----------------------------------------------------------

// A vertex with an infinite coordinate (and no NaN) can still pass the rule with far-away
// vertices; it is compared with every other vertex. Vertices with a NaN never pass.
void compareWithAll(const MergeRule& rule, std::uint32_t s, std::uint32_t vertices,
                    std::uint32_t* target) {
    for (std::uint32_t i = s + 1; i < vertices && i < target[s]; ++i) {
        if (rule(s, i)) target[s] = i;
    }
    for (std::uint32_t j = 0; j < s; ++j) {
        if (rule(j, s)) takeEarlier(target[j], s);
    }
}

bool findTargetsByPosition(const MergeRule& rule, std::uint32_t vertices, std::uint32_t* target,
                           ProgressStatus& progress) {
    if (!(rule.tolerance > 0.0f)) return true;  // P - t < Q <= P + t cannot hold
    const PointBounds bounds = finitePointBounds(rule.positions, vertices);
    if (bounds.count > 0) {
        CandidateGrid grid;
        if (!grid.build(rule.positions, vertices, bounds, rule.tolerance)) return false;
        grid.findTargets(rule, target, progress);
    }
    for (std::uint32_t v = 0; v < vertices; ++v) {
        const Vector3& p = rule.positions[v];
        if (!isFiniteVector3(p) && !hasNaN(p)) compareWithAll(rule, v, vertices, target);
    }
    return true;
}

// ---- The targets along the edges ---------------------------------------------------------------

void findTargetsAlongEdges(const Mesh& mesh, const MergeRule& rule, std::uint32_t* target) {
    const std::uint32_t vertices = mesh.vertexCount;
    for (std::uint32_t e = 0; e < mesh.edgeCount; ++e) {
        const std::uint32_t j = std::min(mesh.edges[e].a, mesh.edges[e].b);
        const std::uint32_t i = std::max(mesh.edges[e].a, mesh.edges[e].b);
        if (j == i || i >= vertices) continue;
        if (rule(j, i)) takeEarlier(target[j], i);
    }
}

// ---- The renumbering ---------------------------------------------------------------------------

// Turns the merge targets into the new numbering: newIndex[v] is the number of the survivor
// that v's cluster ends in; sources lists the survivors in index order. Returns their count.
std::uint32_t numberSurvivors(std::uint32_t* target, std::uint32_t* newIndex,
                              std::uint32_t* sources, std::uint32_t vertices) {
    // A target is always later, so walking down finds each target's cluster end already set.
    for (std::uint32_t v = vertices; v-- > 0;) {
        if (target[v] != kNone)
            target[v] = target[target[v]];
        else
            target[v] = v;
    }
    std::uint32_t kept = 0;
    for (std::uint32_t v = 0; v < vertices; ++v) {
        if (target[v] == v) {
            newIndex[v] = kept;
            sources[kept++] = v;
        }
    }
    for (std::uint32_t v = 0; v < vertices; ++v) newIndex[v] = newIndex[target[v]];
    return kept;
}

std::uint32_t renumberAndCompactFaces(Mesh& mesh, const std::uint32_t* newIndex) {
    const std::uint32_t vertices = mesh.vertexCount;
    std::uint32_t written = 0;
    for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
        Face face = mesh.faces[f];
        for (std::uint32_t& v : face.v) {
            if (v < vertices) v = newIndex[v];
        }
        const auto& v = face.v;
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        mesh.faces[written++] = face;
    }
    return written;
}

}  // namespace

bool removeRedundantVertices(Mesh& mesh, float tolerance, bool normalCare, Feedback& feedback) {
    const std::uint32_t vertices = mesh.vertexCount;
    ProgressStatus progress(feedback, "Remove redundant vertices ..", vertices);
    Buffer<std::uint32_t> target, newIndex, sources;
    bool ok =
        target.allocate(vertices) && newIndex.allocate(vertices) && sources.allocate(vertices);
    if (ok) {
        std::fill(target.begin(), target.end(), kNone);
        const MergeRule rule{mesh.positions.data(),
                             normalCare ? mesh.vertexNormals.data() : nullptr, tolerance};
        if (!normalCare)
            ok = findTargetsByPosition(rule, vertices, target.data(), progress);
        else if (mesh.vertexNormals.size() >= vertices)
            findTargetsAlongEdges(mesh, rule, target.data());
        // (With "Norm. care" but without a normal for every vertex, which the mesh store
        // always has, the normal condition cannot hold and nothing merges.)
    }
    if (!ok) {
        feedback.showMessage(kMemoryFail);
        feedback.clearStatusStrip();
        return false;
    }
    const std::uint32_t kept =
        numberSurvivors(target.data(), newIndex.data(), sources.data(), vertices);
    mesh.faceCount = renumberAndCompactFaces(mesh, newIndex.data());
    keepRenumberedVertices(mesh, sources.data(), kept);
    feedback.clearStatusStrip();
    return true;
}

}  // namespace quorlane
