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

// Cells per axis stay below 2^21, so a cell's three coordinates pack into one 63-bit key.
constexpr int kKeyBits = 21;
constexpr double kMaxCellsPerAxis = 1 << 20;
constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

struct GridEntry {
    std::uint64_t key;
    std::uint32_t vertex;
};

struct CellSlot {
    std::uint64_t key = kEmptyKey;
    std::uint32_t cell = 0;
};

bool isFinite(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool hasNaN(const Vector3& p) {
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

// Cells of size `size` from `origin`; a vertex's cell holds every vertex whose coordinates lie
// in the same size-wide slots. `reach` bounds, in real arithmetic, how far apart on one axis
// two vertices that pass the rule can be (the tolerance plus the rounding of P - t and P + t,
// plus room for the rounding of the cell arithmetic below).
struct GridFrame {
    double origin[3];
    double size;
    double reach;
    std::int64_t cells[3];

    std::int64_t clampCell(int axis, double c, std::int64_t ifNaN) const {
        if (std::isnan(c)) return ifNaN;
        if (c < 0) return 0;
        if (c >= static_cast<double>(cells[axis])) return cells[axis] - 1;
        return static_cast<std::int64_t>(c);
    }
    std::int64_t cellOf(int axis, float x) const {
        return clampCell(axis, std::floor((x - origin[axis]) / size), 0);
    }
    std::uint64_t key(const std::int64_t c[3]) const {
        return (static_cast<std::uint64_t>(c[0]) << (2 * kKeyBits)) |
               (static_cast<std::uint64_t>(c[1]) << kKeyBits) | static_cast<std::uint64_t>(c[2]);
    }
};

float coordinate(const Vector3& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

GridFrame frameFor(const Vector3* p, const std::uint32_t* members, std::uint32_t count,
                   float tolerance) {
    double lo[3], hi[3], largest = 0;
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = coordinate(p[members[0]], a);
    for (std::uint32_t k = 0; k < count; ++k) {
        for (int a = 0; a < 3; ++a) {
            const double x = coordinate(p[members[k]], a);
            lo[a] = std::min(lo[a], x);
            hi[a] = std::max(hi[a], x);
            largest = std::max(largest, std::fabs(x));
        }
    }
    const double range = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const double t = tolerance;
    GridFrame g{};
    // P - t and P + t are rounded to float: each is off by at most 2^-24 of |P| + t.
    g.reach = t + std::ldexp(largest + t, -22) + std::ldexp(range, -40);
    g.size = std::max(2 * g.reach * (1 + std::ldexp(1.0, -20)), range / kMaxCellsPerAxis);
    for (int a = 0; a < 3; ++a) {
        g.origin[a] = lo[a];
        const double n = std::floor((hi[a] - lo[a]) / g.size) + 1;
        g.cells[a] =
            std::isfinite(n) ? static_cast<std::int64_t>(std::min(n, kMaxCellsPerAxis + 1)) : 1;
    }
    return g;
}

// Least-significant-digit radix sort of the entries by key, 16 bits a pass; stable, so the
// vertices of one cell stay in index order.
void sortByKey(GridEntry* entries, GridEntry* scratch, std::uint32_t count,
               std::uint32_t* counts /* 65537 */) {
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(counts, counts + 65537, 0u);
        for (std::uint32_t k = 0; k < count; ++k)
            ++counts[((entries[k].key >> shift) & 0xFFFF) + 1];
        for (int d = 0; d < 65536; ++d) counts[d + 1] += counts[d];
        for (std::uint32_t k = 0; k < count; ++k) {
            scratch[counts[(entries[k].key >> shift) & 0xFFFF]++] = entries[k];
        }
        std::swap(entries, scratch);
    }
    // Four passes: the sorted entries are back in the first array.
}

std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

class CandidateGrid {
  public:
    bool build(const Vector3* p, const std::uint32_t* members, std::uint32_t count,
               float tolerance) {
        frame_ = frameFor(p, members, count, tolerance);
        Buffer<GridEntry> scratch;
        Buffer<std::uint32_t> counts;
        if (!entries_.allocate(count) || !scratch.allocate(count) || !counts.allocate(65537)) {
            return false;
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            std::int64_t c[3];
            for (int a = 0; a < 3; ++a) c[a] = frame_.cellOf(a, coordinate(p[members[k]], a));
            entries_[k] = {frame_.key(c), members[k]};
        }
        sortByKey(entries_.data(), scratch.data(), count, counts.data());
        return indexCells(count);
    }

    // Calls visit(first, end) for the entry range of each cell that can hold a vertex which
    // passes the rule with a vertex at q.
    template <typename Visit>
    void forCellsNear(const Vector3& q, Visit visit) const {
        std::int64_t lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            const double x = coordinate(q, a), o = frame_.origin[a];
            lo[a] = frame_.clampCell(a, std::floor((x - frame_.reach - o) / frame_.size), 0);
            hi[a] = frame_.clampCell(a, std::floor((x + frame_.reach - o) / frame_.size),
                                     frame_.cells[a] - 1);
        }
        std::int64_t c[3];
        for (c[0] = lo[0]; c[0] <= hi[0]; ++c[0]) {
            for (c[1] = lo[1]; c[1] <= hi[1]; ++c[1]) {
                for (c[2] = lo[2]; c[2] <= hi[2]; ++c[2]) {
                    const std::uint32_t cell = find(frame_.key(c));
                    if (cell != kNone)
                        visit(entries_.data() + start_[cell], entries_.data() + start_[cell + 1]);
                }
            }
        }
    }

  private:
    bool indexCells(std::uint32_t count) {
        std::uint32_t cells = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            if (k == 0 || entries_[k].key != entries_[k - 1].key) ++cells;
        }
        std::size_t slots = 2;
        while (slots < 2 * std::size_t{cells}) slots *= 2;
        if (!start_.allocate(std::size_t{cells} + 1) || !slots_.allocate(slots)) return false;
        mask_ = slots - 1;
        for (CellSlot& s : slots_) s.key = kEmptyKey;
        std::uint32_t cell = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            if (k != 0 && entries_[k].key == entries_[k - 1].key) continue;
            start_[cell] = k;
            std::size_t s = slotOf(entries_[k].key, mask_);
            while (slots_[s].key != kEmptyKey) s = (s + 1) & mask_;
            slots_[s] = {entries_[k].key, cell++};
        }
        start_[cells] = count;
        return true;
    }

    std::uint32_t find(std::uint64_t key) const {
        for (std::size_t s = slotOf(key, mask_);; s = (s + 1) & mask_) {
            if (slots_[s].key == key) return slots_[s].cell;
            if (slots_[s].key == kEmptyKey) return kNone;
        }
    }

    GridFrame frame_{};
    Buffer<GridEntry> entries_;
    Buffer<std::uint32_t> start_;
    Buffer<CellSlot> slots_;
    std::size_t mask_ = 0;
};

