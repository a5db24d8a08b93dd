#include "meshops/point_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace quorlane {

namespace {

constexpr double kMaxCellsPerAxis = 1 << 20;
constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

using Entry = PointGrid::Entry;

// Least-significant-digit radix sort of the entries by key, in as many passes of at most 16
// bits as the largest key needs, the bits shared out evenly among them so that the count table
// of a pass is no larger than it must be; stable, so the points of one cell stay in index
// order. False when the memory is not there.
bool sortByKey(Buffer<Entry>& entries, std::uint64_t largestKey) {
    const int keyBits = std::bit_width(largestKey);
    const int passes = (keyBits + 15) / 16;
    if (passes == 0) return true;
    const int digitBits = (keyBits + passes - 1) / passes;
    const std::uint32_t digits = std::uint32_t{1} << digitBits;
    const std::uint64_t mask = digits - 1;
    const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
    Buffer<Entry> scratch;
    Buffer<std::uint32_t> counts;
    if (!scratch.allocate(count) || !counts.allocate(std::size_t{digits} + 1)) return false;
    for (int shift = 0; shift < keyBits; shift += digitBits) {
        std::fill(counts.begin(), counts.begin() + digits + 1, 0u);
        for (const Entry& e : entries) ++counts[((e.key >> shift) & mask) + 1];
        for (std::uint32_t d = 0; d < digits; ++d) counts[d + 1] += counts[d];
        for (std::uint32_t k = 0; k < count; ++k) {
            scratch[counts[(entries[k].key >> shift) & mask]++] = entries[k];
        }
        entries.swap(scratch);
    }
    return true;
}

// Cells of at least `smallestSize` over the bounds, at most 2^20 + 1 per axis.
GridFrame frameOver(const PointBounds& bounds, double smallestSize) {
    GridFrame g{};
    g.size = std::max(smallestSize, bounds.range() / kMaxCellsPerAxis);
    g.perSize = 1 / g.size;
    for (int a = 0; a < 3; ++a) {
        g.origin[a] = bounds.lo[a];
        const double n = std::floor((bounds.hi[a] - bounds.lo[a]) / g.size) + 1;
        g.cells[a] =
            std::isfinite(n) ? static_cast<std::int64_t>(std::min(n, kMaxCellsPerAxis + 1)) : 1;
    }
    return g;
}

}  // namespace

double PointBounds::range() const {
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

PointBounds finitePointBounds(const Vector3* points, std::uint32_t n) {
    // In float, where every coordinate is exact; the largest |coordinate| stands at an extreme.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
    PointBounds b;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vector3& p = points[i];
        if (!isFiniteVector3(p)) continue;
        lo[0] = std::min(lo[0], p.x);
        lo[1] = std::min(lo[1], p.y);
        lo[2] = std::min(lo[2], p.z);
        hi[0] = std::max(hi[0], p.x);
        hi[1] = std::max(hi[1], p.y);
        hi[2] = std::max(hi[2], p.z);
        ++b.count;
    }
    if (b.count == 0) return b;
    for (int a = 0; a < 3; ++a) {
        b.lo[a] = lo[a];
        b.hi[a] = hi[a];
        b.largest = std::max({b.largest, std::fabs(b.lo[a]), std::fabs(b.hi[a])});
    }
    return b;
}

bool PointGrid::build(const Vector3* points, std::uint32_t n, const PointBounds& bounds,
                      double smallestCell) {
    frame_ = frameOver(bounds, smallestCell);
    const std::uint32_t count = bounds.count;
    if (!entries_.allocate(count) || !runEnd_.allocate(count)) return false;
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vector3& q = points[i];
        if (!isFiniteVector3(q)) continue;
        entries_[k++] = {
            frame_.key(frame_.cellOf(0, q.x), frame_.cellOf(1, q.y), frame_.cellOf(2, q.z)), i};
    }
    const std::uint64_t largest =
        frame_.key(frame_.cells[0] - 1, frame_.cells[1] - 1, frame_.cells[2] - 1);
    if (!sortByKey(entries_, largest)) return false;
    for (std::uint32_t e = count; e-- > 0;) {
        const bool sameCell = e + 1 < count && entries_[e + 1].key == entries_[e].key;
        runEnd_[e] = sameCell ? runEnd_[e + 1] : e + 1;
    }
    return true;
}

bool PointGrid::buildIndex() {
    // Twice as many slots as points, not only as cells: the table stays sparse, so a look-up
    // mostly ends at its first slot.
    const std::uint32_t count = size();
    int bits = 4;
    while ((std::uint64_t{1} << bits) < 2 * std::uint64_t{count}) ++bits;
    const std::size_t slots = std::size_t{1} << bits;
    if (!index_.allocate(slots)) return false;
    mask_ = slots - 1;
    shift_ = 64 - bits;
    std::fill(index_.begin(), index_.end(), Slot{});
    for (std::uint32_t r = 0; r < count; r = runEnd_[r]) {
        // Every cell number stands once: the runs are the distinct cells.
        std::uint64_t slot = (entries_[r].key * kHashFactor) >> shift_;
        while (index_[slot].key != kEmptyKey) slot = (slot + 1) & mask_;
        index_[slot] = {entries_[r].key, {r, runEnd_[r]}};
    }
    return true;
}

PointGrid::Run PointGrid::find(std::uint64_t key) const {
    for (std::uint64_t slot = (key * kHashFactor) >> shift_;; slot = (slot + 1) & mask_) {
        if (index_[slot].key == key) return index_[slot].run;
        if (index_[slot].key == kEmptyKey) return {};
    }
}

}  // namespace quorlane