// The first vertex after j in the cell ranges that j merges into (a cell's entries are in
// index order), or kNone.
std::uint32_t firstTargetInGrid(const CandidateGrid& grid, const MergeRule& rule, const Vector3& q,
                                std::uint32_t j) {
    std::uint32_t best = kNone;
    grid.forCellsNear(q, [&](const GridEntry* first, const GridEntry* end) {
        const GridEntry* e = std::upper_bound(
            first, end, j, [](std::uint32_t v, const GridEntry& x) { return v < x.vertex; });
        for (; e != end && e->vertex < best; ++e) {
            if (rule(j, e->vertex)) {
                best = e->vertex;
                break;
            }
        }
    });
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

// Vertices searched between two looks at the clock of the progress message.
constexpr std::uint32_t kProgressStride = 1 << 16;

bool findTargetsByPosition(const MergeRule& rule, std::uint32_t vertices, std::uint32_t* target,
                           ProgressStatus& progress) {
    if (!(rule.tolerance > 0.0f)) return true;  // P - t < Q <= P + t cannot hold
    Buffer<std::uint32_t> members;
    if (!members.allocate(vertices)) return false;
    std::uint32_t count = 0;
    for (std::uint32_t v = 0; v < vertices; ++v) {
        if (isFinite(rule.positions[v])) members[count++] = v;
    }
    if (count > 0) {
        CandidateGrid grid;
        if (!grid.build(rule.positions, members.data(), count, rule.tolerance)) return false;
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::uint32_t j = members[k];
            target[j] = firstTargetInGrid(grid, rule, rule.positions[j], j);
            if (k % kProgressStride == 0) progress.update(k);
        }
    }
    for (std::uint32_t v = 0; v < vertices; ++v) {
        const Vector3& p = rule.positions[v];
        if (!isFinite(p) && !hasNaN(p)) compareWithAll(rule, v, vertices, target);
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
        if (normalCare)
            findTargetsAlongEdges(mesh, rule, target.data());
        else
            ok = findTargetsByPosition(rule, vertices, target.data(), progress);
    }
    if (!ok) {
        feedback.showMessage("Memory fail.");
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
